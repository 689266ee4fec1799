/*
 * Immediate-mode drawing: each call paints straight into ImGui's foreground draw list with the
 * current overlay's font, and no widget is remembered between frames. Drawing calls made outside
 * the overlay's frame do nothing, and Button then returns false. Button takes its pointer state
 * from the overlay too.
 */
#include "engine/ui/Gui.h"

#include <imgui.h>

#include "engine/ui/Overlay.h"

namespace engine {

namespace {
// Uses the overlay without a null test, so callers must check Active() first.
UIPainter Painter() {
    Overlay* o = Overlay::Current();
    return UIPainter(ImGui::GetForegroundDrawList(), o->Font());
}
}  // namespace

bool Gui::Active() { return Overlay::Current() && Overlay::Current()->InFrame(); }

void Gui::Box(const Rect& r, const std::string& title, const GuiStyle& style) {
    Box(r, title, style, style.fontSize + 1.0f);
}

void Gui::Box(const Rect& r, const std::string& title, const GuiStyle& style, float titleFontSize) {
    if (!Active()) return;
    UIPainter p = Painter();
    p.FillRect(r, Color(0.08f, 0.09f, 0.12f, 0.78f), 4.0f);
    p.StrokeRect(r, Color(1.0f, 1.0f, 1.0f, 0.18f), 1.0f, 4.0f);
    if (!title.empty())
        p.Text({r.x + 8.0f, r.y + 4.0f, r.width - 16.0f, titleFontSize + 3.0f}, title, titleFontSize, style.color,
               TextAnchor::UpperLeft, true);
}

void Gui::Label(const Rect& r, const std::string& text, const GuiStyle& style) {
    if (!Active()) return;
    UIPainter p = Painter();
    // Text that overflows r is cut off at its edges. Each push needs its pop, or later drawing
    // would stay clipped.
    p.PushClip(r);
    p.Text(r, text, style.fontSize, style.color, style.alignment, style.bold, style.wordWrap);
    p.PopClip();
}

bool Gui::Button(const Rect& r, const std::string& text, const GuiStyle& style) {
    if (!Active()) return false;
    const Overlay& o = *Overlay::Current();
    const bool hot = o.PointerDown() && r.Contains(o.PointerTopLeft()) && r.Contains(o.PressPositionTopLeft());
    UIPainter p = Painter();
    p.FillRect(r, hot ? Color(0.35f, 0.45f, 0.65f, 0.95f) : Color(0.22f, 0.26f, 0.34f, 0.92f), 4.0f);
    p.StrokeRect(r, Color(1.0f, 1.0f, 1.0f, 0.3f), 1.0f, 4.0f);
    p.Text(r, text, style.fontSize, style.color, TextAnchor::MiddleCenter, style.bold);
    // Press and release must both lie inside r, which stands in for stored button state: pressing
    // here and letting go elsewhere returns false, as does the reverse.
    return o.PointerReleasedThisFrame() && r.Contains(o.PointerTopLeft()) && r.Contains(o.PressPositionTopLeft());
}

void Gui::DrawRect(const Rect& r, const Color& color) {
    if (!Active()) return;
    Painter().FillRect(r, color);
}

void Gui::DrawTexture(const Rect& r, const Texture& texture, const Color& tint) {
    if (!Active()) return;
    Painter().Image(r, &texture, tint);
}

Vector2 Gui::CalcSize(const std::string& text, float fontSize) {
    // Needs a font but no open frame, so layout can be measured early; the painter gets no draw
    // list because it only measures.
    if (!Overlay::Current() || !Overlay::Current()->Font()) return {};
    return UIPainter(nullptr, Overlay::Current()->Font()).MeasureText(text, fontSize);
}

}  // namespace engine
