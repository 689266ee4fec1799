#include "engine/input/InputRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"

namespace engine {

InputRecorder::InputRecorder(const std::filesystem::path& file) : _file(file) {
    _out.open(file, std::ios::binary | std::ios::trunc);
    if (!_out)
        throw std::runtime_error("cannot open the input recording " + file.string() + " (" + std::strerror(errno) + ")");
    _out << "# input recording: one event a line, times in seconds, positions in pixels\n";
}

InputRecorder::~InputRecorder() { Close(); }

void InputRecorder::RecordFrame(double time, const InputState& state) {
    if (!_out.is_open() || _failed) return;
    const auto& events = state.FrameEvents();
    bool wrote = false;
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
            _out << InputScript::FormatLine(time, screen) << '\n';
            ++_written;
            wrote = true;
        }
    }
    for (const InputEvent& e : events) {
        _out << InputScript::FormatLine(time, e) << '\n';
        ++_written;
        wrote = true;
    }
    // Flush per frame with news: a crash keeps the input that led up to it.
    if (wrote) _out.flush();
    if (!_out) {
        _failed = true;
        Log::Error("[InputRecorder] cannot write the input recording " + _file.string() + "; recording stopped.");
    }
}

void InputRecorder::Close() {
    if (!_out.is_open()) return;
    _out.flush();
    if (!_out && !_failed) Log::Error("[InputRecorder] cannot write the input recording " + _file.string() + ".");
    _out.close();
}

}  // namespace engine
