/*
 * Checks that input recorded from a running InputState can be loaded as an InputScript and
 * replayed with the same readable state in each frame. A scripted 40-frame pattern feeds touches,
 * mouse, keys and screen changes into a state, which the recorder writes out while Snapshot keeps
 * the expected text. Replay then applies the file to a fresh state and compares. Both sides must
 * call BeginFrame first, then feed or apply, and only then read the state. Two smaller tests cover
 * which events are written and what happens when the file can't be opened.
 */
#include "engine/input/InputRecorder.h"

#include <gtest/gtest.h>
#include <random>

#include "engine/TempFolder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSnapshot.h"

using engine::InputRecorder;
using engine::InputScript;
using engine::InputState;
using engine::KeyCode;
using engine::Vector2;
using testsupport::Snapshot;
using testsupport::TempFolder;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A live session of many frames: fingers (two at once, taps within a frame, a cancel),
// the mouse with several buttons, keys, and a screen change, fed frame by frame.
void FeedLiveFrame(int frame, InputState& s, std::mt19937& rng) {
    std::uniform_real_distribution<float> coord(0.0f, 1000.0f);
    // The pattern repeats every 40 frames, so a 400-frame run goes through it ten times with new
    // coordinates. Fingers and buttons pressed in a cycle are released within it, so each cycle
    // starts with nothing held.
    switch (frame % 40) {
        case 1: s.FeedTouchDown(0, {coord(rng), coord(rng)}); break;
        // Two moves in one frame check that replay ends on the same position and the same delta as
        // the live state.
        case 2: case 3: case 4: s.FeedTouchMove(0, {coord(rng), coord(rng)}); s.FeedTouchMove(0, {coord(rng), 7.25f}); break;
        case 5: s.FeedTouchDown(1, {coord(rng), coord(rng)}); break;
        case 6: s.FeedTouchMove(1, {coord(rng), coord(rng)}); s.FeedTouchUp(0, {coord(rng), coord(rng)}); break;
        case 7: s.FeedTouchDown(2, {coord(rng), coord(rng)}); s.FeedTouchUp(1, {1, 2}); break;
        case 8: s.FeedTouchCancel(2); break;
        case 10: s.FeedTouchDown(0, {coord(rng), coord(rng)}); s.FeedTouchUp(0, {coord(rng), coord(rng)}); break;
        case 12: s.FeedMouseMove({coord(rng), coord(rng)}); s.FeedMouseButton(0, true); break;
        case 13: s.FeedMouseButton(1, true); s.FeedMouseMove({coord(rng), coord(rng)}); break;
        // Release, press and release again in one frame: the button ends up, but both of its edges
        // happened.
        case 14: s.FeedMouseButton(0, false); s.FeedMouseButton(0, true); s.FeedMouseButton(0, false); break;
        case 15: s.FeedMouseButton(1, false); break;
        case 16: s.FeedKey(KeyCode::LeftArrow, true); s.FeedKey(KeyCode::W, true); break;
        case 17: s.FeedKey(KeyCode::Space, true); s.FeedKey(KeyCode::Space, false); break;
        case 18: s.FeedKey(KeyCode::LeftArrow, false); s.FeedKey(KeyCode::D, true); break;
        case 20: s.FeedKey(KeyCode::W, false); s.FeedKey(KeyCode::D, false); break;
        // Alternates by cycle: frame 22 gives 1920x1080, frame 62 gives 1080x1920, so each feed is
        // a real change.
        case 22: s.FeedScreenSize(frame % 80 == 22 ? 1920 : 1080, frame % 80 == 22 ? 1080 : 1920); break;
        case 24: s.FeedTouchDown(5, {coord(rng), coord(rng)}); s.FeedMouseMove({3, 4}); break;
        case 30: s.FeedTouchUp(5, {coord(rng), coord(rng)}); break;
        default: break;  // idle frames
    }
}

}  // namespace

TEST(InputRecorder, ARecordedRunReplaysFrameByFrame) {
    TempFolder dir;
    const auto file = dir / "run.jsonl";
    constexpr int kFrames = 400;
    std::vector<std::string> live;
    {
        // This scope ends the recorder's life before the file is loaded below.
        InputState s;
        InputRecorder recorder(file);
        std::mt19937 rng(1234);
        for (int f = 0; f < kFrames; ++f) {
            s.BeginFrame();
            FeedLiveFrame(f, s, rng);
            // Recording comes after the frame's feeds and before the next BeginFrame. The time is
            // the same f * kFrame expression that replay uses, so both doubles are identical and
            // no event slips into a neighbouring frame.
            recorder.RecordFrame(f * kFrame, s);
            live.push_back(Snapshot(s));
        }
    }
    InputScript script = InputScript::Load(file);
    InputState replay;
    for (int f = 0; f < kFrames; ++f) {
        replay.BeginFrame();
        script.ApplyUntil(f * kFrame, replay);
        // ASSERT stops at the first frame that differs, since later frames build on that state.
        ASSERT_EQ(Snapshot(replay), live[static_cast<size_t>(f)]) << "frame " << f;
    }
    EXPECT_TRUE(script.Finished());
}

TEST(InputRecorder, WritesTheScreenFirstAndThenOnlyChanges) {
    TempFolder dir;
    const auto file = dir / "changes.jsonl";
    {
        InputState s;
        // The size is set before the recorder exists, yet it must still come out as the first
        // event, at time 0.
        s.FeedScreenSize(720, 1280);
        InputRecorder recorder(file);
        for (int f = 0; f < 10; ++f) {
            s.BeginFrame();
            if (f == 5) s.FeedTouchDown(0, {1.5f, 2});
            recorder.RecordFrame(f * 0.5, s);
        }
        // Ten frames give two events: the screen in frame 0 and the touch in frame 5, at 5 * 0.5 =
        // 2.5.
        EXPECT_EQ(recorder.EventsWritten(), 2);
    }
    const InputScript script = InputScript::Load(file);
    const auto& entries = script.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].event.type, engine::InputEventType::ScreenSize);
    EXPECT_EQ(entries[0].event.width, 720);
    EXPECT_EQ(entries[0].time, 0.0);
    EXPECT_EQ(entries[1].event.type, engine::InputEventType::TouchDown);
    EXPECT_EQ(entries[1].time, 2.5);
    EXPECT_EQ(entries[1].event.position, Vector2(1.5f, 2));
}

TEST(InputRecorder, AFileThatCannotBeOpenedIsNamedInTheError) {
    TempFolder dir;
    try {
        // The parent folders don't exist, so the constructor itself has to throw.
        InputRecorder recorder(dir / "no" / "such" / "folder.jsonl");
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("folder.jsonl"), std::string::npos) << e.what();
    }
}
