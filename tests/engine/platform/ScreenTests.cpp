/*
 * Checks how Screen chooses between the window's size and a set resolution, and how it fits the
 * image into the window. Screen keeps static state, so the fixture resets it after each test, and
 * the table resets it for each row.
 */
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
    Screen::SetWindowSize(800, 1400);
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);
    EXPECT_TRUE(Screen::FullScreen());
    // The 800x1400 window was reported while 540x960 was in force; it must have been remembered,
    // since it applies as soon as the resolution is cleared.
    Screen::ClearResolution();
    EXPECT_EQ(Screen::Width(), 800);
}

TEST_F(ScreenTest, LetterboxedViewportAndPointerMapping) {
    struct Case {
        int sw, sh, ww, wh;
        RectInt viewport;
    };
    for (const Case& c : std::vector<Case>{{540, 960, 540, 960, {0, 0, 540, 960}},
                                           {540, 960, 1080, 1920, {0, 0, 1080, 1920}},
                                           {540, 960, 1000, 960, {230, 0, 540, 960}},   // bars left and right
                                           {540, 960, 540, 1200, {0, 120, 540, 960}}}) { // bars top and bottom
        Screen::Reset();
        Screen::SetResolution(c.sw, c.sh, false);
        Screen::SetWindowSize(c.ww, c.wh);
        // The image keeps its shape and is centred. For 1000x960 the height limits the scale to 1,
        // leaving (1000 - 540) / 2 = 230 on each side; for 540x1200 the width does, leaving (1200
        // - 960) / 2 = 120 above and below.
        EXPECT_EQ(Screen::ViewportInWindow(), c.viewport) << c.ww << "x" << c.wh;
        // The window point at the image's top-right corner is the screen's top-right.
        const Vector2 p = Screen::WindowToScreen({static_cast<float>(c.viewport.x + c.viewport.width),
                                                  static_cast<float>(c.viewport.y + c.viewport.height)});
        EXPECT_NEAR(p.x, c.sw, 1e-3f);
        EXPECT_NEAR(p.y, c.sh, 1e-3f);
    }
    // Relies on the last row still being set: window y 0 lies 120 below the image at scale 1.
    EXPECT_EQ(Screen::WindowToScreen({0, 0}), (Vector2{0, -120}));  // below the image: off screen
}

}  // namespace
