/*
 * Draws the element's texture over its whole rect, fading the tint by the alpha passed in.
 */
#include "engine/ui/RawImage.h"

#include "engine/assets/FieldCodec.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIPainter.h"

namespace engine {

void RawImage::Paint(UIPainter& painter, const Rect& r, float alpha, float) const {
    Color c = DrawColor();
    c.a *= alpha;
    painter.Image(r, texture.get(), c, uvRect);
}

}  // namespace engine

using engine::RawImage;
using engine::Color;
// texture and uvRect are not registered, so code assigns them.
ENGINE_REGISTER_COMPONENT(RawImage) {
    t.Field<Color>("color", &RawImage::color);
    t.Field<bool>("raycastTarget", &RawImage::raycastTarget);
}
