/*
 * Feeds raw touch, mouse, key and screen events to an InputState and checks what game code reads
 * back. Feed calls change the state at once, while BeginFrame starts the next frame: it clears the
 * press and release edges, zeroes touch movement, drops finished touches and empties the frame's
 * event list, but leaves held input held. Much of the code concerns mouse button 0, which the
 * device mouse and the first finger share. The last test carries held input into a fresh state
 * through HeldEvents and Apply.
 */
#include "engine/input/InputState.h"

#include <cmath>
#include <gtest/gtest.h>

#include "engine/core/Assert.h"

using engine::InputEventType;
using engine::InputState;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// The three readings of button 0 as one value, so a step is checked with a single comparison and a
// failure shows them together.
struct Mouse0 {
    bool held, down, up;
    bool operator==(const Mouse0&) const = default;
};

Mouse0 ReadMouse0(const InputState& s) { return {s.GetMouseButton(0), s.GetMouseButtonDown(0), s.GetMouseButtonUp(0)}; }

// GoogleTest finds this operator through the namespace of Mouse0, so it has to stay in the same
// unnamed namespace to be used in failure messages.
std::ostream& operator<<(std::ostream& o, const Mouse0& m) {
    return o << "{held " << m.held << ", down " << m.down << ", up " << m.up << "}";
}

}  // namespace

TEST(InputState, TouchPhasesAdvanceFrameByFrame) {
    InputState s;
    s.BeginFrame();
    s.FeedTouchDown(3, {100, 200});
    s.FeedTouchMove(3, {110, 200});  // moving in the frame it touched keeps it Began
    ASSERT_EQ(s.TouchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(s.GetTouch(0).fingerId, 3);
    EXPECT_EQ(s.GetTouch(0).position, Vector2(110, 200));

    s.BeginFrame();
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Stationary);
    // The move from 100 to 110 belonged to the previous frame and must not show up in this one.
    EXPECT_EQ(s.GetTouch(0).deltaPosition, Vector2(0, 0));

    s.BeginFrame();
    s.FeedTouchMove(3, {120, 190});
    s.FeedTouchMove(3, {130, 180});
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Moved);
    // Measured from where the frame began: (110, 200) to (130, 180). Counting just the last move
    // would give (10, -10).
    EXPECT_EQ(s.GetTouch(0).deltaPosition, Vector2(20, -20));  // over the whole frame

    s.BeginFrame();
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Stationary);
    s.FeedTouchUp(3, {131, 180});
    ASSERT_EQ(s.TouchCount(), 1);  // an ended touch is still read in its last frame
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(s.GetTouch(0).position, Vector2(131, 180));

    // A finished touch stays readable until the next BeginFrame, which removes it.
    s.BeginFrame();
    EXPECT_EQ(s.TouchCount(), 0);
}

TEST(InputState, ACanceledTouchIsReadOnceAndReleasesTheMouse) {
    InputState s;
    // A fresh state takes events without a BeginFrame; the one that follows only puts the press
    // into an earlier frame.
    s.FeedTouchDown(0, {10, 10});
    s.BeginFrame();
    s.FeedTouchCancel(0);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Canceled);
    // A cancel ends the hold like a lift does, so game code waiting for the release still sees
    // one.
    EXPECT_EQ(ReadMouse0(s), (Mouse0{false, false, true}));
    s.BeginFrame();
    EXPECT_EQ(s.TouchCount(), 0);
}

