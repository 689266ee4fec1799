#pragma once
// The rider's body as a whole: sits on the root object of the bones and owns the one
// death latch. Death is a latch, never a message: once IsDead reads true it stays true
// for the life of the body, and the first cause stands. Detection (impacts, contacts,
// part breaks) arms deathDetectionDelay seconds after the first frame and is disarmed
// when the level is cleared; callers such as kill zones kill whatever the arming.
//
// On death the character joints are destroyed and the parts thrown by an explosion
// impulse, a spark effect is spawned, the current camera shakes (scaled by distance),
// the body is painted with the death material and the death sound plays at the part.
#include <memory>
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "ragdoll/IRagdoll.h"
#include "ragdoll/RagdollSettings.h"

class RagdollPart;

class Ragdoll : public engine::Behaviour, public IRagdoll {
public:
    ENGINE_COMPONENT(Ragdoll)

    std::shared_ptr<const RagdollSettings> ragdollSettings;  ///< shared settings; may be null
    float deathDetectionDelay = 1.0f;  ///< s of game time from the first frame until detection arms

    /// The death latch.
    bool IsDead() const override { return _isDead; }
    /// The latched death came from the kill ground.
    bool IsDeadByKillGround() const { return _isDeadByKillGround; }
    /// Impact, contact and break detection armed.
    bool IsDeathDetectionActive() const override { return _isDeathDetectionActive; }
    /// Cause of the latched death (Unknown while alive).
    DeathCause LastDeathCause() const { return _lastDeathCause; }
    /// Name of the part the latched death came through ("Head"); empty while alive or
    /// when no part was given.
    const std::string& LastDeathPartName() const { return _lastDeathPartName; }
    /// For deaths by a contact (impact, touch): what the part touched, as its
    /// RagdollPart::LastContactPath; empty otherwise.
    const std::string& LastDeathContactPath() const { return _lastDeathContactPath; }
    /// The settings asset; may be null.
    const RagdollSettings* Settings() const { return ragdollSettings.get(); }

    /// Source of the ground-landing suppression, or null (reads as null once a component
    /// provider is destroyed).
    IGroundStateProvider* GroundStateProvider() const override;
    /// Sets the landing-suppression source; null clears it.
    void SetGroundStateProvider(IGroundStateProvider* provider);

    /// Disarms detection (level cleared) and raises every live character joint's break
    /// limits to the goal values, so a fast finish does not tear the body apart.
    void DeactivateDeathDetection();
    /// Kills with cause KillGround and marks the death as by the kill ground. part may be null.
    void OnDeathByKillGround(RagdollPart* part);
    /// Kills with cause; a no-op once dead. part is where the effects play; may be null
    /// (then the ragdoll's own position is used).
    void OnDeath(RagdollPart* part, DeathCause cause) override;

    /// Arms detection after deathDetectionDelay (the delayed call "ActivateDeathDetection").
    void Start() override;

private:
    void ActivateDeathDetection();
    /// The single death path.
    void OnDeathInternal(RagdollPart* part, bool isKillGround, DeathCause cause);
    /// Destroys the character joints and throws every body away from origin (world).
    void ExplodeParts(const engine::Vector3& origin);

    bool _isDead = false;
    bool _isDeadByKillGround = false;
    bool _isDeathDetectionActive = false;
    DeathCause _lastDeathCause = DeathCause::Unknown;
    std::string _lastDeathPartName;
    std::string _lastDeathContactPath;
    IGroundStateProvider* _groundStateProvider = nullptr;
    engine::Ref<engine::Object> _groundStateOwner;  // set when the provider is a scene object
    bool _groundStateIsObject = false;
};
