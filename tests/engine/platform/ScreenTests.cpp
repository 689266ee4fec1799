#include <gtest/gtest.h>

#include "engine/platform/Screen.h"

using namespace engine;

namespace {

class ScreenTest : public ::testing::Test {
protected:
    void TearDown() override { Screen::Reset(); }
};

TEST_F(ScreenTest, FollowsTheWindowUntilAResolutionIsSet) {
    Screen::Reset();
    Screen::SetWindowSize(720, 1280);
    EXPECT_EQ(Screen::Width(), 720);
    Screen::SetResolution(540, 960, true);
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    EXPECT_TRUE(Screen::FullScreen());
    Screen::ClearResolution();
    EXPECT_EQ(Screen::Width(), 720);
}

// A set resolution is a scale of the window: a resize or full screen keeps the scale and
// takes the window's shape, so the UI stays anchored to the window's edges.
TEST_F(ScreenTest, ASetResolutionKeepsItsScaleOfTheWindow) {
    struct Case {
        int sw, sh;   // set at a 540 x 960 window
        int ww, wh;   // the window afterwards
        int w, h;     // the screen afterwards
    };
    for (const Case& c : std::vector<Case>{{540, 960, 540, 960, 540, 960},
                                           {540, 960, 1080, 1920, 1080, 1920},
                                           {324, 576, 1280, 1024, 768, 614},   // full screen on a 1280 x 1024 display
                                           {324, 576, 540, 960, 324, 576},     // and back: the set size again
                                           {540, 960, 1000, 600, 1000, 600}}) {
        Screen::Reset();
        Screen::SetResolution(c.sw, c.sh, false);
        Screen::SetWindowSize(c.ww, c.wh);
        EXPECT_EQ(Screen::Width(), c.w) << c.ww << "x" << c.wh;
        EXPECT_EQ(Screen::Height(), c.h) << c.ww << "x" << c.wh;
        // The image fills the window, and the window's top-right corner is the screen's.
        EXPECT_EQ(Screen::ViewportInWindow(), (RectInt{0, 0, c.ww, c.wh})) << c.ww << "x" << c.wh;
        const Vector2 p = Screen::WindowToScreen({static_cast<float>(c.ww), static_cast<float>(c.wh)});
        EXPECT_NEAR(p.x, c.w, 1e-3f);
        EXPECT_NEAR(p.y, c.h, 1e-3f);
    }
}

}  // namespace
