#pragma once
// The skater variant's follow camera. After all frame updates it moves toward an
// offset from the target (the rider) and looks at a point slightly above it. The
// offset and the look height come from a six-state mode (start, gameplay, jump, idle,
// high speed, death) and blend smoothly between states; by default the offset also
// swings round with the rider's horizontal travel direction. A death on the kill
// ground freezes the camera's position while it keeps turning toward the body.
#include <memory>

#include "engine/assets/Reflect.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "common/DebugApp.h"
#include "rider/SkaterCameraRules.h"
#include "rider/CrashCameraSettings.h"
#include "rider/SkaterCameraSettings.h"

class SkaterInputController;
class Ragdoll;
class Level;

class SkaterCameraFollower : public engine::Behaviour {
public:
    ENGINE_COMPONENT(SkaterCameraFollower)
    using CameraState = SkaterCameraState;

    engine::Ref<engine::Transform> target;                     ///< followed object; nothing happens without it
    std::shared_ptr<const SkaterCameraSettings> settings;      ///< tunables; nothing happens without them
    engine::Ref<SkaterInputController> skaterInputController;  ///< found in the scene when unset
    engine::Ref<::Ragdoll> ragdoll;                            ///< found in the scene when unset
    engine::Ref<::Level> level;                                ///< found in the scene when unset
    std::shared_ptr<const DebugApp> debugApp;                  ///< loaded ("DebugApp") when unset
    /// How a crash is framed (holdBody); loaded ("CrashCameraSettings") when unset.
    std::shared_ptr<const CrashCameraSettings> crashSettings;

    /// The mode chosen this frame.
    CameraState CurrentState() const { return currentState; }
    /// Seconds since the first frame.
    float StateTimer() const { return stateTimer; }
    /// Last ray distance under the board (m); -1 without a board, the largest float when nothing was hit.
    float LastGroundDistance() const { return lastGroundDistance; }
    /// Blended offset (m) and look height (m).
    engine::Vector3 CurrentOffset() const { return currentOffset; }
    float CurrentLookAtHeightBias() const { return currentLookAtHeightBias; }
    /// Turn applied to the offset (identity until the heading has changed).
    engine::Quaternion CurrentYaw() const { return _heading.currentYaw; }
    /// The smoothed point the camera looks at.
    engine::Vector3 SmoothedLookAtPos() const { return smoothedLookAtPos; }
    /// The rider died by an impact and the camera frames the body ("Hips") instead of the
    /// target: it keeps its framing and heading and follows the tumbling body.
    bool IsHoldingBody() const { return _holdingBody; }

    /// Moves and turns the camera (after every Update).
    void LateUpdate() override;
    /// Draws the "Camera Debug" panel while DebugApp.showCameraDebugUI is on.
    void OnGUI() override;

private:
    void SetUp(const SkaterCameraSettings& s);
    SkaterCameraRules::StateInputs GatherStateInputs(const SkaterCameraSettings& s);

    engine::Vector3 positionDampVelocity;
    engine::Vector3 lookAtDampVelocity;
    engine::Vector3 smoothedLookAtPos;
    engine::Vector3 previousTargetPos;
    SkaterCameraRules::Heading _heading;  // currentYaw, initialMoveDirection, directionInitialized
    bool initialized = false;
    CameraState currentState = CameraState::Start;
    float stateTimer = 0.0f;               // s
    float lastGroundDistance = -1.0f;      // m
    engine::Vector3 currentOffset;         // m
    float currentLookAtHeightBias = 0.0f;  // m
    engine::Ref<engine::Transform> _body;  // the ragdoll's "Hips", framed after a crash
    bool _holdingBody = false;
};
