#include "ragdoll/RagdollPart.h"

#include "engine/assets/FieldCodec.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "ragdoll/IForceMultiplierProvider.h"
#include "ragdoll/IGroundStateProvider.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollEffects.h"
#include "ragdoll/RagdollNullObject.h"
#include "ragdoll/RagdollStabilizer.h"
#include "ragdoll/SoundSettings.h"

ENGINE_REGISTER_COMPONENT(RagdollPart) { t.Field("ragdollSettings", &RagdollPart::ragdollSettings); }

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool MaskHasLayer(uint32_t mask, int layer) {
    const int bit = ((layer % 32) + 32) % 32;
    return (mask >> bit) & 1u;
}

// Normal of the first contact point, or zero when the report has none.
engine::Vector3 FirstNormal(const engine::Collision& c) {
    return c.contacts.empty() ? engine::Vector3::Zero() : c.contacts.front().normal;
}

}  // namespace

// ---- names ----

bool RagdollPart::NameContainsAny(const std::string& name, const std::vector<std::string>& fragments,
                                  bool ignoreCase) {
    if (fragments.empty()) return false;
    const std::string haystack = ignoreCase ? Lower(name) : name;
    for (const std::string& f : fragments) {
        if (f.empty()) continue;  // an empty fragment would make every bone match
        if (haystack.find(ignoreCase ? Lower(f) : f) != std::string::npos) return true;
    }
    return false;
}

bool RagdollPart::IsDeathBone() const {
    return ragdollSettings && NameContainsAny(Name(), ragdollSettings->ragdollDeathBones, false);
}

bool RagdollPart::IsPartBreakDeathBone() const {
    return ragdollSettings && NameContainsAny(Name(), ragdollSettings->ragdollPartBreakDeathBones, false);
}

bool RagdollPart::IsArmBone() const {
    return ragdollSettings && NameContainsAny(Name(), ragdollSettings->ragdollArmPartBreakBones, true);
}

bool RagdollPart::IsArmBreakIgnoredLayer(int layer) const {
    return ragdollSettings && MaskHasLayer(ragdollSettings->ragdollArmPartBreakIgnoreLayerMask, layer);
}

// ---- impulse geometry ----

float RagdollPart::ImpulseAngleFromVerticalDeg(const engine::Vector3& impulse) {
    if (impulse.SqrMagnitude() < 1e-6f) return 90.0f;
    const engine::Vector3 n = impulse.Normalized();
    return std::acos(std::min(std::fabs(engine::Vector3::Dot(n, engine::Vector3::Up())), 1.0f)) * 57.29578f;
}

bool RagdollPart::IsVerticalImpulse(const engine::Vector3& impulse, float maxAngleDeg) {
    if (impulse.SqrMagnitude() < 1e-6f) return false;
    const float length = impulse.Magnitude();
    const engine::Vector3 n = length > 1e-5f ? impulse / length : engine::Vector3::Zero();
    return std::fabs(engine::Vector3::Dot(n, engine::Vector3::Up())) >= std::cos(maxAngleDeg * engine::Mathf::Deg2Rad);
}

// ---- set-up ----

IRagdoll* RagdollPart::Ragdoll() const {
    if (::Ragdoll* r = _ragdollComponent.Get()) return r;
    return RagdollNullObject::Instance();
}

void RagdollPart::Awake() { _ragdollComponent = GetComponentInParent<::Ragdoll>(true); }

// ---- contacts ----

float RagdollPart::GetForceMultiplier(const engine::Collision& collision) const {
    if (!collision.gameObject) return 1.0f;
    if (auto* provider = collision.gameObject->GetComponentInParent<IForceMultiplierProvider>(true))
        return provider->GetForceMultiplier();
    return 1.0f;
}

bool RagdollPart::IsGroundLanding(const engine::Collision& collision) const {
    if (!ragdollSettings || !ragdollSettings->groundLandingImpulseDeathSuppressionEnabled) return false;
    const IGroundStateProvider* ground = Ragdoll()->GroundStateProvider();
    if (!ground || !ground->WasGroundedWithin(ragdollSettings->groundLandingGroundedGraceSeconds)) return false;
    return IsVerticalImpulse(collision.impulse, ragdollSettings->groundLandingMaxAngleFromVertical);
}

