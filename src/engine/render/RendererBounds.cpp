/*
 * Folds the boxes of the mesh renderers, trails and particle systems in an object's tree into one
 * optional world box.
 */
#include "engine/render/RendererBounds.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

std::optional<Bounds> RendererBounds::Under(const GameObject& root, bool includeInactive, float now) {
    std::optional<Bounds> box;
    // The first real box is copied rather than merged into a default one, which would pull the
    // world origin into the union.
    auto add = [&box](const std::optional<Bounds>& b) {
        if (!b) return;
        if (box) box->Encapsulate(*b);
        else box = b;
    };
    for (const MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(includeInactive)) add(r->WorldBounds());
    for (const TrailRenderer* t : root.GetComponentsInChildren<TrailRenderer>(includeInactive)) add(t->WorldBounds(now));
    for (const ParticleSystem* p : root.GetComponentsInChildren<ParticleSystem>(includeInactive)) add(p->WorldBounds());
    return box;
}

}  // namespace engine
