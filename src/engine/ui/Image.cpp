/*
 * Paints a flat or sprite-filled rectangle and converts sprite fields to and from JSON. Reading
 * turns a name into a loaded texture and stores that name on it; writing gives the stored name
 * back, so a sprite survives a round trip.
 */
#include "engine/ui/Image.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/Resources.h"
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
    // The height checks keep both divisions below from dividing by zero.
    if (preserveAspect && sprite->Height() > 0 && r.height > 0.0f) {
        const float aspect = static_cast<float>(sprite->Width()) / static_cast<float>(sprite->Height());
        // A 200x100 sprite has aspect 2. In a 400x100 rect (ratio 4) the width becomes 200, moved
        // in by 100; in a 100x100 rect the height becomes 50, moved in by 25.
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

void FieldCodec<std::shared_ptr<const Texture2D>>::Read(const nlohmann::json& j, std::shared_ptr<const Texture2D>& out,
                                                          ReadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) ctx.WrongType("an image name", j);
    const std::string name = j.get<std::string>();
    const auto path = Resources::FindPath(name, {".png"});
    if (!path) ctx.Fail("no image '" + name + "' (looked for " + name + ".png in " + Resources::SearchedRootsText() + ")");
    std::string error;
    auto tex = Texture2D::Load(path->string(), &error);
    if (!tex) ctx.Fail(error);
    // Write emits this name, not the path.
    tex->SetName(name);
    out = std::move(tex);
}

nlohmann::json FieldCodec<std::shared_ptr<const Texture2D>>::Write(const std::shared_ptr<const Texture2D>& v) {
    return v ? nlohmann::json(v->Name()) : nlohmann::json();
}

}  // namespace engine

using engine::Image;
using engine::Color;
ENGINE_REGISTER_COMPONENT(Image) {
    // color and raycastTarget are inherited members, and their field types are spelled out.
    t.Field<Color>("color", &Image::color);
    t.Field<bool>("raycastTarget", &Image::raycastTarget);
    t.Field("sprite", &Image::sprite);
    t.Field("preserveAspect", &Image::preserveAspect);
    t.Field("cornerRadius", &Image::cornerRadius);
}
