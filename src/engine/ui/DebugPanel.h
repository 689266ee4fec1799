#pragma once
// The one look of every debug panel: a box with a bold title and one text line per
// value, at a given font size and line height, green for conditions that are met, red
// for warnings. Drawn through Gui, so only inside the overlay's frame.
//
//   DebugPanel panel({10, 10, 360, lineHeight * 6 + 20}, "Camera Debug", fontSize, lineHeight);
//   panel.Line("State: Gameplay");
//   panel.Line("Grounded: True", DebugPanel::Condition(grounded));
//
// The boards' input panels and the pose driver's panel size their title by the font
// (ScaledTitleSize) and start their lines below it:
//
//   const float title = DebugPanel::ScaledTitleSize(f);
//   DebugPanel panel(box, "PoseDriver Debug", f, 1.5f * f, 10.0f, title);
//   panel.SetLineScreenY(title + 20.0f);
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"

namespace engine {

class DebugPanel {
public:
    static constexpr Color Green{0.4f, 1.0f, 0.4f, 1.0f};
    static constexpr Color Red{1.0f, 0.4f, 0.4f, 1.0f};
    static constexpr Color White{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Color Yellow{1.0f, 0.92f, 0.3f, 1.0f};
    static constexpr Color Cyan{0.4f, 0.95f, 1.0f, 1.0f};
    static constexpr Color Grey{0.65f, 0.65f, 0.65f, 1.0f};
    /// Green when met, red otherwise.
    static Color Condition(bool met) { return met ? Green : Red; }
    /// A title size that grows with the font: the nearest whole number to 1.1 x fontSize,
    /// halves to the even one (15 gives 16, 14 gives 15, 8 gives 9).
    static float ScaledTitleSize(float fontSize);

    /// Draws the box (screen pixels from the top-left) and its title, in bold at
    /// titleFontSize (0: one point larger than the font); lines start below the title,
    /// indent pixels in from the left edge. Sizes below 8 are raised to 8, and the line
    /// height to at least the font size.
    DebugPanel(const Rect& box, const std::string& title, float fontSize, float lineHeight, float indent = 10.0f,
               float titleFontSize = 0.0f);

    /// The next line of text.
    void Line(const std::string& text, const Color& color = White, bool bold = false);
    /// The next line made of pieces side by side, each in its own colour.
    void Pieces(const std::vector<std::pair<std::string, Color>>& pieces, bool bold = false);
    /// Leaves lines empty.
    void Skip(int lines = 1) { _y += _lineHeight * static_cast<float>(lines); }
    /// Moves the next line to y pixels below the box's top.
    void SetLineY(float y) { _y = _box.y + y; }
    /// Moves the next line to y pixels below the top of the screen.
    void SetLineScreenY(float y) { _y = y; }
    float FontSize() const { return _fontSize; }
    float TitleFontSize() const { return _titleFontSize; }
    float LineHeight() const { return _lineHeight; }
    /// Top of the next line (screen pixels from the top).
    float NextY() const { return _y; }

private:
    Rect _box;
    float _fontSize;
    float _titleFontSize;
    float _lineHeight;
    float _indent;
    float _y;
};

}  // namespace engine
