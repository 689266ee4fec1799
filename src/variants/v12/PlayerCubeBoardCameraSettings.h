#pragma once
// Tuning of the cube board's follow camera, a shared settings asset. Offsets are in the
// heading's frame (x right, y up, z forward), metres. Each camera state blends towards
// its own offset, look height and sideways look offset (see PlayerCubeBoardCameraFollower).
#include "engine/assets/Reflect.h"
#include "engine/core/Vector3.h"

namespace PlayerCubeBoardV12 {

struct PlayerCubeBoardCameraSettings {
    ENGINE_RECORD_NAMED(PlayerCubeBoardCameraSettings, "PlayerCubeBoardV12.PlayerCubeBoardCameraSettings")

    bool useStartState = true;                        ///< open with the start view
    engine::Vector3 startOffset{0.0f, 5.0f, -10.0f};  ///< m
    float startLookAtHeightBias = 1.5f;               ///< m
    float startStateDuration = 2.0f;                  ///< s
    float startLookAtSideOffset = 0.0f;               ///< m per unit of steer
    float startLookAtSideOffsetSmoothTime = 0.3f;     ///< s
    engine::Vector3 offset{0.0f, 4.0f, -8.0f};        ///< m, normal play
    float lookAtHeightBias = 1.5f;                    ///< m
    float lookAtSideOffset = 1.5f;                    ///< m per unit of steer
    float lookAtSideOffsetSmoothTime = 0.3f;          ///< s
    engine::Vector3 idleOffset{0.0f, 4.0f, -8.0f};    ///< m, finger up
    float idleLookAtHeightBias = 1.5f;                ///< m
    float idleLookAtSideOffset = 0.0f;                ///< m per unit of steer
    float idleLookAtSideOffsetSmoothTime = 0.3f;      ///< s
    engine::Vector3 highSpeedOffset{0.0f, 5.0f, -10.0f};  ///< m
    float highSpeedLookAtHeightBias = 1.8f;           ///< m
    float highSpeedEnterThreshold = 14.0f;            ///< m/s
    float highSpeedExitThreshold = 12.0f;             ///< m/s
    float highSpeedLookAtSideOffset = 2.0f;           ///< m per unit of steer
    float highSpeedLookAtSideOffsetSmoothTime = 0.3f; ///< s
    float bankTurnLookAtSideOffset = 2.5f;            ///< m per unit of steer
    float bankTurnLookAtSideOffsetSmoothTime = 0.2f;  ///< s
    float bankTurnEnterAngle = 30.0f;                 ///< degrees of visual tilt
    float bankTurnExitAngle = 20.0f;                  ///< degrees
    engine::Vector3 jumpOffset{0.0f, 5.0f, -10.0f};   ///< m
    float jumpLookAtHeightBias = 1.8f;                ///< m
    float airborneEnterTime = 0.1f;                   ///< s airborne before the jump view
    float groundedEnterTime = 0.05f;                  ///< s grounded before it ends
    float jumpLookAtSideOffset = 1.0f;                ///< m per unit of steer
    float jumpLookAtSideOffsetSmoothTime = 0.3f;      ///< s
    float stateTransitionSpeed = 3.0f;                ///< 1/s, blend rate between states
    float positionSmoothTime = 0.1f;                  ///< s
    float lookAtSmoothTime = 0.1f;                    ///< s
    float deathLookAtSmoothTime = 0.5f;               ///< s
    float rotationSmoothTime = 0.15f;                 ///< s, heading smoothing
    float maxFollowSpeed = 30.0f;                     ///< m/s; <= 0: no limit
    bool clampForwardOvershoot = true;                ///< never let the camera get ahead of its offset
};

}  // namespace PlayerCubeBoardV12
