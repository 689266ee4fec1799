#pragma once
// Small recordings for the tests of the replay folder: a run with a bit of everything
// (window frames in whole microseconds, a run of equal headless frames, input, hashes, a
// track), built in code.
#include <string>
#include <vector>

#include "replay/RunRecording.h"

namespace testsupport {

inline PoseTrack SampleTrack(int samples, int64_t firstStep = 1) {
    PoseTrack track({"CharacterWobblejack/Hips", "CharacterWobblejack/Board"}, firstStep);
    for (int i = 0; i < samples; ++i) {
        const float t = static_cast<float>(i) * 0.02f;
        track.Append({{engine::Vector3(0.1f * t, 1.0f - 0.3f * t, 5.0f * t),
                       engine::Quaternion::Euler(3.0f * t, 40.0f * t, -7.0f * t)},
                      {engine::Vector3(0.05f * t, 0.1f, 5.0f * t + 0.2f), engine::Quaternion::Euler(0, 40.0f * t, 0)}});
    }
    return track;
}

inline RunRecording SampleRun(RunOutcome outcome = RunOutcome::Cleared, double seconds = 12.5) {
    RunRecording r;
    r.start.build = "0.1.0";
    r.start.level = "Level2";
    r.start.variant = 2;
    r.start.levelIndex = -3;
    r.start.seed = 8;
    r.start.random = 0xfedcba9876543210ULL;
    r.start.clocks = {123.45678901234567, 124.1, 130.25, 123.44, 7411, 1.0f};
    r.start.held = {{engine::InputEventType::ScreenSize, 0, {}, engine::KeyCode::None, 540, 960},
                    {engine::InputEventType::TouchDown, 0, {270.5f, 480.25f}},
                    {engine::InputEventType::MouseMove, 0, {270.5f, 480.25f}}};
    r.start.headless = false;
    r.start.recordedAt = "2025-05-01T10:00:00Z";
    r.start.run = 4;
    // A window frame in whole microseconds, three equal headless frames, then input.
    r.frames.push_back({static_cast<float>(16701.0 / 1e6), {}});
    for (int i = 0; i < 3; ++i) r.frames.push_back({1.0f / 60.0f, {}});
    r.frames.push_back({1.0f / 60.0f,
                        {{engine::InputEventType::TouchMove, 0, {281.0625f, 470.0f}},
                         {engine::InputEventType::KeyDown, 0, {}, engine::KeyCode::Space}}});
    r.frames.push_back({0.3f, {{engine::InputEventType::TouchUp, 0, {281.0625f, 470.0f}}}});
    r.hashes = {{1, 0x0123456789abcdefULL}, {2, 0xffffffffffffffffULL}};
    r.end.outcome = outcome;
    r.end.seconds = seconds;
    r.end.steps = 117;
    r.track = SampleTrack(4);
    return r;
}

}  // namespace testsupport
