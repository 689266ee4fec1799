/*
 * Draws the box at construction, then labels one by one, with _y as the running top of the next
 * line.
 */
#include "engine/ui/DebugPanel.h"

#include <algorithm>

#include "engine/ui/Gui.h"

namespace engine {

// With box.y 10 and fontSize 12 the first line starts at 10 + 12 + 1 + 10 = 33.
DebugPanel::DebugPanel(const Rect& box, const std::string& title, float fontSize, float lineHeight, float indent)
    : _box(box),
      _fontSize(std::max(8.0f, fontSize)),
      _lineHeight(std::max(lineHeight, std::max(8.0f, fontSize))),
      _indent(indent),
      _y(box.y + std::max(8.0f, fontSize) + 1.0f + 10.0f) {
    GuiStyle s;
    s.fontSize = _fontSize;
    Gui::Box(box, title, s);
}

void DebugPanel::Line(const std::string& text, const Color& color, bool bold) {
    GuiStyle s;
    s.fontSize = _fontSize;
    s.color = color;
    s.bold = bold;
    Gui::Label({_box.x + _indent, _y, std::max(0.0f, _box.width - 2.0f * _indent), _lineHeight}, text, s);
    _y += _lineHeight;
}

}  // namespace engine
