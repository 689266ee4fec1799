/*
 * Draws a label by handing its string and style to UIPainter::Text, which breaks the lines and
 * aligns them.
 */
#include "engine/ui/Text.h"

#include "engine/assets/FieldCodec.h"

namespace engine {

void Text::Paint(UIPainter& painter, const Rect& r, float alpha, float scale) const {
    Color c = DrawColor();
    c.a *= alpha;
    // fontSize 40 at scale 0.5 draws at 20 pixels; lineSpacing is a ratio and stays unscaled.
    painter.Text(r, text, fontSize * scale, c, alignment, bold, wrap, lineSpacing);
}

}  // namespace engine

using engine::Text;
using engine::Color;
ENGINE_REGISTER_COMPONENT(Text) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field<Color>("color", &Text::color);
    t.Field("alignment", &Text::alignment);
    t.Field("bold", &Text::bold);
    t.Field("wrap", &Text::wrap);
    t.Field("lineSpacing", &Text::lineSpacing);
    t.Field<bool>("raycastTarget", &Text::raycastTarget);
}
