#pragma once
// The world-space box around everything that draws under an object: its mesh renderers,
// trail ribbons and particles, as they are drawn now. Framing a camera on an object
// takes this box.
#include <optional>

#include "engine/render/Mesh.h"

namespace engine {

class GameObject;

class RendererBounds {
public:
    /// The union of the bounds of every mesh renderer, trail and particle system on root
    /// and below it (inactive ones too when includeInactive); trails age by the game time
    /// now. None when nothing there draws: no mesh renderer, and no trail or particle
    /// system with something to show.
    static std::optional<Bounds> Under(const GameObject& root, bool includeInactive, float now);
};

}  // namespace engine
