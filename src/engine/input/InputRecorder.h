#pragma once
// Records a run's input in the input-script format, so that the run replays. The
// frame loop calls RecordFrame once a frame, after that frame's events were fed;
// each call writes the frame's changes (InputState::FrameEvents) stamped with the
// frame's time. Start it before the first frame: input already held when recording
// starts is not written.
#include <filesystem>
#include <string>

#include "engine/input/InputState.h"

namespace engine {

class InputRecorder {
public:
    /// Creates (or empties) file; throws std::runtime_error naming the file when it
    /// cannot be opened. Opening never waits: a FIFO that nobody reads, a folder or a
    /// block device is refused; a character device or a read pipe (/dev/stdout) is
    /// written to as it is (FileAccess::OpenForWriting).
    explicit InputRecorder(const std::filesystem::path& file);
    /// Flushes and closes.
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Writes the changes of state's current frame at time (seconds; the time the
    /// script player will be given for the same frame). The first call also writes the
    /// screen size. A write error is logged once and recording stops.
    void RecordFrame(double time, const InputState& state);
    /// Flushes and closes; later RecordFrame calls do nothing.
    void Close();

    /// The recording's file.
    const std::filesystem::path& File() const { return _file; }
    /// A write failed (and was logged); the recording stopped there.
    bool Failed() const { return _failed; }
    /// Event lines written so far.
    int EventsWritten() const { return _written; }

private:
    void WriteOut(const std::string& lines);

    std::filesystem::path _file;
    int _fd = -1;
    bool _first = true;
    bool _failed = false;
    int _written = 0;
};

}  // namespace engine