void RagdollPart::OnCollisionEnter(const engine::Collision& collision) {
    // What was touched, for whoever tells the player how the run ended.
    _lastContactPath.clear();
    for (const engine::Transform* t = collision.gameObject ? collision.gameObject->transform() : nullptr; t;
         t = t->Parent()) {
        if (!_lastContactPath.empty()) _lastContactPath += '/';
        _lastContactPath += t->gameObject()->Name();
    }
    // 1. Without settings a part feels nothing.
    if (!ragdollSettings) return;
    const RagdollSettings& s = *ragdollSettings;
    IRagdoll* ragdoll = Ragdoll();

    // 2. What hit us and how hard.
    const float impulse = collision.impulse.Magnitude();
    const bool isDeathBone = IsDeathBone();
    const int otherLayer = collision.gameObject ? collision.gameObject->Layer() : 0;
    bool hasOverride = false;
    const float threshold = s.ResolveDeathImpulseThreshold(otherLayer, hasOverride);

    // 3. Reported for every death-bone contact, before any decision.
    if (isDeathBone && s.impulseDeathEnabled) OnDeathBoneImpact(this, impulse, threshold);

    // 4-6. Hard hits blow the part away (and tear arms off), also on a dead body.
    const float forceMultiplier = GetForceMultiplier(collision);
    const bool armBreak = IsArmBone() && !IsArmBreakIgnoredLayer(otherLayer);
    const float breakThreshold = armBreak ? s.ragdollArmPartBreakImpulseThreshold : s.ragdollPartBreakImpulseThreshold;
    if (impulse >= breakThreshold && ragdoll->IsDeathDetectionActive()) {
        if (armBreak) ForceBreakJoint();
        BlowAway(FirstNormal(collision), forceMultiplier);
    }

    // 7. Impact death, unless it was a landing (a layer override always kills).
    const bool lethalArmed = !ragdoll->IsDead() && ragdoll->IsDeathDetectionActive() && s.impulseDeathEnabled;
    if (impulse >= threshold && isDeathBone && lethalArmed) {
        if (hasOverride || !IsGroundLanding(collision))
            ragdoll->OnDeath(this, DeathCause::ImpulseDeathBone);
        else
            OnImpulseDeathSuppressed(this, impulse, ImpulseAngleFromVerticalDeg(collision.impulse));
    }

    // 8. Touching anything outside the own ragdoll kills. The board sits below the
    // ragdoll's root, so it never counts.
    if (!ragdoll->IsDead() && ragdoll->IsDeathDetectionActive() && s.contactDeathEnabled) {
        const ::Ragdoll* other = collision.gameObject ? collision.gameObject->GetComponentInParent<::Ragdoll>(true) : nullptr;
        if (other != _ragdollComponent.Get()) ragdoll->OnDeath(this, DeathCause::Contact);
    }

    // 9. The body lives on: tell the listeners how the contact was.
    if (!ragdoll->IsDead() && OnNonLethalCollision.HasSubscribers()) {
        const CollisionInfo info{impulse, collision.relativeVelocity.Magnitude(), otherLayer, FirstNormal(collision)};
        OnNonLethalCollision(this, info);
    }
}

void RagdollPart::ForceBreakJoint() {
    if (auto* joint = GetComponent<engine::CharacterJoint>()) joint->SetBreakForce(1.0f);
}

void RagdollPart::BlowAway(const engine::Vector3& normal, float forceMultiplier) {
    if (!ragdollSettings) return;
    if (auto* rb = GetComponent<engine::Rigidbody>())
        rb->AddForce(-normal * ragdollSettings->ragdollPartBreakForce * forceMultiplier, engine::ForceMode::Impulse);
}

// ---- joint breaks ----

void RagdollPart::OnJointBreak(float /*breakForce*/) {
    // 1-2. Tell the listeners, then let the limb go.
    OnPartBroken(this);
    OnPartDetachedPhysics();

    // 3. Losing a vital part kills.
    IRagdoll* ragdoll = Ragdoll();
    if (ragdollSettings && ragdollSettings->partBreakDeathEnabled && !ragdoll->IsDead() &&
        ragdoll->IsDeathDetectionActive() && IsPartBreakDeathBone())
        ragdoll->OnDeath(this, DeathCause::PartBreak);

    // 4. Recolour, shake and sound only with a death material configured.
    if (!ragdollSettings || !ragdollSettings->ragdollDeathMaterial || !_ragdollComponent) return;
    const RagdollSettings& s = *ragdollSettings;
    // 5. The limb's own renderers: the broken part and everything below it.
    RagdollEffects::PaintRenderers(*gameObject(), s.ragdollDeathMaterial, true);
    // 6-7.
    const engine::Vector3 at = transform()->Position();
    RagdollEffects::ShakeCurrentCamera(s, at, s.partBreakCameraShakeDuration, s.partBreakCameraShakeMagnitude);
    if (s.soundSettings) RagdollEffects::PlayOneShot(s.soundSettings->seRagdollPartBreak, at);
}

void RagdollPart::OnPartDetachedPhysics() {
    engine::Rigidbody* rb = GetComponent<engine::Rigidbody>();
    // The limb leaves the body's hierarchy where it is.
    transform()->SetParent(nullptr, true);
    // Fixed joints on the limb (a foot's joint to the board) go with it.
    for (engine::FixedJoint* joint : GetComponents<engine::FixedJoint>()) engine::GameObject::Destroy(joint);
    // The stabiliser lets go of every body of the limb.
    if (::Ragdoll* owner = _ragdollComponent.Get())
        if (auto* stabilizer = owner->GetComponent<RagdollStabilizer>())
            for (engine::Rigidbody* body : GetComponentsInChildren<engine::Rigidbody>(true)) stabilizer->RemoveBone(body);
    if (rb && ragdollSettings && ragdollSettings->detachSlowEnabled) StartRoutine(SlowDetachedPart(rb));
}

engine::Routine RagdollPart::SlowDetachedPart(engine::Ref<engine::Rigidbody> rb) {
    const float drag = rb->Drag();
    const float angularDrag = rb->AngularDrag();
    rb->SetDrag(ragdollSettings->detachSlowLinearDrag);
    rb->SetAngularDrag(ragdollSettings->detachSlowAngularDrag);
    co_await engine::WaitForSeconds{ragdollSettings->detachSlowDuration};
    if (engine::Rigidbody* body = rb.Get()) {
        body->SetDrag(drag);
        body->SetAngularDrag(angularDrag);
    }
}
