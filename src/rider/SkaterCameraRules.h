#pragma once
// The decisions of the skater's follow camera as pure functions: which of its six
// states holds this frame (with the high-speed hysteresis), whether the board is in
// the air, what offset and look height each state asks for, the blend toward them,
// and the turn of the offset with the travel direction. SkaterCameraFollower gathers
// the inputs from the rider, the level and a ground ray and moves the camera.
#include <optional>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "rider/SkaterCameraSettings.h"

/// The camera's mode; SkaterCameraFollower::CameraState names the same values.
enum class SkaterCameraState { Start = 0, Gameplay = 1, Jump = 2, Idle = 3, HighSpeed = 4, Death = 5 };

/// "Start", "Gameplay", "Jump", "Idle", "HighSpeed" or "Death".
const char* SkaterCameraStateName(SkaterCameraState state);

class SkaterCameraRules {
public:
    /// What the state choice looks at in one frame.
    struct StateInputs {
        bool hasRagdoll = false;
        bool isDead = false;
        bool isDeadByKillGround = false;
        bool hasLevel = false;
        bool levelCleared = false;
        bool airborne = false;
        bool hasController = false;
        bool isIdleBraking = false;
        float smoothedSpeed = 0.0f;  ///< m/s, the controller's measured board speed
        float stateTimer = 0.0f;     ///< s since set-up
    };
    /// First rule that applies: Death (kill-ground death of an uncleared level), Jump
    /// (airborne), Idle (idle braking), Start (while it lasts and was never left), else
    /// HighSpeed or Gameplay with the exit threshold applying only while in HighSpeed.
    static SkaterCameraState ChooseState(SkaterCameraState current, const StateInputs& in,
                                         const SkaterCameraSettings& s);

    /// Result of the airborne test.
    struct Airborne {
        bool airborne = false;
        /// m under the board; -1 without a board, the largest float when nothing was hit.
        float lastGroundDistance = -1.0f;
    };
    /// With a board, airborne when the ray (from 0.1 m above the board, jumpGroundDistance + 1 m
    /// long) hit nothing or hit farther than jumpGroundDistance; without one, airborne when the
    /// controller is known and not grounded.
    static Airborne AirborneTest(bool hasController, bool hasBoard, bool isGrounded,
                                 const std::optional<float>& hitDistance, float jumpGroundDistance);
    /// Length of the airborne ray (m).
    static float AirborneRayLength(float jumpGroundDistance) { return jumpGroundDistance + 1.0f; }

    /// Offset and look height a state asks for.
    struct Framing {
        engine::Vector3 offset;
        float lookAtHeightBias = 0.0f;
    };
    /// The state's pair; Death keeps the current pair.
    static Framing StateFraming(SkaterCameraState state, const SkaterCameraSettings& s, const Framing& current);
    /// Blend fraction of one frame: clamp(1 - e^(-speed dt), 0, 1).
    static float BlendFactor(float transitionSpeed, float dt);
    /// current moved toward target by the fraction t.
    static Framing Blend(const Framing& current, const Framing& target, float t);

    /// Heading state of the follower.
    struct Heading {
        engine::Quaternion currentYaw = engine::Quaternion::Identity();
        engine::Quaternion initialMoveDirection = engine::Quaternion::Identity();
        bool directionInitialized = false;
    };
    /// Turns the heading with the target's horizontal movement: nothing below minMoveDistance;
    /// the first movement only records its direction; later ones slerp currentYaw toward
    /// look × initial⁻¹ by 1 - e^(-dt / rotationSmoothTime).
    static void UpdateHeading(Heading& h, engine::Vector3 movement, float minMoveDistance, float rotationSmoothTime,
                              float dt);
};
