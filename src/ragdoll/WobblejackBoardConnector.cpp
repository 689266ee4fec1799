/*
 * Ties the rider's feet to the board at start and unties them on death. Start finds the ragdoll
 * above this object, joins the feet and, if the settings ask for it, sorts the leg joints into a
 * left and a right list. Update then works from those stored references alone: it destroys the
 * foot joints once after death, and otherwise times how long both lists have held a broken joint
 * before reporting the death to the ragdoll.
 */
#include "ragdoll/WobblejackBoardConnector.h"

#include "engine/core/Time.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPart.h"

ENGINE_REGISTER_COMPONENT(WobblejackBoardConnector) {}

namespace {

// Locks a foot to the board where it stands now.
engine::FixedJoint* JoinFoot(engine::Rigidbody& foot, engine::Rigidbody& board) {
    auto* joint = foot.gameObject()->AddComponent<engine::FixedJoint>();
    joint->SetConnectedBody(&board);
    // The joint sits at the foot's own origin, and the same point is given in board space, so the
    // two anchors coincide and the foot is not pulled. With an unrotated, unscaled board at (0, 1,
    // 0) and a foot at (0.2, 1.1, 0), the connected anchor is (0.2, 0.1, 0). Automatic
    // configuration is off so that it cannot replace this value.
    joint->SetAnchor(engine::Vector3::Zero());
    joint->SetAutoConfigureConnectedAnchor(false);
    joint->SetConnectedAnchor(board.transform()->InverseTransformPoint(foot.Position()));
    return joint;
}

// One lost joint is enough; an empty list counts as unbroken.
bool AnyBroken(const std::vector<engine::Ref<engine::CharacterJoint>>& joints) {
    for (const auto& j : joints)
        if (!j || j->IsDestroyed()) return true;
    return false;
}

}  // namespace

void WobblejackBoardConnector::Start() {
    ragdoll = GetComponentInParent<::Ragdoll>(true);
    engine::Rigidbody* board = GetComponent<engine::Rigidbody>();
    if (!ragdoll || !board) return;

    // The last active body of each name wins.
    engine::Rigidbody* leftFoot = nullptr;
    engine::Rigidbody* rightFoot = nullptr;
    for (engine::Rigidbody* rb : ragdoll->GetComponentsInChildren<engine::Rigidbody>(false)) {
        if (rb->Name() == "Left_Foot") leftFoot = rb;
        if (rb->Name() == "Right_Foot") rightFoot = rb;
    }
    if (leftFoot) leftFootJoint = JoinFoot(*leftFoot, *board);
    if (rightFoot) rightFootJoint = JoinFoot(*rightFoot, *board);
    isConnected = true;

    // The setting is read once here: switched on later, it finds no collected legs and the timer
    // stays idle.
    const RagdollSettings* s = ragdoll->Settings();
    if (s && s->bothFeetDetachDeathEnabled) CollectLegJoints();
}

// Needs a ragdoll with settings, which Start has checked before calling.
void WobblejackBoardConnector::CollectLegJoints() {
    const RagdollSettings& s = *ragdoll->Settings();
    RagdollPart* firstLegPart = nullptr;
    for (engine::Rigidbody* rb : ragdoll->GetComponentsInChildren<engine::Rigidbody>(false)) {
        auto* joint = rb->GetComponent<engine::CharacterJoint>();
        if (!joint) continue;
        const std::string& name = rb->Name();
        // The left list is tested first, so a name matching both lists counts as left.
        if (RagdollPart::NameContainsAny(name, s.leftLegDeathBones, false))
            leftLegJoints.emplace_back(joint);
        else if (RagdollPart::NameContainsAny(name, s.rightLegDeathBones, false))
            rightLegJoints.emplace_back(joint);
        else
            continue;
        // A leg body without a RagdollPart leaves this null, so the next leg body is tried.
        if (!firstLegPart) firstLegPart = rb->GetComponent<RagdollPart>();
    }
    deathNotifyPart = firstLegPart ? firstLegPart : ragdoll->GetComponentInChildren<RagdollPart>(false);
    // Recorded while the joints still exist, so a rider built without one leg is not taken for one
    // who lost it.
    leftLegWasPresent = !leftLegJoints.empty();
    rightLegWasPresent = !rightLegJoints.empty();
}

void WobblejackBoardConnector::Update() {
    ::Ragdoll* r = ragdoll.Get();
    if (!r) return;

    // The dead body separates from the board.
    if (isConnected && r->IsDead()) {
        if (engine::FixedJoint* j = leftFootJoint.Get()) engine::GameObject::Destroy(j);
        if (engine::FixedJoint* j = rightFootJoint.Get()) engine::GameObject::Destroy(j);
        isConnected = false;
    }

    // Checked after the release above, so a dead rider leaves the board even without settings.
    const RagdollSettings* s = r->Settings();
    if (!s || !s->bothFeetDetachDeathEnabled) return;
    // The timer holds (keeps its value) while dead or unarmed.
    if (r->IsDead() || !r->IsDeathDetectionActive() || !leftLegWasPresent || !rightLegWasPresent) return;
    // The time must be unbroken: with a 0.5 s delay and 0.25 s frames the second frame in a row
    // triggers the death, and one frame with a whole leg starts the count again.
    if (AnyBroken(leftLegJoints) && AnyBroken(rightLegJoints)) {
        bothLegsDetachTimer += engine::Time::DeltaTime();
        if (bothLegsDetachTimer >= s->bothFeetDetachDeathDelay) r->OnDeath(deathNotifyPart.Get(), DeathCause::BothFeetDetach);
    } else {
        bothLegsDetachTimer = 0.0f;
    }
}
