#include "ragdoll/Ragdoll.h"

#include "engine/assets/FieldCodec.h"

#include "engine/assets/Template.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/RunReport.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "ragdoll/IGroundStateProvider.h"
#include "ragdoll/RagdollEffects.h"
#include "ragdoll/RagdollPart.h"
#include "ragdoll/SoundSettings.h"

ENGINE_REGISTER_COMPONENT(Ragdoll) {
    t.Field("ragdollSettings", &Ragdoll::ragdollSettings);
    t.Field("deathDetectionDelay", &Ragdoll::deathDetectionDelay);
}

namespace {
// Break limits used at the goal when the body has no settings.
constexpr float kDefaultGoalBreakLimit = 100000.0f;
}  // namespace

IGroundStateProvider* Ragdoll::GroundStateProvider() const {
    // A provider that is a scene object may be destroyed before the ragdoll.
    if (_groundStateIsObject && !_groundStateOwner) return nullptr;
    return _groundStateProvider;
}

void Ragdoll::SetGroundStateProvider(IGroundStateProvider* provider) {
    _groundStateProvider = provider;
    auto* owner = dynamic_cast<engine::Object*>(provider);
    _groundStateOwner = owner;
    _groundStateIsObject = owner != nullptr;
}

void Ragdoll::Start() {
    // Nothing cancels the arming: a body disarmed at the goal before the delay is up is
    // armed again when the call runs.
    Invoke("ActivateDeathDetection", deathDetectionDelay, [this] { ActivateDeathDetection(); });
}

void Ragdoll::ActivateDeathDetection() { _isDeathDetectionActive = true; }

void Ragdoll::DeactivateDeathDetection() {
    _isDeathDetectionActive = false;
    const RagdollSettings* s = Settings();
    const float force = s ? s->goalJointBreakForce : kDefaultGoalBreakLimit;
    const float torque = s ? s->goalJointBreakTorque : kDefaultGoalBreakLimit;
    // Large but finite: infinite limits let the solver fling the body apart for an instant
    // when a fast rider is stopped at the goal.
    for (engine::CharacterJoint* joint : GetComponentsInChildren<engine::CharacterJoint>(false)) {
        if (joint->IsDestroyed()) continue;
        joint->SetBreakForce(force);
        joint->SetBreakTorque(torque);
    }
}

void Ragdoll::OnDeathByKillGround(RagdollPart* part) { OnDeathInternal(part, true, DeathCause::KillGround); }

void Ragdoll::OnDeath(RagdollPart* part, DeathCause cause) { OnDeathInternal(part, false, cause); }

void Ragdoll::OnDeathInternal(RagdollPart* part, bool isKillGround, DeathCause cause) {
    // 1-2. The first death and its cause stand.
    if (_isDead) return;
    _lastDeathCause = cause;
    _isDead = true;
    _isDeadByKillGround = isKillGround;
    _lastDeathPartName = part ? part->Name() : std::string();
    const bool byContact = cause == DeathCause::ImpulseDeathBone || cause == DeathCause::Contact;
    _lastDeathContactPath = part && byContact ? part->LastContactPath() : std::string();
    const engine::Vector3 where = part ? part->transform()->Position() : transform()->Position();
    engine::RunReport::Add("death", {{"cause", DeathCauseName(cause)},
                                     {"causeValue", static_cast<int>(cause)},
                                     {"bone", _lastDeathPartName},
                                     {"hit", _lastDeathContactPath},
                                     {"description", Describe(cause)},
                                     {"position", {where.x, where.y, where.z}}});

    const RagdollSettings* s = Settings();
    if (!s) return;  // the latch holds; every effect needs settings
    const engine::Vector3 at = part ? part->transform()->Position() : transform()->Position();

    // 3. Tear the body apart.
    if (s->ragdollExplosionEnabled) ExplodeParts(at);
    // 4. Sparks where it died. Placed beside the body (under the same parent, the level),
    // so that the next run's fresh level takes them away with the old one.
    if (s->ragdollDeathSparkEffectTemplate)
        engine::Instantiate(*s->ragdollDeathSparkEffectTemplate, at, engine::Quaternion::Identity(),
                            transform()->Parent());
    // 5. Shake the camera the player looks through.
    RagdollEffects::ShakeCurrentCamera(*s, at, s->cameraShakeDuration, s->cameraShakeMagnitude);
    // 6. Paint the dead body.
    if (s->ragdollDeathMaterial) RagdollEffects::PaintRenderers(*gameObject(), s->ragdollDeathMaterial, false);
    // 7. Death sound at the part.
    if (s->soundSettings) RagdollEffects::PlayOneShot(s->soundSettings->seRagdollBreak, at);
}

void Ragdoll::ExplodeParts(const engine::Vector3& origin) {
    // The body falls apart: character joints go, fixed joints (feet to board) stay until
    // the board connector releases them.
    for (engine::CharacterJoint* joint : GetComponentsInChildren<engine::CharacterJoint>(false))
        engine::GameObject::Destroy(joint);
    const RagdollSettings* s = Settings();
    if (!s) return;
    for (engine::Rigidbody* rb : GetComponentsInChildren<engine::Rigidbody>(false))
        rb->AddExplosionForce(s->ragdollExplosionForce, origin, s->ragdollExplosionRadius, s->ragdollExplosionUpward,
                              engine::ForceMode::Impulse);
}
