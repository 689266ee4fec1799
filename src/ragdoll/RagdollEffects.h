#pragma once
// Effects the ragdoll and its parts share on death and part breaks: a camera shake
// scaled by the camera's distance, the death material on a set of renderers, and a
// one-shot sound picked from an entry.
#include <memory>
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine
struct RagdollSettings;
struct SeArrayEntry;

class RagdollEffects {
public:
    /// Shakes the current camera (when the registry has one and it carries a shaker) for
    /// duration s with magnitude scaled by the settings' distance curve at the camera's
    /// distance from position.
    static void ShakeCurrentCamera(const RagdollSettings& settings, const engine::Vector3& position, float duration,
                                   float magnitude);
    /// Gives every renderer on root and its descendants (inactive ones included when
    /// includeInactive; active ones only otherwise) a material list of its own slot count,
    /// every slot material.
    static void PaintRenderers(engine::GameObject& root, const std::shared_ptr<const engine::Material>& material,
                               bool includeInactive);
    /// Plays one clip of the entry picked uniformly at random once at position with the
    /// entry's volume; nothing when the entry is off, empty or the picked slot is empty.
    static void PlayOneShot(const SeArrayEntry& entry, const engine::Vector3& position);
};
