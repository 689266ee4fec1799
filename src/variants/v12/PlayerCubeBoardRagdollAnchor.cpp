/*
 * Adds two ways to die and the ground-state link to the shared cube board anchor, which it extends
 * by overriding the base class's hooks. StartSensors finds the hip bone and sorts the leg joints
 * into left and right once, and CheckDeaths afterwards works only on those stored references. A
 * hip that was not found, or a leg without any matching joint, keeps the death that depends on it
 * off. Each death has its own timer, which must fill without a break before Ragdoll::OnDeath is
 * called.
 */
#include "variants/v12/PlayerCubeBoardRagdollAnchor.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPart.h"
#include "variants/v12/PlayerCubeBoardController.h"

namespace PlayerCubeBoardV12 {

ENGINE_REGISTER_RECORD(JointTwistOverride) {
    t.Field("joint", &JointTwistOverride::joint);
    t.Field("lowTwistLimit", &JointTwistOverride::lowTwistLimit);
    t.Field("highTwistLimit", &JointTwistOverride::highTwistLimit);
}

ENGINE_REGISTER_COMPONENT(PlayerCubeBoardRagdollAnchor) {
    // The inherited anchor fields are registered by the shared helper, so only this class's own
    // fields are listed here.
    RegisterCubeBoardAnchorFields(t);
    t.Field("detachFromBoardDeathEnabled", &PlayerCubeBoardRagdollAnchor::detachFromBoardDeathEnabled);
    t.Field("hipBoneName", &PlayerCubeBoardRagdollAnchor::hipBoneName);
    t.Field("detachFromBoardDeathDistance", &PlayerCubeBoardRagdollAnchor::detachFromBoardDeathDistance);
    t.Field("detachFromBoardDeathDelay", &PlayerCubeBoardRagdollAnchor::detachFromBoardDeathDelay,
            engine::FieldRange::AtLeastZero(3600));
}

namespace {

// A case-sensitive substring match. Empty fragments are skipped because find("") succeeds at
// position 0 of any name, so one blank list entry would match every bone.
bool ContainsAny(const std::string& name, const std::vector<std::string>& fragments) {
    for (const std::string& f : fragments)
        if (!f.empty() && name.find(f) != std::string::npos) return true;
    return false;
}

/// A leg counts as broken once any of its joints is gone.
bool Broken(const std::vector<engine::Ref<engine::CharacterJoint>>& joints) {
    // An empty list gives false, so a leg without joints never counts as broken.
    for (const auto& j : joints)
        if (!j) return true;
    return false;
}

}  // namespace

CubeBoardControllerBase* PlayerCubeBoardRagdollAnchor::FindController() const {
    return GetComponent<PlayerCubeBoardController>();
}

void PlayerCubeBoardRagdollAnchor::StartSensors() {
    ::Ragdoll* body = ragdoll.Get();
    RagdollPart* firstPart = body->GetComponentInChildren<RagdollPart>();
    // The hip for the detach death.
    if (detachFromBoardDeathEnabled) {
        engine::Transform* hip = nullptr;
        // The name must match exactly. The callback returns true to go on and false once the hip
        // is found.
        body->gameObject()->VisitPreOrder(false, [&](const engine::GameObject* go) {
            if (go->Name() != hipBoneName) return true;
            hip = go->transform();
            return false;
        });
        if (!hip) {
            engine::Log::Warning("[PlayerCubeBoardRagdollAnchor] 腰ボーン '" + hipBoneName +
                                     "' が見つかりませんでした。ボード切り離し死亡判定は無効になります。",
                                 this);
        } else {
            hipBone = hip;
            RagdollPart* own = hip->gameObject()->GetComponent<RagdollPart>();
            // OnDeath needs a part to report. A hip bone without its own RagdollPart borrows the
            // first part of the body; if there is none either, hipDeathPart stays null and
            // CheckDeaths skips this death.
            hipDeathPart = own ? own : firstPart;
        }
    }
    // The legs for the both-legs death.
    const RagdollSettings* s = body->Settings();
    if (s && s->bothFeetDetachDeathEnabled) {
        for (engine::Rigidbody* rb : body->GetComponentsInChildren<engine::Rigidbody>()) {
            engine::CharacterJoint* joint = rb->GetComponent<engine::CharacterJoint>();
            if (!joint) continue;
            const std::string& name = rb->gameObject()->Name();
            // The left list is tested first, so a name that matches both lists counts for the left
            // leg only.
            if (ContainsAny(name, s->leftLegDeathBones)) {
                leftLegJoints.emplace_back(joint);
            } else if (ContainsAny(name, s->rightLegDeathBones)) {
                rightLegJoints.emplace_back(joint);
            } else {
                continue;
            }
            // The first matched leg bone with a RagdollPart, from either leg, becomes the part
            // reported for the both-legs death.
            if (!legDeathNotifyPart)
                if (RagdollPart* p = rb->GetComponent<RagdollPart>()) legDeathNotifyPart = p;
        }
        if (!legDeathNotifyPart) legDeathNotifyPart = firstPart;
        leftLegWasPresent = !leftLegJoints.empty();
        rightLegWasPresent = !rightLegJoints.empty();
    }
}

void PlayerCubeBoardRagdollAnchor::StartGroundState() {
    // The cast gives null for a missing controller or one of another type, and the ragdoll then
    // gets no ground state from here.
    if (auto* c = dynamic_cast<PlayerCubeBoardController*>(Controller())) ragdoll->SetGroundStateProvider(c);
}

void PlayerCubeBoardRagdollAnchor::CheckDeaths(float dt) {
    ::Ragdoll* body = ragdoll.Get();
    // 1. Hips away from the board for the whole delay, without a break.
    if (detachFromBoardDeathEnabled && hipBone && hipDeathPart && body && boardBody) {
        // The distance is measured in all three axes, so hips high above the board count as much
        // as hips beside it.
        const float distance = (hipBone->Position() - boardBody->Position()).Magnitude();
        if (!body->IsDead() && body->IsDeathDetectionActive() && distance >= detachFromBoardDeathDistance) {
            // With the default 1 s delay and a dt of 0.02 s this takes about 50 steps in a row at
            // 2.5 m or more; a single step at 2.4 m starts the count again from 0.
            detachFromBoardTimer += dt;
            if (detachFromBoardTimer >= detachFromBoardDeathDelay)
                body->OnDeath(hipDeathPart.Get(), DeathCause::DetachedFromBoard);
        } else {
            detachFromBoardTimer = 0.0f;
        }
    } else {
        detachFromBoardTimer = 0.0f;
    }
    // 2. Both legs broken off for the delay.
    const RagdollSettings* s = body ? body->Settings() : nullptr;
    // The settings are read again on each call, but the joint lists are filled only if the switch
    // was on in StartSensors. Turning it on later therefore has no effect, while turning it off
    // stops the check and clears the timer.
    if (s && s->bothFeetDetachDeathEnabled && !body->IsDead() && body->IsDeathDetectionActive() &&
        leftLegWasPresent && rightLegWasPresent && Broken(leftLegJoints) && Broken(rightLegJoints)) {
        bothLegsDetachTimer += dt;
        if (bothLegsDetachTimer >= s->bothFeetDetachDeathDelay)
            body->OnDeath(legDeathNotifyPart.Get(), DeathCause::BothFeetDetach);
    } else {
        bothLegsDetachTimer = 0.0f;
    }
}

}  // namespace PlayerCubeBoardV12
