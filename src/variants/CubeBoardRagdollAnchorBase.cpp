/*
 * Ties the rider's feet to the board through joints on a separate kinematic body. Awake finds the
 * board's components, and Start builds the anchor, then the joints, the collision switches and the
 * stop subscription. Each physics step runs the death checks first and then moves the anchor to
 * TargetPose, until Release sets the released flag. OnDestroy takes back the subscription and the
 * anchor object.
 */
#include "variants/CubeBoardRagdollAnchorBase.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "ragdoll/Ragdoll.h"
#include "variants/CubeBoardControllerBase.h"
#include "variants/CubeBoardRules.h"

using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;

namespace {

/// The last body under root (active objects) whose object name is exactly name.
Rigidbody* FindFoot(const engine::GameObject& root, const std::string& name) {
    Rigidbody* found = nullptr;
    for (Rigidbody* rb : root.GetComponentsInChildren<Rigidbody>())
        if (rb->gameObject()->Name() == name) found = rb;
    return found;
}

}  // namespace

CubeBoardControllerBase* CubeBoardRagdollAnchorBase::Controller() const {
    return dynamic_cast<CubeBoardControllerBase*>(controller.Get());
}

void CubeBoardRagdollAnchorBase::Awake() {
    controller = FindController();
    boardBody = GetComponent<Rigidbody>();
    boardCollider = GetComponent<engine::BoxCollider>();
}

void CubeBoardRagdollAnchorBase::TargetPose(Vector3& outPosition, Quaternion& outRotation) const {
    const CubeBoardControllerBase* c = Controller();
    // Without a visual model, or with tilt matching off, the anchor stays upright and takes only
    // the heading.
    if (matchBoardTilt && c && c->VisualTransform()) {
        outRotation = c->VisualTransform()->Rotation();
    } else {
        outRotation = CubeBoardRules::HeadingRotation(c ? c->YawForward() : transform()->Forward());
    }
    const Rigidbody* rb = boardBody.Get();
    outPosition = rb ? rb->Position() : transform()->Position();
    // Offsets shorter than about 0.00001 m are skipped. Longer ones turn with the anchor, so (0,
    // 0.2, 0) on a tilted board points along the board's own up.
    if (anchorLocalOffset.SqrMagnitude() >= 9.9999994e-11f) outPosition += outRotation * anchorLocalOffset;
}

