/*
 * Draws a panel top-down as its methods are called: the constructor paints the box at once, and a
 * cursor, _y, then moves down one line height per text line. No text is stored, so the call order
 * is the screen order.
 */
#include "engine/ui/DebugPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Gui.h"

namespace engine {

float DebugPanel::ScaledTitleSize(float fontSize) {
    // nearbyint rounds in the default mode, to nearest with halves to even.
    return std::nearbyint(1.1f * fontSize);
}

// _y allows for the default title only, so a larger titleFontSize needs SetLineScreenY or SetLineY
// afterwards. With fontSize 6 the font becomes 8, the default title 9, and the first line starts
// 19 pixels below the box's top.
DebugPanel::DebugPanel(const Rect& box, const std::string& title, float fontSize, float lineHeight, float indent,
                       float titleFontSize)
    : _box(box),
      _fontSize(std::max(8.0f, fontSize)),
      _titleFontSize(titleFontSize > 0.0f ? titleFontSize : std::max(8.0f, fontSize) + 1.0f),
      _lineHeight(std::max(lineHeight, std::max(8.0f, fontSize))),
      _indent(indent),
      _y(box.y + std::max(8.0f, fontSize) + 1.0f + 10.0f) {
    GuiStyle s;
    s.fontSize = _fontSize;
    Gui::Box(box, title, s, _titleFontSize);
}

void DebugPanel::Line(const std::string& text, const Color& color, bool bold) {
    GuiStyle s;
    s.fontSize = _fontSize;
    s.color = color;
    s.bold = bold;
    Gui::Label({_box.x + _indent, _y, std::max(0.0f, _box.width - 2.0f * _indent), _lineHeight}, text, s);
    _y += _lineHeight;
}

void DebugPanel::Pieces(const std::vector<std::pair<std::string, Color>>& pieces, bool bold) {
    GuiStyle s;
    s.fontSize = _fontSize;
    s.bold = bold;
    const float right = _box.x + _box.width - _indent;
    float x = _box.x + _indent;
    for (const auto& [text, color] : pieces) {
        s.color = color;
        // The width left shrinks to 0 at the right margin, never below it.
        Gui::Label({x, _y, std::max(0.0f, right - x), _lineHeight}, text, s);
        x += Gui::CalcSize(text, _fontSize).x;
    }
    _y += _lineHeight;
}

}  // namespace engine
