#pragma once
// Tunables of the skater's follow camera, a settings asset. Offsets are in metres,
// relative to the first direction of travel when the offset follows the movement,
// otherwise in world space. Every state has its own offset and look height; the
// camera blends between them at stateTransitionSpeed. The code defaults below hold
// where the asset leaves a value unset; EditorMinimum gives the smallest value the
// settings editor lets an author enter.
#include "engine/assets/Reflect.h"
#include "engine/core/Vector3.h"

struct SkaterCameraSettings {
    ENGINE_RECORD(SkaterCameraSettings)

    bool followMovementDirection = true;                ///< the offset turns with the travel direction
    bool useStartState = true;                          ///< begin in Start with its own offset
    engine::Vector3 startOffset{0.0f, 4.0f, -10.0f};    ///< m, offset in Start
    float startLookAtHeightBias = 1.2f;                 ///< m (≥ 0), look height in Start
    engine::Vector3 offset{0.0f, 2.0f, -6.0f};          ///< m, offset in Gameplay (6 m behind, 2 m up)
    float lookAtHeightBias = 0.6f;                      ///< m (≥ 0), look height in Gameplay
    engine::Vector3 idleOffset{0.0f, 2.0f, -6.0f};      ///< m, offset in Idle
    float idleLookAtHeightBias = 0.6f;                  ///< m (≥ 0), look height in Idle
    engine::Vector3 highSpeedOffset{0.0f, 3.0f, -8.0f}; ///< m, offset in HighSpeed
    float highSpeedLookAtHeightBias = 0.8f;             ///< m (≥ 0), look height in HighSpeed
    float highSpeedEnterThreshold = 12.0f;              ///< m/s (≥ 0), speed that enters HighSpeed
    float highSpeedExitThreshold = 10.0f;               ///< m/s (≥ 0), speed below which HighSpeed is left
    engine::Vector3 jumpOffset{0.0f, 4.0f, -9.0f};      ///< m, offset in Jump
    float jumpLookAtHeightBias = 1.0f;                  ///< m (≥ 0), look height in Jump
    float jumpGroundDistance = 0.8f;                    ///< m (≥ 0.01), ground farther below the board is airborne
    float startStateDuration = 2.0f;                    ///< s (≥ 0), length of Start
    float stateTransitionSpeed = 3.0f;                  ///< 1/s (≥ 0.1), blend rate between states
    float positionSmoothTime = 0.2f;                    ///< s (≥ 0.01), position smoothing
    float lookAtSmoothTime = 0.1f;                      ///< s (≥ 0.01), look-point smoothing
    float deathLookAtSmoothTime = 0.5f;                 ///< s (≥ 0.01), look-point smoothing in Death
    float rotationSmoothTime = 0.5f;                    ///< s (≥ 0.01), smoothing of the heading turn
    float minMoveDistance = 0.05f;                      ///< m per frame (≥ 0.001), least movement that turns the heading

    /// A copy with every field raised to the settings editor's minimum (a hand-edited asset
    /// may hold smaller values; smoothing times of 0 would divide by zero).
    SkaterCameraSettings WithEditorLimits() const;
};
