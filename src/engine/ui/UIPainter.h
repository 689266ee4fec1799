#pragma once
// Draws UI shapes, images and text into an overlay draw list, in screen pixels with the
// origin at the top-left (the overlay's own coordinates). Canvases and the immediate-
// mode Gui both paint through it. Needs the overlay's frame to be open.
#include <string>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Color.h"
#include "engine/core/Rect.h"

struct ImDrawList;
struct ImFont;

namespace engine {

class Texture;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
ENGINE_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter,
            LowerRight)

class UIPainter {
public:
    UIPainter(ImDrawList* list, ImFont* font) : _list(list), _font(font) {}

    /// A filled rectangle (rounding in pixels).
    void FillRect(const Rect& r, const Color& color, float rounding = 0.0f);
    void StrokeRect(const Rect& r, const Color& color, float thickness = 1.0f, float rounding = 0.0f);
    /// A texture stretched over r; uv is the part of the texture shown (0..1, rows from
    /// the top). Falls back to a plain rectangle of tint when the texture cannot be shown.
    void Image(const Rect& r, const Texture* texture, const Color& tint, const Rect& uv = {0, 0, 1, 1});
    /// Text laid out in r: alignment within r, wrapped at r's width when wrap, bold by
    /// drawing twice one pixel apart. Lines are size * lineSpacing apart.
    void Text(const Rect& r, const std::string& text, float size, const Color& color,
              TextAnchor alignment = TextAnchor::UpperLeft, bool bold = false, bool wrap = false, float lineSpacing = 1.0f);
    /// Width and height the text takes unwrapped at size.
    Vector2 MeasureText(const std::string& text, float size) const;
    /// Clips following drawing to r until PopClip.
    void PushClip(const Rect& r);
    void PopClip();

private:
    ImDrawList* _list;
    ImFont* _font;
};

}  // namespace engine
