#pragma once
// One run of a level, as recorded: everything a replay needs to ride it again to the
// last bit, and what it produced. A run is one level from its load to the next load
// (or to the end of the program). It holds
//   - the start: the build, the level and rider variant, the clocks as they stood at
//     the start of the frame the level loaded in, the input held then, and the shared
//     random source's state at the load;
//   - every frame of the run: the frame time the loop was given and the input events
//     that frame applied;
//   - the state hash after every 50th physics step (each second of game time) and how
//     the run ended;
//   - optionally the track of the bodies' poses (best clears keep it, for the ghost).
//
// The file form is JSON Lines (docs/run-recordings.md): a header line, frame lines,
// hash lines, an end line, then the track. Parse refuses anything it cannot read with
// "file:line: reason"; a recording either reads whole or not at all.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/InputEvent.h"
#include "replay/PoseTrack.h"

/// A recording that cannot be read; the message starts with the file's name.
class RunRecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// How a run ended.
enum class RunOutcome {
    Unfinished,  ///< the program stopped (or the recording was cut) before the run ended
    Cleared,     ///< the goal was reached
    Died,        ///< the rider died and the run ended for the retry
    Moved,       ///< a retry, next or previous request ended it
};
const char* ToString(RunOutcome outcome);

class RunRecording {
public:
    /// Version of the file form this build writes and reads.
    static constexpr int FormatVersion = 1;
    /// Physics steps between two state hashes (one second at the fixed 0.02 s step).
    static constexpr int StepsPerHash = 50;
    /// Most frames a recording may hold (an hour at 60 frames a second); a file with more
    /// is refused.
    static constexpr size_t MaxFrames = 216000;

    struct Start {
        std::string build;                       ///< version of the build that recorded it
        std::string level;                       ///< level template name
        int variant = 0;                         ///< rider variant index
        int levelIndex = 0;                      ///< the level cycle's index (information)
        std::optional<uint32_t> seed;            ///< the program's --seed, when it had one (information)
        uint64_t random = 0;                     ///< engine::Random::State() at the level's load
        engine::TimeControl::Clocks clocks;      ///< at the start of the run's first frame
        std::vector<engine::InputEvent> held;    ///< input held at that moment (InputState::HeldEvents)
        bool headless = false;                   ///< recorded without a window
        std::string recordedAt;                  ///< UTC, ISO 8601
        int run = 0;                             ///< number of the run in its program session, from 0
    };
    struct Frame {
        float dt = 0.0f;                         ///< seconds the frame loop was given for the frame
        std::vector<engine::InputEvent> events;  ///< applied in the frame, in order
    };
    struct Hash {
        int second = 0;     ///< after step second * StepsPerHash of the run
        uint64_t hash = 0;  ///< StateHash of the bodies there
    };
    struct End {
        RunOutcome outcome = RunOutcome::Unfinished;
        double seconds = 0.0;     ///< game seconds from the load to the clear or the death (0 otherwise)
        int64_t steps = 0;        ///< physics steps of the run
        bool truncated = false;   ///< frames past the recording's limit were not kept
    };

    Start start;
    std::vector<Frame> frames;
    std::vector<Hash> hashes;
    End end;
    std::optional<PoseTrack> track;

    /// The file's text; without the track when withTrack is false.
    std::string Format(bool withTrack = true) const;
    /// Reads a recording's text; sourceName names it in errors. Throws RunRecordingError.
    [[nodiscard]] static RunRecording Parse(std::string_view text, const std::string& sourceName);
    /// Reads a file; throws RunRecordingError naming the file (also when it cannot be opened).
    [[nodiscard]] static RunRecording Load(const std::filesystem::path& file);

    /// The game seconds the frames add up to at the recording's time scale of 1 (an upper
    /// bound of the run's length; slow motion makes game time shorter).
    double FrameSeconds() const;
};
