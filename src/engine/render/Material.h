#pragma once
// Surface look of a renderer's material slot: a base colour (display colour, 0..1, as
// picked in content), an emission added after lighting, and whether alpha blends.
// Materials are shared (std::shared_ptr): a renderer's material list points at them, so
// recolouring a dead body swaps the list rather than editing a shared material.
// Also a settings record ("Material" assets: {"color": [r, g, b, a], ...}).
#include <memory>
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/core/Color.h"

namespace engine {

class Material {
public:
    ENGINE_RECORD(Material)

    std::string name;
    Color color = Color::White();          ///< base colour; alpha is used when transparent
    Color emission = Color::Black();       ///< added light (rgb), unaffected by shadows
    bool transparent = false;              ///< blends by alpha and is drawn after opaque objects
    bool unlit = false;                    ///< shows its colour as it is (no light, no shadow)

    /// A new material of that colour.
    static std::shared_ptr<Material> Create(const Color& color, std::string name = {});
};

}  // namespace engine
