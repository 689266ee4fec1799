/*
 * Checks how GameInput turns fed touches and mouse buttons into button queries and one pointer
 * position, and how its two switches change the answers. Automatic play replaces the fed input
 * with a held press at the screen centre and wins over blocking, while blocking alone reports
 * nothing. Both switches are set through static calls and stay in force for the reads that follow.
 */
#include <gtest/gtest.h>

#include "game/GameFlowWorld.h"
#include "common/GameInput.h"

namespace {

class GameInputTest : public testsupport::GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        InputFeed().FeedScreenSize(1080, 1920);
    }
    struct Reading {
        bool held0, held1, down0, up0, hasPointer, pressed;
        engine::Vector2 pos;
    };
    // Collects every answer under one setting of the switches, so that a table row can be compared
    // field by field.
    static Reading Read() {
        Reading r{};
        r.held0 = GameInput::GetMouseButton(0);
        r.held1 = GameInput::GetMouseButton(1);
        r.down0 = GameInput::GetMouseButtonDown(0);
        r.up0 = GameInput::GetMouseButtonUp(0);
        r.hasPointer = GameInput::TryGetPointer(r.pos, r.pressed);
        return r;
    }
};

}  // namespace

TEST_F(GameInputTest, SwitchesOverAFingerPressedThisFrame) {
    const struct {
        bool autoPlay, block;
        Reading expected;
    } cases[] = {
        // No switch: the finger is button 0, pressed this frame, at its position.
        {false, false, {true, false, true, false, true, true, {200, 300}}},
        // Blocked: nothing at all.
        {false, true, {false, false, false, false, false, false, {0, 0}}},
        // Automatic play (blocked or not): button 0 held, no edges, the centre pressed.
        {true, false, {true, false, false, false, true, true, {540, 960}}},
        {true, true, {true, false, false, false, true, true, {540, 960}}},
    };
    // No new frame begins inside the loop, so the finger stays freshly pressed for all rows and
    // only the switches differ.
    InputFeed().FeedTouchDown(0, {200, 300});
    for (const auto& c : cases) {
        GameInput::SetAutoPlay(c.autoPlay);
        GameInput::SetBlockGameInput(c.block);
        const Reading r = Read();
        SCOPED_TRACE(testing::Message() << "autoPlay " << c.autoPlay << " block " << c.block);
        EXPECT_EQ(r.held0, c.expected.held0);
        EXPECT_EQ(r.held1, c.expected.held1);
        EXPECT_EQ(r.down0, c.expected.down0);
        EXPECT_EQ(r.up0, c.expected.up0);
        EXPECT_EQ(r.hasPointer, c.expected.hasPointer);
        EXPECT_EQ(r.pressed, c.expected.pressed);
        EXPECT_EQ(r.pos, c.expected.pos);
    }
}

TEST_F(GameInputTest, TouchEndingThisFrameGivesItsPositionNotPressed) {
    InputFeed().FeedTouchDown(0, {200, 300});
    // Puts the press into an earlier frame, so that this frame holds nothing but the release.
    InputFeed().BeginFrame();
    InputFeed().FeedTouchUp(0, {210, 320});
    engine::Vector2 pos;
    // Starts as true, so the false expected below must have been written by the call.
    bool pressed = true;
    EXPECT_TRUE(GameInput::TryGetPointer(pos, pressed));
    EXPECT_FALSE(pressed);
    EXPECT_EQ(pos, (engine::Vector2{210, 320}));
    EXPECT_TRUE(GameInput::GetMouseButtonUp(0));
}

TEST_F(GameInputTest, MouseHeldWithoutTouchesAndNothingAtAll) {
    // The non-zero start values show that a failed call still clears both outputs.
    engine::Vector2 pos{5, 5};
    bool pressed = true;
    EXPECT_FALSE(GameInput::TryGetPointer(pos, pressed));
    EXPECT_EQ(pos, (engine::Vector2{0, 0}));
    EXPECT_FALSE(pressed);
    // With no touch fed, the pointer is taken from the mouse.
    InputFeed().FeedMouseMove({400, 500});
    InputFeed().FeedMouseButton(0, true);
    EXPECT_TRUE(GameInput::TryGetPointer(pos, pressed));
    EXPECT_TRUE(pressed);
    EXPECT_EQ(pos, (engine::Vector2{400, 500}));
    InputFeed().FeedMouseButton(1, true);
    EXPECT_TRUE(GameInput::GetMouseButton(1));
}

TEST_F(GameInputTest, ResetOnPlayModeEnterClearsBothSwitches) {
    GameInput::SetAutoPlay(true);
    GameInput::SetBlockGameInput(true);
    GameInput::ResetOnPlayModeEnter();
    EXPECT_FALSE(GameInput::AutoPlay());
    EXPECT_FALSE(GameInput::BlockGameInput());
}
