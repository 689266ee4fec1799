#pragma once
// Timed input from a file, for headless runs and tests: one JSON object a line
// (docs/input-script.md). The frame loop calls ApplyUntil(frame time, state) each
// frame after BeginFrame, so an event lands in the first frame whose time reaches it.
// InputRecorder writes the same format.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/input/InputEvent.h"
#include "engine/input/InputState.h"

namespace engine {

/// A script that cannot be read; the message names the file and the line.
class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InputScript {
public:
    struct Entry {
        double time = 0.0;        ///< seconds from the start of the run
        InputEvent event;
        bool normalized = false;  ///< position in fractions of the screen's width and height
        int line = 0;             ///< line of the file it came from
    };

    /// Most events a script may expand into (drags and taps included): about 4.6 hours
    /// of a finger moving every 1/60 s. A script beyond it is refused.
    static constexpr size_t MaxEvents = 1'000'000;
    /// Largest script file read.
    static constexpr size_t MaxFileBytes = 64u << 20;

    InputScript() = default;

    /// Reads a script file (or a pipe); throws InputScriptError ("file:line: reason") on
    /// any bad line, and naming the file when it cannot be read or is over MaxFileBytes.
    [[nodiscard]] static InputScript Load(const std::filesystem::path& file);
    /// Reads script text; sourceName stands for the file in error messages. A NUL byte,
    /// a number too large for a double, a position beyond a float's range or more than
    /// MaxEvents events are refused like any other bad line.
    [[nodiscard]] static InputScript Parse(std::string_view text, const std::string& sourceName);
    /// Reads one event object of the format (a parsed line: {"t": ..., "type": ...}) and
    /// appends the events it stands for (a tap or a drag gives several). Throws
    /// InputScriptError ("sourceName:line: reason") when it is not a valid event.
    static void ParseEvent(const nlohmann::json& object, const std::string& sourceName, int line,
                           std::vector<Entry>& out);
    /// One line of the format for an event at time (seconds), without the line feed.
    /// Numbers are written so that they read back exactly.
    static std::string FormatLine(double time, const InputEvent& event);

    /// Applies, in order, every not yet applied event whose time is at or before time
    /// (seconds); normalised positions are scaled by the state's screen size at that
    /// moment. Returns how many were applied.
    int ApplyUntil(double time, InputState& state);
    /// Every event has been applied.
    bool Finished() const { return _next >= _entries.size(); }
    /// Time of the last event (0 for an empty script).
    double Duration() const { return _entries.empty() ? 0.0 : _entries.back().time; }
    /// Starts again from the first event.
    void Rewind() { _next = 0; }

    /// The events in the order they apply (drags and taps already expanded).
    const std::vector<Entry>& Entries() const { return _entries; }

private:
    std::vector<Entry> _entries;
    size_t _next = 0;
};

}  // namespace engine
