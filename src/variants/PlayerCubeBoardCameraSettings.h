#pragma once
// Tuning of the earlier cube board's follow camera, a shared settings asset.
#include "engine/assets/Reflect.h"
#include "engine/core/Vector3.h"

struct PlayerCubeBoardCameraSettings {
    ENGINE_RECORD(PlayerCubeBoardCameraSettings)

    engine::Vector3 offset{0.0f, 4.0f, -8.0f};  ///< m, camera offset in the heading's frame
    float lookAtHeightBias = 1.5f;              ///< m, look point above the target
    float positionSmoothTime = 0.1f;            ///< s
    float rotationSmoothTime = 0.15f;           ///< s, heading smoothing
    float maxFollowSpeed = 30.0f;               ///< m/s speed limit of the position smoothing; <= 0: none
    bool clampForwardOvershoot = true;          ///< never let the camera get ahead of its offset
};