TEST(InputState, TheFirstFingerIsMouseButtonZeroAndLaterFingersNeverTakeOver) {
    InputState s;
    struct Step {
        const char* what;
        std::function<void(InputState&)> feed;
        bool newFrame;
        Mouse0 expected;
        Vector2 mouse;
    };
    // The rows run in order on one state, so each expectation builds on the rows above and a row
    // cannot be moved by itself. The mouse follows finger A alone and stays at (160, 100) after A
    // lifts, whatever B does. C presses the mouse again because no finger is down when it touches.
    const Step steps[] = {
        {"A touches", [](InputState& st) { st.FeedTouchDown(0, {100, 100}); }, true, {true, true, false}, {100, 100}},
        {"B touches", [](InputState& st) { st.FeedTouchDown(1, {500, 500}); }, true, {true, false, false}, {100, 100}},
        {"B moves", [](InputState& st) { st.FeedTouchMove(1, {520, 500}); }, true, {true, false, false}, {100, 100}},
        {"A moves", [](InputState& st) { st.FeedTouchMove(0, {150, 100}); }, true, {true, false, false}, {150, 100}},
        {"A lifts", [](InputState& st) { st.FeedTouchUp(0, {160, 100}); }, true, {false, false, true}, {160, 100}},
        // B is now the only finger (index 0) but must not press the mouse again.
        {"frame after", [](InputState&) {}, true, {false, false, false}, {160, 100}},
        {"B lifts", [](InputState& st) { st.FeedTouchUp(1, {520, 500}); }, true, {false, false, false}, {160, 100}},
        {"C touches", [](InputState& st) { st.FeedTouchDown(2, {300, 300}); }, true, {true, true, false}, {300, 300}},
        {"C taps off in the same frame",
         [](InputState& st) {
             // C is still down from the row before. Lifting and touching again within one frame
             // sets both edges and leaves the button held, at the new position.
             st.FeedTouchUp(2, {300, 300});
             st.FeedTouchDown(2, {310, 310});
         },
         true, {true, true, true}, {310, 310}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Starting the frame before feeding limits the edges to what this step causes.
        if (step.newFrame) s.BeginFrame();
        step.feed(s);
        EXPECT_EQ(ReadMouse0(s), step.expected);
        EXPECT_EQ(s.MousePosition(), step.mouse);
    }
}

TEST(InputState, ATapWithinOneFrameReportsBothEdges) {
    InputState s;
    s.BeginFrame();
    s.FeedTouchDown(0, {50, 60});
    s.FeedTouchUp(0, {50, 60});
    // The button is already up when the frame is read, so code that looks only at the held value
    // would miss the tap; the two edges keep it visible.
    EXPECT_EQ(ReadMouse0(s), (Mouse0{false, true, true}));
    ASSERT_EQ(s.TouchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
    s.BeginFrame();
    EXPECT_EQ(ReadMouse0(s), (Mouse0{false, false, false}));
}

TEST(InputState, TheDeviceMouseAndTheFirstFingerShareButtonZeroWithoutDoubleEdges) {
    InputState s;
    s.FeedMouseMove({5, 5});
    s.FeedMouseButton(0, true);
    EXPECT_EQ(ReadMouse0(s), (Mouse0{true, true, false}));
    s.BeginFrame();
    s.FeedTouchDown(0, {40, 40});
    // Button 0 counts as held while either source holds it, and edges come from changes of that
    // combined value. The finger joins a button that is already down, so there is no second press.
    EXPECT_EQ(ReadMouse0(s), (Mouse0{true, false, false}));
    s.BeginFrame();
    s.FeedTouchUp(0, {40, 40});
    EXPECT_EQ(ReadMouse0(s), (Mouse0{true, false, false}));  // the device button still holds it
    s.BeginFrame();
    s.FeedMouseButton(0, false);
    // The last holder lets go, which gives the single release of the whole sequence.
    EXPECT_EQ(ReadMouse0(s), (Mouse0{false, false, true}));
}

TEST(InputState, MouseButtonsAndKeysReportHeldPressedAndReleased) {
    InputState s;
    s.BeginFrame();
    s.FeedMouseButton(1, true);
    s.FeedMouseButton(1, true);  // a repeated press is no new edge
    s.FeedKey(KeyCode::Space, true);
    EXPECT_TRUE(s.GetMouseButton(1));
    EXPECT_TRUE(s.GetMouseButtonDown(1));
    EXPECT_FALSE(s.GetMouseButton(0));
    EXPECT_FALSE(s.GetMouseButton(2));
    EXPECT_TRUE(s.GetKey(KeyCode::Space));
    EXPECT_TRUE(s.GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(s.GetKeyUp(KeyCode::Space));

    // A new frame clears the edges and keeps the key held, so a repeat from the keyboard finds it
    // down and makes no new press.
    s.BeginFrame();
    s.FeedKey(KeyCode::Space, true);  // key repeat
    EXPECT_TRUE(s.GetKey(KeyCode::Space));
    EXPECT_FALSE(s.GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(s.GetMouseButtonDown(1));

    s.BeginFrame();
    s.FeedKey(KeyCode::Space, false);
    s.FeedMouseButton(1, false);
    EXPECT_FALSE(s.GetKey(KeyCode::Space));
    EXPECT_TRUE(s.GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(s.GetMouseButtonUp(1));
    // None can be asked about like a key and reads as not held.
    EXPECT_FALSE(s.GetKey(KeyCode::None));

    s.BeginFrame();
    EXPECT_FALSE(s.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(s.GetMouseButtonUp(1));
}

TEST(InputState, RawAxesComeFromArrowsAndWasd) {
    struct Case {
        std::vector<KeyCode> held;
        float horizontal, vertical;
    };
    // Right and up count +1, left and down -1. Two keys for the same direction still give 1 in
    // size, as LeftArrow with A shows.
    const Case cases[] = {
        {{}, 0, 0},
        {{KeyCode::RightArrow}, 1, 0},
        {{KeyCode::A}, -1, 0},
        {{KeyCode::LeftArrow, KeyCode::D}, 0, 0},  // opposite keys cancel
        {{KeyCode::LeftArrow, KeyCode::A}, -1, 0},
        {{KeyCode::W}, 0, 1},
        {{KeyCode::DownArrow, KeyCode::D}, 1, -1},
        {{KeyCode::UpArrow, KeyCode::S}, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh state per case, since held keys would otherwise carry over into the next one.
        InputState s;
        for (KeyCode k : c.held) s.FeedKey(k, true);
        EXPECT_EQ(s.GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(s.GetAxisRaw("Vertical"), c.vertical);
    }
}

TEST(InputState, EventsThatChangeNothingAreDroppedAndMovesAreMerged) {
    InputState s;
    s.BeginFrame();
    s.FeedTouchMove(7, {1, 1});    // finger 7 is not down
    s.FeedTouchUp(7, {1, 1});
    s.FeedTouchDown(0, {NAN, 3});  // broken positions never reach the state
    s.FeedMouseMove({INFINITY, 0});
    s.FeedMouseButton(9, true);    // no such button
    s.FeedKey(KeyCode::None, true);
    s.FeedScreenSize(0, 100);
    s.FeedScreenSize(1080, 1920);  // the size it already has
    // FrameEvents lists what was accepted, not what was fed, so the refused and unchanged events
    // above leave no trace in it.
    EXPECT_TRUE(s.FrameEvents().empty());
    EXPECT_EQ(s.TouchCount(), 0);

    s.FeedTouchDown(0, {10, 10});
    s.FeedTouchMove(0, {11, 10});
    s.FeedTouchMove(0, {12, 10});
    s.FeedTouchMove(0, {12, 10});  // same place
    s.FeedMouseMove({3, 3});
    s.FeedMouseMove({4, 4});
    s.FeedTouchMove(0, {13, 10});
    const auto& events = s.FrameEvents();
    // Seven feeds leave four events: the down, the moves to 11 and 12 merged into one, the two
    // mouse moves merged, and the move to 13. That last one is kept apart because a mouse move
    // came in between; joining it to the earlier touch move would change the order of events.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, InputEventType::TouchDown);
    EXPECT_EQ(events[1].type, InputEventType::TouchMove);
    EXPECT_EQ(events[1].position, Vector2(12, 10));
    EXPECT_EQ(events[2].type, InputEventType::MouseMove);
    EXPECT_EQ(events[2].position, Vector2(4, 4));
    EXPECT_EQ(events[3].position, Vector2(13, 10));
    s.BeginFrame();
    EXPECT_TRUE(s.FrameEvents().empty());
}

TEST(InputState, AFingerThatTouchesAgainWithoutLiftingStartsOver) {
    InputState s;
    s.FeedTouchDown(0, {10, 10});
    s.BeginFrame();
    s.FeedTouchDown(0, {90, 90});
    // The second down replaces the touch with the same finger id instead of adding another.
    ASSERT_EQ(s.TouchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(s.GetTouch(0).position, Vector2(90, 90));
    EXPECT_EQ(ReadMouse0(s), (Mouse0{true, false, false}));  // never released, so no new press
}

TEST(InputState, ScreenSizeStartsAsAPortraitPhoneAndFollowsTheWindow) {
    InputState s;
    EXPECT_EQ(s.ScreenWidth(), 1080);
    EXPECT_EQ(s.ScreenHeight(), 1920);
    s.FeedScreenSize(1920, 1080);
    EXPECT_EQ(s.ScreenWidth(), 1920);
    EXPECT_EQ(s.ScreenHeight(), 1080);
}

TEST(InputState, MisuseByCodeAsserts) {
    std::vector<std::string> failures;
    // The replacement handler only collects messages, so the calls below return and their fallback
    // values can be checked.
    auto previous = engine::SetAssertHandler(
        [&](const char*, const std::string& message, const char*, int) { failures.push_back(message); });
    InputState s;
    EXPECT_EQ(s.GetAxisRaw("Horizontall"), 0.0f);
    // 5 and -1 lie just outside the valid buttons 0 to 4.
    EXPECT_FALSE(s.GetMouseButton(5));
    EXPECT_FALSE(s.GetMouseButtonDown(-1));
    EXPECT_EQ(s.GetTouch(0).fingerId, 0);
    // Put back before the ASSERT below, which can leave the test early. The handler refers to the
    // local failures and must not outlive it.
    engine::SetAssertHandler(previous);
    // Four misuses, one report each.
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_NE(failures[0].find("Horizontall"), std::string::npos);
}

// What a recording keeps of the input held when a run begins, and a replay puts back: a
// fresh state fed HeldEvents holds the same fingers, buttons, keys, mouse and screen.
TEST(InputState, HeldEventsRebuildTheHeldInputInAFreshState) {
    InputState s;
    s.FeedScreenSize(540, 960);
    s.FeedTouchDown(3, {100, 200});
    s.FeedTouchDown(5, {300, 400});
    s.FeedTouchMove(3, {110, 210});
    s.FeedTouchDown(7, {50, 60});
    s.FeedKey(KeyCode::LeftArrow, true);
    s.FeedMouseButton(2, true);
    s.BeginFrame();
    s.FeedTouchUp(7, {50, 60});  // lifted in this frame: not held any more
    // The mouse is now away from finger 3, which still holds button 0. Putting a first finger down
    // moves the mouse to it, so the rebuilt state must get the mouse position after that touch to
    // end at (11, 12).
    s.FeedMouseMove({11, 12});

    InputState fresh;
    for (const engine::InputEvent& e : s.HeldEvents()) fresh.Apply(e);
    EXPECT_EQ(fresh.ScreenWidth(), 540);
    EXPECT_EQ(fresh.ScreenHeight(), 960);
    // Finger 7 could still be read in s as an ended touch, but it is not held and must not come
    // back.
    ASSERT_EQ(fresh.TouchCount(), 2);
    EXPECT_EQ(fresh.GetTouch(0).fingerId, 3);
    EXPECT_EQ(fresh.GetTouch(0).position, Vector2(110, 210));
    EXPECT_EQ(fresh.GetTouch(1).fingerId, 5);
    EXPECT_EQ(fresh.GetTouch(1).position, Vector2(300, 400));
    EXPECT_TRUE(fresh.GetMouseButton(0));  // finger 3 is still the first finger
    EXPECT_TRUE(fresh.GetMouseButton(2));
    EXPECT_TRUE(fresh.GetKey(KeyCode::LeftArrow));
    EXPECT_EQ(fresh.MousePosition(), Vector2(11, 12));
    // Lifting the first finger releases button 0 in both.
    s.BeginFrame();
    // The rebuild left fresh press edges in the new state. Starting a frame in both clears them,
    // so the comparison sees just the release.
    fresh.BeginFrame();
    s.FeedTouchUp(3, {110, 210});
    fresh.FeedTouchUp(3, {110, 210});
    EXPECT_EQ(ReadMouse0(fresh), ReadMouse0(s));
}
