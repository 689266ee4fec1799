#pragma once
// Carries the ragdoll rider on the hovering cube board by its feet (the shared anchor
// of CubeBoardRagdollAnchorBase), and on top of it: hands the board's ground state to
// the ragdoll for its landing suppression, kills the rider whose hips stay too far
// from the board for a while (DetachedFromBoard) or whose legs have both broken off
// (BothFeetDetach), with timers on physics time that reset whenever their condition
// lapses.
#include <string>
#include <vector>

#include "engine/physics/CharacterJoint.h"
#include "engine/scene/Transform.h"
#include "variants/CubeBoardRagdollAnchorBase.h"

class RagdollPart;

namespace PlayerCubeBoardV12 {

class PlayerCubeBoardController;

/// A joint and the twist limits it takes while the rider crouches.
struct JointTwistOverride {
    ENGINE_RECORD_NAMED(JointTwistOverride, "PlayerCubeBoardV12.JointTwistOverride")
    engine::Ref<engine::CharacterJoint> joint;  ///< may be null (skipped)
    float lowTwistLimit = 0.0f;                 ///< degrees
    float highTwistLimit = 0.0f;                ///< degrees
};

class PlayerCubeBoardRagdollAnchor : public CubeBoardRagdollAnchorBase {
public:
    ENGINE_COMPONENT_NAMED(PlayerCubeBoardRagdollAnchor, "PlayerCubeBoardV12.PlayerCubeBoardRagdollAnchor")

    bool detachFromBoardDeathEnabled = true;    ///< kill the rider whose hips leave the board
    std::string hipBoneName = "rigdummy_hips";  ///< object name of the hip bone
    float detachFromBoardDeathDistance = 2.5f;  ///< m, hip-to-board distance that counts as detached
    float detachFromBoardDeathDelay = 1.0f;     ///< s the hips must stay detached

    /// s the hips have been detached without a break.
    float DetachTimer() const { return detachFromBoardTimer; }
    /// s both legs have been broken.
    float BothLegsTimer() const { return bothLegsDetachTimer; }
    /// The hip bone watched by the detach death (null: that death is off).
    engine::Transform* HipBone() const { return hipBone.Get(); }
    /// Character joints of each leg watched by the both-legs death.
    size_t LeftLegJointCount() const { return leftLegJoints.size(); }
    size_t RightLegJointCount() const { return rightLegJoints.size(); }

protected:
    CubeBoardControllerBase* FindController() const override;
    const char* LogName() const override { return "PlayerCubeBoardRagdollAnchor"; }
    void StartSensors() override;
    void StartGroundState() override;
    void CheckDeaths(float dt) override;

private:
    engine::Ref<engine::Transform> hipBone;
    engine::Ref<RagdollPart> hipDeathPart;
    float detachFromBoardTimer = 0.0f;
    std::vector<engine::Ref<engine::CharacterJoint>> leftLegJoints, rightLegJoints;
    engine::Ref<RagdollPart> legDeathNotifyPart;
    bool leftLegWasPresent = false, rightLegWasPresent = false;
    float bothLegsDetachTimer = 0.0f;
};

}  // namespace PlayerCubeBoardV12
