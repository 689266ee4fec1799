/*
 * Feeds window events by hand into a sink and checks what they become: mouse, key and touch state
 * in an InputState, the pointer list the UI takes from it, and app-wide notifications. No window
 * is opened; SDL supplies just key constants and names. BeginFrame ends the pressed and released
 * flags of the frame before, so its place between the sink calls decides what a check sees.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/InputState.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/Screen.h"
#include "engine/platform/WindowInputSink.h"
#include "engine/ui/EventSystem.h"

using namespace engine;

namespace {

class WindowInputSinkTest : public ::testing::Test {
protected:
    // Screen is global state, and another test may have left a size in it.
    void SetUp() override { Screen::Reset(); }
    InputState input;
};

TEST_F(WindowInputSinkTest, MouseButtonsAndKeysReachTheInputState) {
    WindowInputSink sink(input);
    // The input reports the width in force after Screen::Reset(), without any resize event.
    EXPECT_EQ(input.ScreenWidth(), 540);
    input.BeginFrame();
    sink.OnPointerDown(0, {100, 200});
    sink.OnKey(KeyCode::Space, "Space", true, false);
    // A key outside the KeyCode list arrives as None together with its name, as the keypad's 4
    // does in the mapping test below.
    sink.OnKey(KeyCode::None, "Keypad 4", true, false);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.MousePosition(), (Vector2{100, 200}));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    // Clears the press of the frame before; without it the next check could not tell a repeat from
    // the first press.
    input.BeginFrame();
    sink.OnKey(KeyCode::Space, "Space", true, true);  // key repeat: no new press
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Space));
    sink.OnPointerUp(0, {110, 210});
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    sink.OnQuit();
    EXPECT_TRUE(sink.QuitRequested());
}

// The window's finger ids can be any large number. The sink maps each to the lowest free small id
// and frees that id when the finger lifts.
TEST_F(WindowInputSinkTest, FingersGetSmallIdsThatAreReused) {
    WindowInputSink sink(input);
    input.BeginFrame();
    sink.OnTouch(987654321, TouchEventPhase::Down, {10, 10});
    sink.OnTouch(55, TouchEventPhase::Down, {20, 20});
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    sink.OnTouch(987654321, TouchEventPhase::Up, {12, 12});
    input.BeginFrame();
    sink.OnTouch(777, TouchEventPhase::Down, {30, 30});  // takes the free id 0
    sink.OnTouch(4242, TouchEventPhase::Move, {1, 1});   // never touched: ignored
    const auto pointers = PointerInput::FromInput(input);
    // The order is not the id order: the finger with id 1 was there first, so the new touch with
    // the reused id 0 comes second.
    ASSERT_EQ(pointers.size(), 2u);
    EXPECT_EQ(pointers[1].pointerId, 0);
    EXPECT_TRUE(pointers[1].down);
}

// Finger ids start at 0, so -1 cannot clash with one.
TEST_F(WindowInputSinkTest, WithoutTouchesTheMouseIsPointerMinusOne) {
    WindowInputSink sink(input);
    input.BeginFrame();
    sink.OnPointerDown(0, {5, 6});
    const auto pointers = PointerInput::FromInput(input);
    ASSERT_EQ(pointers.size(), 1u);
    EXPECT_EQ(pointers[0].pointerId, -1);
    EXPECT_TRUE(pointers[0].down);
    EXPECT_EQ(pointers[0].position, (Vector2{5, 6}));
}

TEST(KeyCodeFromSdlTest, MapsTheGamesKeys) {
    struct Case {
        int sdl;
        KeyCode key;
    };
    // Takes both ends of the letter and digit ranges, where an offset error would show. The
    // keypad's 4 maps to None rather than to the digit key.
    for (const Case& c : std::vector<Case>{{SDLK_a, KeyCode::A}, {SDLK_z, KeyCode::Z}, {SDLK_0, KeyCode::Alpha0},
                                           {SDLK_9, KeyCode::Alpha9}, {SDLK_F12, KeyCode::F12}, {SDLK_LEFT, KeyCode::LeftArrow},
                                           {SDLK_SPACE, KeyCode::Space}, {SDLK_RALT, KeyCode::RightAlt},
                                           {SDLK_KP_4, KeyCode::None}}) {
        EXPECT_EQ(KeyCodeFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
    }
}

}  // namespace

// The window's life events become the app's notifications; a lost focus lets go of a
// held mouse button, whose release the window will never see.
TEST_F(WindowInputSinkTest, FocusAndMinimiseRaiseTheAppNotifications) {
    // The subscriber lists are static, so leftovers would be heard here too. The second Reset at
    // the end matters more: the handlers hold a reference to the local heard.
    engine::AppEvents::Reset();
    std::vector<std::string> heard;
    engine::AppEvents::SubscribeFocus([&heard](bool f) { heard.push_back(f ? "focus" : "blur"); });
    engine::AppEvents::SubscribePause([&heard](bool p) { heard.push_back(p ? "pause" : "resume"); });
    WindowInputSink sink(input);
    input.BeginFrame();
    sink.OnPointerDown(0, {100, 200});
    sink.OnFocus(false);
    // No OnPointerUp was sent; losing the focus alone released the button.
    EXPECT_FALSE(input.GetMouseButton(0));
    sink.OnMinimized(true);
    sink.OnMinimized(false);
    sink.OnFocus(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    engine::AppEvents::Reset();
}
