/*
 * Changes twist limits when the crouch starts or ends, not on each call: OnPoseChosen compares the
 * new pose with wasCrouching. The list of remembered limits connects the two directions, since
 * entering fills it and restoring writes it back and empties it.
 */
#include "variants/v12/PlayerCubeBoardRagdollPoseDriver.h"

#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollStabilizer.h"
#include "variants/v12/PlayerCubeBoardController.h"

namespace PlayerCubeBoardV12 {

namespace {

/// Sets both twist limits; the joint keeps low <= high by moving the other end, so the
/// end that would cross the other goes second.
void SetTwist(engine::CharacterJoint& joint, float low, float high) {
    // From -20..20 to 30..60, the new low is above the present high, so high goes to 60 before low
    // goes to 30. From 30..60 to -20..20, low goes first. Either way neither setter has to move
    // the other end.
    if (low > joint.HighTwistLimit()) {
        joint.SetHighTwistLimit(high);
        joint.SetLowTwistLimit(low);
    } else {
        joint.SetLowTwistLimit(low);
        joint.SetHighTwistLimit(high);
    }
}

}  // namespace

ENGINE_REGISTER_COMPONENT(PlayerCubeBoardRagdollPoseDriver) {
    RegisterCubeBoardPoseDriverFields(t);
    t.Field("enableCrouchJointOverride", &PlayerCubeBoardRagdollPoseDriver::enableCrouchJointOverride);
    t.Field("crouchJointOverrides", &PlayerCubeBoardRagdollPoseDriver::crouchJointOverrides);
}

CubeBoardControllerBase* PlayerCubeBoardRagdollPoseDriver::FindController() const {
    return GetComponent<PlayerCubeBoardController>();
}

void PlayerCubeBoardRagdollPoseDriver::OnPoseChosen(bool crouching) {
    if (enableCrouchJointOverride) {
        if (crouching && !wasCrouching) EnterCrouchLimits();
        if (!crouching && wasCrouching) RestoreTwistLimits();
    } else if (!originalTwistLimits.empty()) {
        RestoreTwistLimits();
    }
    // Follows the pose even while the override is off, so switching it on in mid-crouch changes
    // nothing until the next crouch begins.
    wasCrouching = crouching;
}

void PlayerCubeBoardRagdollPoseDriver::EnterCrouchLimits() {
    for (const JointTwistOverride& o : crouchJointOverrides) {
        engine::CharacterJoint* joint = o.joint.Get();
        if (!joint) continue;
        bool remembered = false;
        // A joint listed twice is remembered once. A second entry would hold the first override's
        // limits, and the restore, running front to back, would end on those.
        for (const auto& entry : originalTwistLimits)
            if (entry.first.Get() == joint) remembered = true;
        if (!remembered)
            originalTwistLimits.push_back({joint, {joint->LowTwistLimit(), joint->HighTwistLimit()}});
        SetTwist(*joint, o.lowTwistLimit, o.highTwistLimit);
    }
}

void PlayerCubeBoardRagdollPoseDriver::RestoreTwistLimits() {
    for (const auto& [ref, limits] : originalTwistLimits) {
        if (engine::CharacterJoint* joint = ref.Get()) {
            SetTwist(*joint, limits.first, limits.second);
        }
    }
    // An empty list makes the next crouch read the joints' limits afresh, and keeps the
    // switched-off branch from restoring on every call.
    originalTwistLimits.clear();
}

}  // namespace PlayerCubeBoardV12
