#pragma once
// Holds every bone of the rider toward a target world rotation with a spring-and-damper
// torque applied as an angular acceleration (mass-independent). Pose logic only moves
// the targets. Stabilising stops for good once the ragdoll is dead: the body goes limp.
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Rigidbody;
}
class Ragdoll;
struct RagdollSettings;

class RagdollStabilizer : public engine::Behaviour {
public:
    ENGINE_COMPONENT(RagdollStabilizer)

    /// One stabilised body.
    struct BoneState {
        engine::Ref<engine::Rigidbody> rigidbody;  ///< null once removed or destroyed
        engine::Quaternion initialRotation;        ///< the current target world rotation
        float torqueMultiplier = 1.0f;             ///< scales gain and damping of this bone
    };

    /// Name fragments of torso bones (tested first).
    static const std::vector<std::string> TorsoBoneKeywords;
    /// Name fragments of leg bones.
    static const std::vector<std::string> LegBoneKeywords;

    engine::Ref<::Ragdoll> ragdoll;                 ///< stabilising stops once it is dead; may be null
    engine::Ref<engine::Rigidbody> hipsRigidbody;   ///< root of the stabilised bones; none: nothing happens
    std::shared_ptr<const RagdollSettings> ragdollSettings;  ///< gains; null: 200, 8, 5 and 1

    /// Captures every body on the hips' object and below (inactive ones included), each
    /// with its current world rotation as target.
    void Start() override;
    /// Drives every live bone toward its target; nothing once the ragdoll is dead.
    void FixedUpdate() override;

    /// Lets go of rb for good (a detached limb); the first state holding it is skipped.
    void RemoveBone(engine::Rigidbody* rb);
    /// Sets the target world rotation of every live bone whose object name holds boneName
    /// (case-sensitive substring).
    void UpdateBoneTargetRotation(const std::string& boneName, const engine::Quaternion& rotation);
    /// Turns every target by rotation (applied after the target).
    void RotateAllTargets(const engine::Quaternion& rotation);
    /// The captured bones in hierarchy order.
    const std::vector<BoneState>& BoneStates() const { return boneStates; }

    /// The multiplier a bone of this name gets: torso bones 10 ("Hips") or 5, then leg
    /// bones lowerMult, every other bone upperMult.
    static float TorqueMultiplierFor(const std::string& boneName, float lowerMult, float upperMult);
    /// The angular acceleration (rad/s²) that drives a body at current rotation and
    /// angularVelocity (rad/s) toward target: spring along the shorter way round with gain
    /// torque, damping with factor damping.
    static engine::Vector3 PoseAcceleration(const engine::Quaternion& target, const engine::Quaternion& current,
                                            const engine::Vector3& angularVelocity, float torque, float damping);

private:
    std::vector<BoneState> boneStates;
};
