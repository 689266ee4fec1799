#pragma once
// A rectangle of colour, or of a sprite tinted by the colour.
#include <memory>

#include "engine/assets/FieldCodec.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Texture2D;

class Image : public Graphic {
public:
    ENGINE_COMPONENT(Image)

    std::shared_ptr<const Texture2D> sprite;  ///< null: a plain rectangle
    bool preserveAspect = false;        ///< fit the sprite inside the rect without stretching
    float cornerRadius = 0.0f;          ///< canvas units (plain rectangles only)

    void Paint(UIPainter& painter, const Rect& r, float alpha, float scale) const override;
};

/// Sprite fields in templates: a packaged image by name (a .png), loaded when read; null.
template <>
struct FieldCodec<std::shared_ptr<const Texture2D>> {
    static std::string Name() { return "image"; }
    static void Read(const nlohmann::json& j, std::shared_ptr<const Texture2D>& out, ReadContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<const Texture2D>& v);
};

}  // namespace engine
