#pragma once
// Plays a RunRecording back into the frame loop, so that the run happens again to the
// last bit: the program builds the game for the recorded level and variant, calls
// Begin() before the first frame (the clocks go back to where the run started), asks
// FrameTime() for each frame's time instead of the wall clock, lets ApplyInput() feed
// the frame's recorded input (the first frame first gets the input that was held when
// the run began), and calls EndFrame() after it. When the driver loads the level
// (Main::OnLevelLoading, subscribed by the program before any other listener), the
// shared random source is put back to the recorded state. Finished() once every frame
// has been played.
#include <cstddef>

#include "replay/RunRecording.h"

namespace engine {
class InputState;
}

class RunPlayer {
public:
    explicit RunPlayer(RunRecording recording) : _rec(std::move(recording)) {}

    const RunRecording& Recording() const { return _rec; }
    /// Before the first frame: the clocks of the run's start.
    void Begin();
    /// Every frame has been played, or the replay's level ended and the driver loaded the
    /// next one (the run is over even if the recording, whose game flow after the run may
    /// have gone otherwise, for example with an advertisement, holds more frames).
    bool Finished() const { return _next >= _rec.frames.size() || _runOver; }
    /// Index of the frame about to be played.
    size_t FrameIndex() const { return _next; }
    /// Frame time of the frame about to be played (0 once finished).
    float FrameTime() const { return _next < _rec.frames.size() ? _rec.frames[_next].dt : 0.0f; }
    /// In the frame's input stage, after InputState::BeginFrame: its events.
    void ApplyInput(engine::InputState& input) const;
    /// After the frame.
    void EndFrame() {
        if (_next < _rec.frames.size()) ++_next;
    }
    /// The driver is loading a level: the first load gets the recorded random state.
    void OnLevelLoading();

private:
    RunRecording _rec;
    size_t _next = 0;
    bool _randomRestored = false;
    bool _runOver = false;
};
