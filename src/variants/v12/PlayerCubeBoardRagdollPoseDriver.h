#pragma once
// The hovering cube board's pose driver (CubeBoardPoseDriverBase), which also narrows
// the twist limits of chosen joints while the rider crouches: entering the crouch
// remembers each joint's own limits once and sets the override's; leaving it (or
// switching the override off) puts the remembered limits back.
#include <map>
#include <utility>
#include <vector>

#include "engine/physics/CharacterJoint.h"
#include "variants/CubeBoardPoseDriverBase.h"
#include "variants/v12/PlayerCubeBoardRagdollAnchor.h"

namespace PlayerCubeBoardV12 {

class PlayerCubeBoardRagdollPoseDriver : public CubeBoardPoseDriverBase {
public:
    ENGINE_COMPONENT_NAMED(PlayerCubeBoardRagdollPoseDriver, "PlayerCubeBoardV12.PlayerCubeBoardRagdollPoseDriver")

    bool enableCrouchJointOverride = true;                ///< apply crouchJointOverrides while crouched
    std::vector<JointTwistOverride> crouchJointOverrides;  ///< joints and their crouch twist limits

    /// Whether the crouch limits are in force.
    bool IsCrouchOverrideActive() const { return wasCrouching && !originalTwistLimits.empty(); }

protected:
    CubeBoardControllerBase* FindController() const override;
    const char* LogName() const override { return "PlayerCubeBoardRagdollPoseDriver"; }
    void OnPoseChosen(bool crouching) override;

private:
    void EnterCrouchLimits();
    void RestoreTwistLimits();

    bool wasCrouching = false;
    /// Each overridden joint with its own low and high twist limits.
    std::vector<std::pair<engine::Ref<engine::CharacterJoint>, std::pair<float, float>>> originalTwistLimits;
};

}  // namespace PlayerCubeBoardV12
