/*
 * Checks that the static Input functions forward to whichever InputState is installed and give
 * idle answers when there is none. The installed state is global to the process, so the test saves
 * the earlier one and puts it back at the end.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

using engine::Input;
using engine::InputState;
using engine::KeyCode;

TEST(Input, ReadsTheInstalledStateAndIsIdleWithoutOne) {
    auto previous = Input::SetCurrent(nullptr);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);

    auto state = std::make_shared<InputState>();
    Input::SetCurrent(state);
    // Fed through the local pointer after installing, so the reads below pass only if Input shares
    // this object rather than a copy.
    state->BeginFrame();
    state->FeedScreenSize(720, 1280);
    state->FeedTouchDown(0, {360, 640});
    state->FeedKey(KeyCode::D, true);
    EXPECT_EQ(&Input::Current(), state.get());
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, engine::Vector2(360, 640));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MousePosition(), engine::Vector2(360, 640));
    EXPECT_TRUE(Input::GetKey(KeyCode::D));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::D));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_EQ(Input::ScreenWidth(), 720);
    EXPECT_EQ(Input::ScreenHeight(), 1280);

    // SetCurrent returns the state it replaces, so this restores the earlier one and checks the
    // handover at once.
    EXPECT_EQ(Input::SetCurrent(previous), state);
}
