#pragma once
// What the two cube boards' pose drivers share: on every physics step the rider's pose
// is chosen from the board controller's state (stand, crouch on a down stroke, lean
// into turns, jump in the air), each bone's pose angles become a world-space target
// rotation turned with the board's heading since the start, and the targets go to
// the ragdoll's stabiliser, which drives the bones towards them. The feet are left to
// the anchor's joints. Poses come from the skater settings' pose library.
//
// Hooks: Awake (controller, overlay switches), Start (poses, bones, stand pose),
// FixedUpdate (choice and application), OnGUI ("PoseDriver Debug").
#include <map>
#include <memory>
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "common/DebugApp.h"
#include "ragdoll/RagdollPoseData.h"
#include "ragdoll/WobblejackSettings.h"
#include "variants/CubeBoardRules.h"

class Ragdoll;
class RagdollStabilizer;
class CubeBoardControllerBase;

class CubeBoardPoseDriverBase : public engine::Behaviour {
public:
    using Pose = RagdollPoseData::Pose;

    engine::Ref<::Ragdoll> ragdoll;                    ///< the rider
    engine::Ref<RagdollStabilizer> stabilizer;         ///< receives the bone targets
    std::shared_ptr<const WobblejackSettings> settings;  ///< pose names, poseData, maxLeanAngle, leanEulerAxis
    float steerPoseThreshold = 0.05f;                  ///< steer beyond which a turn pose is chosen
    float leanScale = 1.0f;                            ///< factor on the hip lean
    float leanSmoothSpeed = 12.0f;                     ///< 1/s, smoothing of the hip lean
    bool orientTargetsToBoardYaw = true;               ///< turn all targets with the board's heading

    /// poseName of the pose chosen on the last step; "(none)" before, "(null pose)" when none.
    const std::string& LastSelectedPoseName() const { return lastSelectedPoseName; }
    /// The pose of the last step.
    CubeBoardRules::PoseChoice LastChoice() const { return lastChoice; }
    /// Hip lean of the last step (degrees).
    float CurrentLean() const { return currentLean; }
    /// The last target sent for a bone name, or null.
    const engine::Quaternion* AppliedTarget(const std::string& boneName) const;
    /// Rotation of the board's heading since the start (identity when not turning targets).
    engine::Quaternion BaseRotation() const;
    int BonesMatched() const { return debugBonesMatched; }
    int BonesTotal() const { return debugBonesTotal; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnGUI() override;

protected:
    /// The controller on the board object (of the variant's own type), or null.
    virtual CubeBoardControllerBase* FindController() const = 0;
    virtual const char* LogName() const = 0;
    /// After the choice of each step: whether the crouch pose was chosen (crouch limits).
    virtual void OnPoseChosen(bool crouching) { (void)crouching; }

    CubeBoardControllerBase* Controller() const;
    const Pose* PoseFor(CubeBoardRules::PoseChoice choice) const;
    void ApplyPose(const Pose& pose, float lean, const engine::Quaternion& base);

    std::shared_ptr<const DebugApp> debugApp;
    engine::Ref<engine::Component> controller;
    std::string lastSelectedPoseName = "(none)";
    bool poseDriveRan = false;
    std::map<std::string, engine::Ref<engine::Transform>> boneCache;
    std::map<std::string, engine::Quaternion> debugAppliedTargets;
    int debugBonesMatched = 0, debugBonesTotal = 0;
    const Pose* standPose = nullptr;
    const Pose* crouchPose = nullptr;
    const Pose* steerLeftPose = nullptr;
    const Pose* steerRightPose = nullptr;
    const Pose* jumpPose = nullptr;
    std::shared_ptr<const RagdollPoseData> _poseDataHeld;  // keeps the pose pointers valid
    engine::Quaternion initialBoardYaw = engine::Quaternion::Identity();
    bool initialYawCaptured = false;
    float currentLean = 0.0f;
    CubeBoardRules::PoseChoice lastChoice = CubeBoardRules::PoseChoice::None;
};

/// Registers the fields both pose drivers share, in their order.
template <class T>
void RegisterCubeBoardPoseDriverFields(engine::TypeBuilder<T>& t) {
    t.Field("ragdoll", &T::ragdoll);
    t.Field("stabilizer", &T::stabilizer);
    t.Field("settings", &T::settings);
    t.Field("steerPoseThreshold", &T::steerPoseThreshold);
    t.Field("leanScale", &T::leanScale);
    t.Field("leanSmoothSpeed", &T::leanSmoothSpeed);
    t.Field("orientTargetsToBoardYaw", &T::orientTargetsToBoardYaw);
}
