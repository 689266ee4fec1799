#pragma once
// One spray point of a curve effect: a small trigger sphere near the board's edge that
// knows whether it touches ground, with the particle system that sprays from it. The
// rider's spray driver decides when it sprays; the point only starts and stops its
// particles, once per change.
//
// Hooks: Awake (finds its sphere and its particles), trigger enter/stay/exit (ground
// tracking).
#include <cstdint>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Vector3.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
}

class CurveEffectPoint : public engine::Behaviour {
public:
    ENGINE_COMPONENT(CurveEffectPoint)

    int32_t groundLayer = 0;                          ///< layers whose colliders count as ground (the driver sets it)
    int32_t groundContactCount = 0;                   ///< ground colliders now inside the sphere
    engine::Ref<engine::ParticleSystem> effectParticle;  ///< the spray; found at creation, may be null

    /// Some ground collider is inside the sphere.
    bool IsGrounded() const { return groundContactCount > 0; }
    /// The spray was started and not stopped since.
    bool IsPlaying() const { return isPlaying; }
    void SetGroundLayer(int32_t mask) { groundLayer = mask; }
    /// Starts the particle system unless it already plays; IsPlaying reads true after
    /// (also for a point without particles).
    void PlayEffect();
    /// Stops the particle system if it plays (the particles in the air live on);
    /// IsPlaying reads false after.
    void StopEffect();
    /// Bit (layer mod 32) of groundLayer is set.
    bool IsGroundLayer(int layer) const;

    /// A spray driver's points: the active CurveEffectPoints on owner's object and below,
    /// each handed groundLayer. With none, logs warning against owner.
    static std::vector<engine::Ref<CurveEffectPoint>> CollectUnder(const engine::Component& owner, int32_t groundLayer,
                                                                   const char* warning);
    /// One frame of a spray driver, in the points' order: a point sprays (PlayEffect)
    /// when shouldPlay, it touches ground and it lies on the outer side of the turn,
    /// measured from centre along right (CurveEffectRules::IsOuterSide with steer);
    /// every other point stops (StopEffect). Destroyed points are skipped. True when any
    /// point sprays.
    static bool DriveSprays(const std::vector<engine::Ref<CurveEffectPoint>>& points, const engine::Vector3& centre,
                            const engine::Vector3& right, bool shouldPlay, float steer);

    /// Takes the sphere on this object (switched on) and the first particle system on
    /// this object or below; warns about either missing.
    void Awake() override;
    /// A ground collider came in: one more contact. Logs every entry.
    void OnTriggerEnter(engine::Collider* other) override;
    /// Makes up for a missed entry: a ground collider inside while the count is 0 counts one.
    void OnTriggerStay(engine::Collider* other) override;
    /// A ground collider left: one fewer, never below zero.
    void OnTriggerExit(engine::Collider* other) override;
    /// A switched-off point forgets the ground it touched: its sphere leaves the world
    /// without exit reports of its own, so the count would stay up after it comes back.
    void OnDisable() override;

private:
    bool isPlaying = false;
};
