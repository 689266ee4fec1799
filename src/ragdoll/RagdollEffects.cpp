/*
 * Static helpers, holding no state between calls, that make a death or a broken joint seen and
 * heard. Ragdoll calls them on the death path and RagdollPart when a joint breaks. Shake and sound
 * quietly do nothing when a piece they need is absent, while painting expects its caller to have
 * checked the material.
 */
#include "ragdoll/RagdollEffects.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "common/CameraManager.h"
#include "common/CameraShaker.h"
#include "ragdoll/RagdollSettings.h"
#include "ragdoll/SoundSettings.h"

void RagdollEffects::ShakeCurrentCamera(const RagdollSettings& settings, const engine::Vector3& position,
                                        float duration, float magnitude) {
    CameraManager* manager = CameraManager::Instance();
    if (!manager) return;
    engine::Camera* camera = manager->Current();
    if (!camera) return;
    auto* shaker = camera->GetComponent<CameraShaker>();
    if (!shaker) return;
    const float distance = engine::Vector3::Distance(camera->transform()->Position(), position);
    // Only the strength depends on distance: a curve value of 0.5 turns magnitude 2 into 1, and
    // duration passes through unchanged.
    shaker->Shake(duration, settings.cameraShakeDistanceCurve.Evaluate(distance) * magnitude);
}

void RagdollEffects::PaintRenderers(engine::GameObject& root, const std::shared_ptr<const engine::Material>& material,
                                    bool includeInactive) {
    // A new list per renderer: the materials themselves are shared with other bodies.
    const std::shared_ptr<const engine::Material>& paint = material;
    for (engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>(includeInactive)) {
        // A part break passes true and so paints disabled renderers too; death passes false and
        // leaves them alone.
        if (!includeInactive && !r->Enabled()) continue;
        // Keeping the slot count covers the whole mesh: three slots get three entries.
        const size_t slots = r->SharedMaterials().size();
        r->SetSharedMaterials(std::vector<std::shared_ptr<const engine::Material>>(slots, paint));
    }
    for (engine::TrailRenderer* r : root.GetComponentsInChildren<engine::TrailRenderer>(includeInactive)) {
        if (!includeInactive && !r->Enabled()) continue;
        if (r->material) r->material = paint;  // a trail has one slot when it has a material
    }
}

void RagdollEffects::PlayOneShot(const SeArrayEntry& entry, const engine::Vector3& position) {
    if (!entry.enabled || entry.clips.empty()) return;
    // The index is used unchecked, so the upper bound must be exclusive: three clips give 0 to 2.
    const int index = engine::Random::Range(0, static_cast<int>(entry.clips.size()));
    const std::shared_ptr<engine::AudioClip>& clip = entry.clips[static_cast<size_t>(index)];
    // No second draw: one empty slot among four means silence about a quarter of the time.
    if (!clip) return;
    engine::AudioSource::PlayClipAtPoint(clip, position, entry.volume);
}
