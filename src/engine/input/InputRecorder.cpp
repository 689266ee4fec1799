/*
 * Turns each frame's accepted input changes into script lines and appends them to one file
 * descriptor held from construction to Close. RecordFrame takes the events that InputState kept
 * for the frame, formats them through InputScript::FormatLine and hands them over as one block. A
 * first frame gets a screen size line even when nothing else happened. The descriptor and the
 * failure flag together decide whether a frame is still recorded.
 */
#include "engine/input/InputRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

#include "engine/core/FileAccess.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"

namespace engine {

InputRecorder::InputRecorder(const std::filesystem::path& file) : _file(file) {
    std::string error;
    _fd = FileAccess::OpenForWriting(file, error);
    if (_fd < 0) throw std::runtime_error("cannot open the input recording " + error);
    WriteOut("# input recording: one event a line, times in seconds, positions in pixels\n");
}

void InputRecorder::WriteOut(const std::string& lines) {
    int err = 0;
    if (FileAccess::WriteAll(_fd, lines, err)) return;
    _failed = true;
    Log::Error("[InputRecorder] cannot write the input recording " + _file.string() + " (" + std::strerror(err) +
               "); recording stopped.");
}

InputRecorder::~InputRecorder() { Close(); }

void InputRecorder::RecordFrame(double time, const InputState& state) {
    if (_fd < 0 || _failed) return;
    const auto& events = state.FrameEvents();
    std::string lines;
    if (_first) {
        _first = false;
        // A replay must see the screen this run saw; a size change in this very
        // frame is among the events anyway.
        const bool sizeInFrame = std::any_of(events.begin(), events.end(), [](const InputEvent& e) {
            return e.type == InputEventType::ScreenSize;
        });
        if (!sizeInFrame) {
            InputEvent screen;
            screen.type = InputEventType::ScreenSize;
            screen.width = state.ScreenWidth();
            screen.height = state.ScreenHeight();
            // Put ahead of the frame's events, so on replay the size is in place before they
            // apply; equal times keep line order.
            lines += InputScript::FormatLine(time, screen) + '\n';
            ++_written;
        }
    }
    for (const InputEvent& e : events) {
        lines += InputScript::FormatLine(time, e) + '\n';
        ++_written;
    }
    // Written out per frame with news: a crash keeps the input that led up to it.
    if (!lines.empty()) WriteOut(lines);
}

void InputRecorder::Close() {
    if (_fd < 0) return;
    const int fd = _fd;
    // Cleared before the close, so a second call, such as the destructor's after an explicit
    // Close, returns at the check above and the descriptor is closed once.
    _fd = -1;
    if (::close(fd) != 0 && !_failed)
        Log::Error("[InputRecorder] cannot write the input recording " + _file.string() + " (" + std::strerror(errno) + ").");
}

}  // namespace engine
