#pragma once
// Immediate-mode drawing for debug overlays, valid between the overlay's BeginFrame and
// EndFrame (elsewhere, and without an overlay, calls do nothing and buttons return
// false). Rectangles are screen pixels from the top-left corner, as the debug panel
// layouts are written: Gui::Box({10, 10, 300, 120}, "Camera Debug").
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/ui/UIPainter.h"

namespace engine {

class Texture;

struct GuiStyle {
    float fontSize = 14.0f;               ///< pixels
    Color color = Color::White();
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
};

class Gui {
public:
    /// A translucent dark box with its title in bold at the top, one point larger than
    /// style.fontSize.
    static void Box(const Rect& r, const std::string& title, const GuiStyle& style = {});
    /// The same box with its title in bold at titleFontSize (and style.color).
    static void Box(const Rect& r, const std::string& title, const GuiStyle& style, float titleFontSize);
    /// Text in r.
    static void Label(const Rect& r, const std::string& text, const GuiStyle& style = {});
    /// A button: true on the frame a press that began inside r is released inside r.
    static bool Button(const Rect& r, const std::string& text, const GuiStyle& style = {});
    /// A filled rectangle.
    static void DrawRect(const Rect& r, const Color& color);
    /// A texture stretched over r (a plain rectangle when it cannot be shown).
    static void DrawTexture(const Rect& r, const Texture& texture, const Color& tint = Color::White());
    /// Size of text at fontSize, unwrapped (zero without an overlay).
    static Vector2 CalcSize(const std::string& text, float fontSize);
    /// Whether drawing is possible now.
    static bool Active();
};

}  // namespace engine
