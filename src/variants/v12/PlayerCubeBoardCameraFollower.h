#pragma once
// The cube board's own follow camera. After all frame updates it keeps a smoothed
// heading, picks a state from the board's situation (start, normal play, jump, idle,
// banked turn, high speed, death), blends its offset and look parameters towards that
// state's values, moves along a damped path with a speed limit and an overshoot clamp,
// and looks at a damped point above the board that swings sideways with the steering.
// In Death the camera holds its place and turns to watch the body, more slowly.
//
// Hooks: LateUpdate (the follow), OnGUI ("CubeBoard Camera Debug").
#include <memory>

#include "engine/assets/Reflect.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "common/DebugApp.h"
#include "variants/v12/PlayerCubeBoardCameraSettings.h"

namespace PlayerCubeBoardV12 {

class PlayerCubeBoardController;

/// What the camera is showing.
enum class CameraState : int32_t { Start = 0, Gameplay = 1, Jump = 2, Idle = 3, BankTurn = 4, HighSpeed = 5, Death = 6 };
ENGINE_ENUM(CameraState, Start, Gameplay, Jump, Idle, BankTurn, HighSpeed, Death)

/// The enumerator's name.
const char* CameraStateName(CameraState state);

class PlayerCubeBoardCameraFollower : public engine::Behaviour {
public:
    ENGINE_COMPONENT_NAMED(PlayerCubeBoardCameraFollower, "PlayerCubeBoardV12.PlayerCubeBoardCameraFollower")

    engine::Ref<engine::Transform> target;                          ///< the board's node
    std::shared_ptr<const PlayerCubeBoardCameraSettings> settings;  ///< shared tuning; none: no follow
    bool debugOverrideState = false;                                ///< force debugForceState
    CameraState debugForceState = CameraState::Gameplay;
    std::shared_ptr<const DebugApp> debugApp;                       ///< loaded by name when unset

    /// Values a state blends towards.
    struct StateValues {
        engine::Vector3 offset;
        float heightBias = 0.0f;
        float sideOffset = 0.0f;
        float sideSmoothTime = 0.0f;
    };
    /// The airborne hysteresis: short hops and touch-downs do not change the camera.
    struct Airborne {
        float airborneEnterTimer = 0.0f;
        float groundedEnterTimer = 0.0f;
        bool stable = false;
        /// One update with the board's grounded state over dt seconds.
        void Update(bool grounded, float dt, float airborneEnterTime, float groundedEnterTime);
    };
    /// What the state choice looks at.
    struct Situation {
        bool hasController = true;
        bool controlEnabled = true;
        bool isGoal = false;
        bool grounded = true;
        bool pointerDown = true;
        float tiltDegrees = 0.0f;  ///< visual model's up against world up
        float horizSpeed = 0.0f;   ///< m/s
        float stateTimer = 0.0f;   ///< s since the first frame
        float dt = 0.0f;           ///< s, this frame
    };
    /// The state of this frame, given the last one (updates the hysteresis past the start).
    static CameraState ChooseState(const PlayerCubeBoardCameraSettings& s, const Situation& in, CameraState current,
                                   bool debugOverride, CameraState debugForce, Airborne& airborne);
    /// The values of a state; Death keeps the current offset and bias.
    static StateValues ValuesFor(const PlayerCubeBoardCameraSettings& s, CameraState state, const StateValues& current);

    CameraState CurrentState() const { return currentState; }
    const StateValues& Current() const { return currentValues; }
    bool Initialized() const { return initialized; }
    engine::Vector3 SmoothedLookAt() const { return smoothedLookAtPos; }
    engine::Vector3 PositionDampVelocity() const { return positionDampVelocity; }

    void LateUpdate() override;
    void OnGUI() override;

private:
    engine::Quaternion TargetHeading() const;
    float Tilt() const;

    engine::Vector3 positionDampVelocity, lookAtDampVelocity;
    engine::Vector3 smoothedLookAtPos;
    engine::Quaternion currentYaw = engine::Quaternion::Identity();
    bool initialized = false;
    engine::Ref<PlayerCubeBoardController> cachedController;
    bool controllerLookupDone = false;
    bool warnedMissingSettings = false;
    float smoothedSteerInput = 0.0f, steerInputDampVelocity = 0.0f;
    CameraState currentState = CameraState::Gameplay;
    float stateTimer = 0.0f;
    Airborne airborne;
    StateValues currentValues;
};

}  // namespace PlayerCubeBoardV12
