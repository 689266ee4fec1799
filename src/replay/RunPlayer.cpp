#include "replay/RunPlayer.h"

#include "engine/core/Random.h"
#include "engine/input/InputState.h"

void RunPlayer::Begin() {
    engine::TimeControl::Restore(_rec.start.clocks);
    _next = 0;
    _randomRestored = false;
    _runOver = false;
}

void RunPlayer::ApplyInput(engine::InputState& input) const {
    if (_next >= _rec.frames.size()) return;
    // What was held when the run began goes down in its first frame, before that
    // frame's own events, so that the run's first step sees the same fingers.
    if (_next == 0)
        for (const engine::InputEvent& e : _rec.start.held) input.Apply(e);
    for (const engine::InputEvent& e : _rec.frames[_next].events) input.Apply(e);
}

void RunPlayer::OnLevelLoading() {
    if (_randomRestored) {
        _runOver = true;
        return;
    }
    _randomRestored = true;
    engine::Random::SetState(_rec.start.random);
}
