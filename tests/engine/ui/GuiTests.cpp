// The immediate-mode overlay without a GPU: buttons, panels and the font.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Screen.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Overlay.h"

using namespace engine;

namespace {

TEST(GuiTest, DoesNothingOutsideAnOverlayFrame) {
    EXPECT_FALSE(Gui::Active());
    EXPECT_FALSE(Gui::Button({0, 0, 100, 100}, "x"));
    Gui::Box({0, 0, 10, 10}, "nothing happens");
    DebugPanel p({0, 0, 10, 10}, "t", 4, 2);
    EXPECT_FLOAT_EQ(p.FontSize(), 8.0f);   // raised to the minimum
    EXPECT_FLOAT_EQ(p.LineHeight(), 8.0f);
}

TEST(DebugPanelTest, TheScaledTitleIsTheNearestWholeNumberToATenthMoreHalvesToEven) {
    const struct {
        float font, title;
    } cases[] = {{8, 9}, {9, 10}, {10, 11}, {14, 15}, {15, 16}, {16, 18}, {20, 22}, {25, 28}, {35, 38}};
    // 15, 25 and 35 give halves (16.5, 27.5, 38.5): they go to the even neighbour.
    for (const auto& c : cases) EXPECT_EQ(DebugPanel::ScaledTitleSize(c.font), c.title) << "font " << c.font;
}

TEST(DebugPanelTest, TitleSizeAndFirstLine) {
    // The default title is one point larger than the font; the first line sits below it.
    const DebugPanel plain({10, 10, 300, 200}, "t", 15, 22);
    EXPECT_FLOAT_EQ(plain.TitleFontSize(), 16.0f);
    EXPECT_FLOAT_EQ(plain.NextY(), 10.0f + 15.0f + 11.0f);
    // The boards' layout: the scaled title, the first line title size + 20 from the screen's top.
    const float title = DebugPanel::ScaledTitleSize(15);
    DebugPanel board({10, 10, 270, 200}, "t", 15, 22.5f, 10.0f, title);
    board.SetLineScreenY(title + 20.0f);
    EXPECT_FLOAT_EQ(board.TitleFontSize(), 16.0f);
    EXPECT_FLOAT_EQ(board.NextY(), 36.0f);
    board.Line("a");
    EXPECT_FLOAT_EQ(board.NextY(), 58.5f);
}

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        ASSERT_TRUE(overlay.Init());
    }
    // One overlay frame with the pointer at top-left pixel p.
    bool Frame(Vector2 topLeft, bool down) {
        overlay.SetPointer({topLeft.x, static_cast<float>(Screen::Height()) - topLeft.y}, down);
        overlay.BeginFrame(1.0f / 60.0f);
        const bool clicked = Gui::Button({100, 100, 200, 60}, "押す");
        overlay.EndFrame(nullptr);
        return clicked;
    }
    Overlay overlay;
};

TEST_F(OverlayTest, ButtonClicksOnReleaseInsideAfterPressInside) {
    EXPECT_FALSE(Frame({150, 120}, true));
    EXPECT_TRUE(Frame({160, 130}, false));
    // Pressed outside, released inside: no click; pressed inside, released outside: none.
    EXPECT_FALSE(Frame({10, 10}, true));
    EXPECT_FALSE(Frame({150, 120}, false));
    EXPECT_FALSE(Frame({150, 120}, true));
    EXPECT_FALSE(Frame({400, 600}, false));
}

TEST_F(OverlayTest, JapaneseFontIsUsedWhenInstalled) {
    const bool installed = std::filesystem::exists("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    EXPECT_EQ(overlay.HasJapaneseFont(), installed) << overlay.FontPath();
    overlay.BeginFrame(0.016f);
    // Kana and kanji measure as real glyphs, not as the '?' fallback.
    const float jp = Gui::CalcSize("接地", 20).x;
    const float q = Gui::CalcSize("??", 20).x;
    if (installed) {
        EXPECT_GT(jp, q * 1.5f);
    }
    overlay.EndFrame(nullptr);
    EXPECT_EQ(Overlay::Current(), &overlay);
}

// Start-up builds no font: a run with nothing to draw runs its frames on ImGui's small
// font; the full font is built once something asks for it, outside a frame.
TEST(OverlayLazyFontTest, TheFontIsBuiltWhenTextIsFirstNeeded) {
    Screen::Reset();
    Overlay o;
    ASSERT_TRUE(o.Init());
    EXPECT_FALSE(o.FontBuilt());
    // Frames of an overlay that draws nothing draw text on the small stand-in.
    for (int i = 0; i < 3; ++i) {
        o.BeginFrame(1.0f / 60.0f);
        Gui::Label({10, 10, 200, 40}, "LocalAds banner");
        EXPECT_TRUE(o.RequireFont());  // a font is there, but a frame keeps the one it began with
        o.EndFrame(nullptr);
        EXPECT_FALSE(o.FontBuilt());
    }
    // Asked for between frames: built at once.
    EXPECT_TRUE(o.RequireFont());
    EXPECT_TRUE(o.FontBuilt());
    Overlay other;
    ASSERT_TRUE(other.Init());
    EXPECT_NE(other.Font(), nullptr);  // outside a frame: built at once
    EXPECT_TRUE(other.FontBuilt());
}

TEST(OverlayFallbackTest, MissingFontFileFallsBackWithAWarning) {
    Overlay o;
    OverlayOptions opts;
    opts.fontPath = "/nonexistent/font.ttc";
    ASSERT_TRUE(o.Init(opts));
    EXPECT_FALSE(o.HasJapaneseFont());
    EXPECT_NE(o.Font(), nullptr);
}

}  // namespace
