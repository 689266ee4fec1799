// SDL events turned into sink calls, in game-screen pixels from the bottom-left.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

using namespace engine;

namespace {

// Writes each call down as short text, so one comparison checks kind, order and number of events.
// Focus and minimise calls are not overridden and leave no trace.
struct Recorder : IWindowEventSink {
    std::vector<std::string> calls;
    Vector2 last;
    void OnPointerDown(int b, Vector2 p) override {
        calls.push_back("down" + std::to_string(b));
        last = p;
    }
    void OnPointerMove(Vector2 p) override {
        calls.push_back("move");
        last = p;
    }
    void OnPointerUp(int b, Vector2 p) override {
        calls.push_back("up" + std::to_string(b));
        last = p;
    }
    void OnTouch(int64_t id, TouchEventPhase ph, Vector2 p) override {
        // The phase is written as its number; Down is 0, so finger 3 touching gives "touch3:0".
        calls.push_back("touch" + std::to_string(id) + ":" + std::to_string(static_cast<int>(ph)));
        last = p;
    }
    void OnKey(KeyCode key, const char* name, bool down, bool) override {
        calls.push_back(std::string(down ? "key+" : "key-") + name + "=" + ToString(key));
    }
    void OnQuit() override { calls.push_back("quit"); }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Screen::Reset();
        WindowSettings ws;
        ws.width = 270;
        ws.height = 480;
        ws.hidden = true;
        // A skip here leaves out the test body, but TearDown still runs, so Close() is also called
        // on a window that did not open.
        if (!window.Open(ws)) GTEST_SKIP() << "no window with a GL context here: " << window.LastError();
        // Opening a window queues events of its own, which would upset the exact call lists below.
        // A null sink is accepted and the events are still consumed.
        window.PollEvents(nullptr);  // drop the start-up events
    }
    void TearDown() override {
        window.Close();
        Screen::Reset();
    }
    Window window;
    Recorder sink;
};

TEST_F(WindowTest, OpensPortraitAndTellsTheScreen) {
    EXPECT_EQ(window.DrawableWidth(), 270);
    EXPECT_EQ(window.DrawableHeight(), 480);
    EXPECT_EQ(Screen::Width(), 270);
    EXPECT_FALSE(window.GLVersion().empty());
}

// The events wait in SDL's queue until one PollEvents delivers them in order. SDL numbers the left
// button 1 and the right 3; the sink gets 0 and 1.
TEST_F(WindowTest, MouseAndKeysReachTheSinkInScreenPixels) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&e);
    // SDL_Event is a union, so the mouse fields have to be cleared before the same bytes serve as
    // a key event.
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LEFT;
    SDL_PushEvent(&e);
    window.PollEvents(&sink);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"down0", "up1", "key+Left=LeftArrow"}));
    // The release reuses x = 10, y = 20 from the press, and the key carries no position, so last
    // is the mouse's. Half a pixel is added to reach the pixel's centre.
    EXPECT_NEAR(sink.last.x, 10.5f, 1e-3f);
    EXPECT_NEAR(sink.last.y, 480.0f - 20.5f, 1e-3f);  // y counted from the bottom
}

// SDL can send a mouse event for a touch as well, marked with SDL_TOUCH_MOUSEID. Passing it on
// would make one tap count twice.
TEST_F(WindowTest, TouchesArriveAsTouchesOnlyAndSyntheticMouseIsDropped) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    // Finger positions are fractions of the window from the top-left: 0.5 x 270 = 135, and (1 -
    // 0.25) x 480 = 360 from the bottom.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&e);
    window.PollEvents(&sink);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"touch3:0"}));
    EXPECT_NEAR(sink.last.x, 135.0f, 1e-3f);
    EXPECT_NEAR(sink.last.y, 360.0f, 1e-3f);
}

// Without a sink nobody hears OnQuit, so the window has to keep the request itself.
TEST_F(WindowTest, QuitIsRememberedWithoutASink) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    window.PollEvents(nullptr);
    EXPECT_TRUE(window.QuitRequested());
}

}  // namespace

// F11's full screen: the display's size, the screen (and with it the UI) following it,
// and back to the window's size.
TEST_F(WindowTest, FullScreenTakesTheDisplaysSizeAndGivesItBack) {
    int dw = 0, dh = 0;
    window.DisplaySize(dw, dh);
    if (dw <= 0 || dh <= 0) GTEST_SKIP() << "the video driver reports no display size";
    window.SetFullscreen(true);
    EXPECT_TRUE(window.IsFullscreen());
    // No events are polled between the switch and these checks, so SetFullscreen has to update the
    // Screen itself.
    EXPECT_EQ(Screen::WindowWidth(), window.DrawableWidth());
    EXPECT_EQ(Screen::Width(), window.DrawableWidth());
    window.SetFullscreen(false);
    EXPECT_FALSE(window.IsFullscreen());
    window.PollEvents(nullptr);
    // Compared with the drawable width and not with 270, so the check holds whatever size the
    // driver settles on.
    EXPECT_EQ(Screen::Width(), window.DrawableWidth());
}

// The window's life events: focus changes and minimising reach the sink once each.
TEST_F(WindowTest, FocusAndMinimiseReachTheSinkOnce) {
    struct Life : IWindowEventSink {
        std::vector<std::string> calls;
        void OnFocus(bool f) override { calls.push_back(f ? "focus" : "blur"); }
        void OnMinimized(bool m) override { calls.push_back(m ? "min" : "restore"); }
    } life;
    // The event names its window by SDL's id, as a real one would.
    auto push = [this](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(window.Handle());
        SDL_PushEvent(&e);
    };
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    push(SDL_WINDOWEVENT_MINIMIZED);
    // Minimising can report both events; "min" may appear once, and a single restore has to undo
    // it.
    push(SDL_WINDOWEVENT_HIDDEN);  // already counted as minimised
    push(SDL_WINDOWEVENT_RESTORED);
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    window.PollEvents(&life);
    EXPECT_EQ(life.calls, (std::vector<std::string>{"blur", "min", "restore", "focus"}));
}
