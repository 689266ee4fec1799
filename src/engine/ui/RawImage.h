#pragma once
// Shows any texture as it is (a camera's RenderTexture, typically), tinted by the colour.
#include <memory>

#include "engine/assets/Reflect.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Texture;

class RawImage : public Graphic {
public:
    ENGINE_COMPONENT(RawImage)

    std::shared_ptr<Texture> texture;   ///< null: a plain rectangle of the colour
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};  ///< part of the texture shown

    void Paint(UIPainter& painter, const Rect& r, float alpha, float scale) const override;
};

}  // namespace engine