void CubeBoardRagdollAnchorBase::Start() {
    const std::string tag = std::string("[") + LogName() + "] ";
    ::Ragdoll* body = ragdoll.Get();
    // Both early returns leave anchorBody null, so FixedUpdate moves nothing, but its death checks
    // still run.
    if (!body) {
        engine::Log::Warning(tag + "ragdoll が未設定です。ラグドールは板に固定されません。", this);
        return;
    }
    if (!boardBody) {
        engine::Log::Warning(tag + "板の Rigidbody が見つかりません。", this);
        return;
    }
    // The anchor: a kinematic body at the target pose, beside the board in the hierarchy.
    Vector3 position;
    Quaternion rotation;
    TargetPose(position, rotation);
    // Made a sibling because a child would also be carried by the board's transform, on top of the
    // moves in FixedUpdate.
    engine::GameObject* anchorObject = scene()->CreateGameObject("RagdollBoardAnchor", transform()->Parent());
    // The pose has to be set before the joints are made, since join measures the feet in this
    // transform's space.
    anchorObject->transform()->SetPositionAndRotation(position, rotation);
    Rigidbody* a = anchorObject->AddComponent<Rigidbody>();
    a->SetKinematic(true);
    a->SetUseGravity(false);
    a->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    a->SetCollisionDetection(engine::CollisionDetectionMode::ContinuousSpeculative);
    anchorBody = a;
    // Each foot is held where it stood relative to the board when the level started.
    auto join = [&](const std::string& name, const char* side) -> engine::FixedJoint* {
        Rigidbody* foot = FindFoot(*body->gameObject(), name);
        // A missing foot leaves only its own joint null; the other foot is still joined.
        if (!foot) {
            engine::Log::Warning(tag + side + " '" + name + "' が見つかりませんでした。", this);
            return nullptr;
        }
        auto* joint = foot->gameObject()->AddComponent<engine::FixedJoint>();
        joint->SetAnchor(Vector3::Zero());
        // Automatic set-up is turned off so that the connected anchor computed next is the one
        // used. With an unrotated, unscaled anchor at (0, 1, 0), a foot at (0.2, 1.1, 0) gives
        // (0.2, 0.1, 0).
        joint->SetAutoConfigureConnectedAnchor(false);
        joint->SetConnectedAnchor(anchorObject->transform()->InverseTransformPoint(foot->Position()));
        joint->SetEnableCollision(false);
        joint->SetConnectedBody(a);
        return joint;
    };
    leftFootJoint = join(leftFootBoneName, "左足");
    rightFootJoint = join(rightFootBoneName, "右足");
    StartSensors();
    // The rider never collides with its own board.
    if (const engine::BoxCollider* box = boardCollider.Get())
        for (engine::Collider* c : body->GetComponentsInChildren<engine::Collider>(true))
            engine::Physics::IgnoreCollision(c, box, true);
    StartGroundState();
    if (releaseOnStop)
        if (CubeBoardControllerBase* c = Controller()) {
            // The callback holds a Ref instead of a bare this, and tests it before the call in
            // case the component has gone.
            const engine::Ref<CubeBoardRagdollAnchorBase> self(this);
            _stoppedToken = c->Stopped.Add([self] {
                if (self) self->OnControllerStopped();
            });
        }
}

void CubeBoardRagdollAnchorBase::StopControllerOnDeath() {
    if (CubeBoardControllerBase* c = Controller()) c->Stop();
}

void CubeBoardRagdollAnchorBase::FixedUpdate() {
    // Runs ahead of the test below, so a death that an override causes here stops the board in the
    // same step.
    CheckDeaths(engine::Time::FixedDeltaTime());
    // There is no latch: this repeats on every step while the rider is dead, so overrides must
    // bear repeated calls.
    if (ragdoll && ragdoll->IsDead() && Controller()) StopControllerOnDeath();
    if (Rigidbody* a = anchorBody.Get(); a && !released) {
        // A kinematic move drags the jointed feet along smoothly.
        Vector3 position;
        Quaternion rotation;
        TargetPose(position, rotation);
        a->MovePosition(position);
        a->MoveRotation(rotation);
    }
}

void CubeBoardRagdollAnchorBase::OnControllerStopped() {
    const CubeBoardControllerBase* c = Controller();
    // Either sign of the goal is enough: the flag set by NotifyGoal or the controller's own state.
    if (goalReached || (c && c->IsGoal())) return;  // at the goal the rider stays on
    Release();
}

void CubeBoardRagdollAnchorBase::Release() {
    if (released) return;
    // A one-way latch: it also ends the anchor's moves, and later calls return at once.
    released = true;
    if (engine::FixedJoint* j = leftFootJoint.Get()) engine::GameObject::Destroy(j);
    if (engine::FixedJoint* j = rightFootJoint.Get()) engine::GameObject::Destroy(j);
}

void CubeBoardRagdollAnchorBase::OnDestroy() {
    // The token is still -1 if Start returned early or releaseOnStop was off, and then there is
    // nothing to remove.
    if (CubeBoardControllerBase* c = Controller(); c && _stoppedToken >= 0) c->Stopped.Remove(_stoppedToken);
    _stoppedToken = -1;
    // The anchor is not a child of the board, so it would outlive this component if not destroyed
    // here.
    if (Rigidbody* a = anchorBody.Get()) engine::GameObject::Destroy(a->gameObject());
}
