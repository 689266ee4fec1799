/*
 * Holds a body in its starting pose by giving its rigid bodies a spring-and-damper angular
 * acceleration in each physics step. Start records a world rotation and a strength for each body
 * under the hips, and FixedUpdate drives them back towards it until the ragdoll is dead.
 * RemoveBone, UpdateBoneTargetRotation and RotateAllTargets edit the same list, so they have an
 * effect only once Start has filled it.
 */
#include "ragdoll/RagdollStabilizer.h"

#include "engine/assets/FieldCodec.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollSettings.h"

ENGINE_REGISTER_COMPONENT(RagdollStabilizer) {
    t.Field("ragdoll", &RagdollStabilizer::ragdoll);
    t.Field("hipsRigidbody", &RagdollStabilizer::hipsRigidbody);
    t.Field("ragdollSettings", &RagdollStabilizer::ragdollSettings);
}

const std::vector<std::string> RagdollStabilizer::TorsoBoneKeywords{"Hips", "Spine", "Chest", "Head"};
// Matching is case-sensitive: "Left_Leg" counts as a leg, "left_leg" falls through to the
// upper-body multiplier.
const std::vector<std::string> RagdollStabilizer::LegBoneKeywords{"Leg", "Thigh", "Calf", "Foot"};

namespace {
// Gains without a settings asset.
constexpr float kDefaultUprightTorque = 200.0f;
// These fallbacks equal the defaults in RagdollSettings; keep the two in step.
constexpr float kDefaultAngularDamping = 8.0f;
constexpr float kDefaultLowerMultiplier = 5.0f;
constexpr float kDefaultUpperMultiplier = 1.0f;

bool ContainsAny(const std::string& name, const std::vector<std::string>& keywords) {
    for (const std::string& k : keywords)
        if (name.find(k) != std::string::npos) return true;
    return false;
}
}  // namespace

// The torso values are fixed here and ignore both parameters. With multipliers 5 and 1, "Hips"
// gives 10, "Spine_2" 5, "Left_Foot" 5 and "Right_Hand" 1.
float RagdollStabilizer::TorqueMultiplierFor(const std::string& boneName, float lowerMult, float upperMult) {
    // Torso first: a name such as "Hips_Leg" is a torso bone.
    if (ContainsAny(boneName, TorsoBoneKeywords)) return boneName.find("Hips") != std::string::npos ? 10.0f : 5.0f;
    if (ContainsAny(boneName, LegBoneKeywords)) return lowerMult;
    return upperMult;
}

// A bone 10 degrees off its target with torque 200 gets 0.1745 * 200 = 34.9 rad/s² towards it; if
// it already turns that way at 1 rad/s, damping 8 leaves 26.9.
engine::Vector3 RagdollStabilizer::PoseAcceleration(const engine::Quaternion& target, const engine::Quaternion& current,
                                                    const engine::Vector3& angularVelocity, float torque,
                                                    float damping) {
    // The world rotation that takes the bone from where it is to its target.
    const engine::Quaternion delta = target * engine::Quaternion::Inverse(current);
    float angle = 0.0f;
    engine::Vector3 axis;
    delta.ToAngleAxis(angle, axis);
    // An angle of 350 becomes -10, so the spring makes a small turn back instead of almost a full
    // one.
    if (angle > 180.0f) angle -= 360.0f;  // turn the short way round
    engine::Vector3 acceleration;
    // A bone already on target may yield no usable axis; then damping acts alone.
    if (axis.SqrMagnitude() > 0.001f) acceleration = axis * (angle * engine::Mathf::Deg2Rad * torque);
    return acceleration - angularVelocity * damping;
}

void RagdollStabilizer::Start() {
    engine::Rigidbody* hips = hipsRigidbody.Get();
    if (!hips) return;
    // The multipliers are fixed at this point, whereas FixedUpdate reads gain and damping each
    // step. Settings assigned later therefore change the latter two but not the multipliers.
    const float lowerMult = ragdollSettings ? ragdollSettings->lowerBodyTorqueMultiplier : kDefaultLowerMultiplier;
    const float upperMult = ragdollSettings ? ragdollSettings->upperBodyTorqueMultiplier : kDefaultUpperMultiplier;
    boneStates.clear();
    for (engine::Rigidbody* rb : hips->gameObject()->GetComponentsInChildren<engine::Rigidbody>(true))
        boneStates.push_back({rb, rb->transform()->Rotation(), TorqueMultiplierFor(rb->Name(), lowerMult, upperMult)});
}

void RagdollStabilizer::FixedUpdate() {
    // Once dead the body goes limp for good.
    if (const ::Ragdoll* r = ragdoll.Get(); r && r->IsDead()) return;
    if (boneStates.empty()) return;
    const float gain = ragdollSettings ? ragdollSettings->ragdollUprightTorque : kDefaultUprightTorque;
    const float damp = ragdollSettings ? ragdollSettings->ragdollAngularDamping : kDefaultAngularDamping;
    for (const BoneState& bone : boneStates) {
        engine::Rigidbody* rb = bone.rigidbody.Get();
        // Removed or destroyed bones keep their slot with an empty reference.
        if (!rb) continue;
        // Scaling both terms makes strongly held bones better damped as well: the hips get 2000
        // and 80, about 0.89 of critical damping, against 0.28 for a multiplier of 1.
        const engine::Vector3 a = PoseAcceleration(bone.initialRotation, rb->Rotation(), rb->AngularVelocity(),
                                                   gain * bone.torqueMultiplier, damp * bone.torqueMultiplier);
        // Acceleration mode leaves mass and inertia out, so the same gains suit large and small
        // bones.
        rb->AddTorque(a, engine::ForceMode::Acceleration);
    }
}

// Clears the reference rather than erasing the entry, so the bone goes limp while the others keep
// their targets.
void RagdollStabilizer::RemoveBone(engine::Rigidbody* rb) {
    if (!rb) return;
    for (BoneState& bone : boneStates)
        if (bone.rigidbody.Get() == rb) {
            bone.rigidbody.Reset();
            return;
        }
}

// Takes a world rotation and matches by substring: "Spine" retargets "Spine_1" and "Spine_2"
// alike.
void RagdollStabilizer::UpdateBoneTargetRotation(const std::string& boneName, const engine::Quaternion& rotation) {
    for (BoneState& bone : boneStates) {
        const engine::Rigidbody* rb = bone.rigidbody.Get();
        if (rb && rb->Name().find(boneName) != std::string::npos) bone.initialRotation = rotation;
    }
}

// Multiplying from the left turns the whole pose about world axes and keeps the bones' relative
// angles; repeated calls add up.
void RagdollStabilizer::RotateAllTargets(const engine::Quaternion& rotation) {
    for (BoneState& bone : boneStates) bone.initialRotation = rotation * bone.initialRotation;
}
