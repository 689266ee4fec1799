#include "engine/ui/Image.h"

#include "engine/assets/FieldCodec.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIPainter.h"

namespace engine {

void Image::Paint(UIPainter& painter, const Rect& r, float alpha, float scale) const {
    Color c = DrawColor();
    c.a *= alpha;
    if (!sprite) {
        painter.FillRect(r, c, cornerRadius * scale);
        return;
    }
    Rect dst = r;
    if (preserveAspect && sprite->Height() > 0 && r.height > 0.0f) {
        const float aspect = static_cast<float>(sprite->Width()) / static_cast<float>(sprite->Height());
        if (r.width / r.height > aspect) {
            dst.width = r.height * aspect;
            dst.x = r.x + (r.width - dst.width) * 0.5f;
        } else {
            dst.height = r.width / aspect;
            dst.y = r.y + (r.height - dst.height) * 0.5f;
        }
    }
    painter.Image(dst, sprite.get(), c);
}

}  // namespace engine

using engine::Image;
using engine::Color;
ENGINE_REGISTER_COMPONENT(Image) {
    t.Field<Color>("color", &Image::color);
    t.Field<bool>("raycastTarget", &Image::raycastTarget);
    t.Field("preserveAspect", &Image::preserveAspect);
    t.Field("cornerRadius", &Image::cornerRadius);
}
