#pragma once
// What the two cube boards' ragdoll anchors share. A kinematic anchor body follows the
// board on every physics step and both feet of the rider are fixed to it, so the body
// above the feet stays free to flail while the board's hover does not carry the
// rider's weight. The anchor keeps the ragdoll and the board from colliding, stops the
// board when the rider dies, and lets go of the feet when the board stops for any
// reason but the goal.
//
// Hooks: Awake (own board), Start (anchor object, foot joints, collision switches),
// FixedUpdate (the variant's checks, stop on death, anchor move), OnDestroy.
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "common/IPlayerCubeBoardRagdollAnchor.h"

class Ragdoll;
class CubeBoardControllerBase;

class CubeBoardRagdollAnchorBase : public engine::Behaviour, public IPlayerCubeBoardRagdollAnchor {
public:
    engine::Ref<::Ragdoll> ragdoll;                ///< the rider; none: the anchor stays inert
    std::string leftFootBoneName = "Left_Foot";    ///< object name of the left foot's body
    std::string rightFootBoneName = "Right_Foot";  ///< object name of the right foot's body
    engine::Vector3 anchorLocalOffset;             ///< m, anchor relative to the board body, in the anchor's rotation
    bool matchBoardTilt = true;                    ///< take the visual model's rotation (tilt and lean)
    bool releaseOnStop = true;                     ///< let go of the feet when the board stops, unless at the goal

    /// The goal was reached: the feet stay on the board when it stops.
    void NotifyGoal() override { goalReached = true; }

    /// The anchor body (null before Start or when inert).
    engine::Rigidbody* AnchorBody() const { return anchorBody.Get(); }
    engine::FixedJoint* LeftFootJoint() const { return leftFootJoint.Get(); }
    engine::FixedJoint* RightFootJoint() const { return rightFootJoint.Get(); }
    bool Released() const { return released; }
    bool GoalReached() const { return goalReached; }
    /// The pose the anchor moves to: the visual model's rotation (or the heading), and
    /// the board body's position plus that rotation times anchorLocalOffset.
    void TargetPose(engine::Vector3& outPosition, engine::Quaternion& outRotation) const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

protected:
    /// The controller on the board object (of the variant's own type), or null.
    virtual CubeBoardControllerBase* FindController() const = 0;
    /// Name of the class in warnings.
    virtual const char* LogName() const = 0;
    /// Set-up after the feet, before the collision switches (hip, legs).
    virtual void StartSensors() {}
    /// Set-up after the collision switches (ground-state provider).
    virtual void StartGroundState() {}
    /// Checks at the head of every physics step (detachment deaths).
    virtual void CheckDeaths(float dt) { (void)dt; }
    /// The rider died: end the board's control.
    virtual void StopControllerOnDeath();

    CubeBoardControllerBase* Controller() const;
    engine::Ref<engine::Component> controller;  // the board's controller
    engine::Ref<engine::Rigidbody> boardBody;
    engine::Ref<engine::BoxCollider> boardCollider;
    engine::Ref<engine::Rigidbody> anchorBody;
    engine::Ref<engine::FixedJoint> leftFootJoint, rightFootJoint;
    bool released = false;
    bool goalReached = false;

private:
    void OnControllerStopped();
    void Release();
    int _stoppedToken = -1;
};

/// Registers the fields both anchors share, in their order.
template <class T>
void RegisterCubeBoardAnchorFields(engine::TypeBuilder<T>& t) {
    t.Field("ragdoll", &T::ragdoll);
    t.Field("leftFootBoneName", &T::leftFootBoneName);
    t.Field("rightFootBoneName", &T::rightFootBoneName);
    t.Field("anchorLocalOffset", &T::anchorLocalOffset);
    t.Field("matchBoardTilt", &T::matchBoardTilt);
    t.Field("releaseOnStop", &T::releaseOnStop);
}
