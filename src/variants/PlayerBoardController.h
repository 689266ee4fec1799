#pragma once
// The flat board: a rider without a rigid body that slides along the ground on a
// CharacterMover, driven every frame by the cube board's input model read straight
// from the engine's finger. Holding speeds up to maxMoveSpeed, dragging sideways turns
// the board object about its up axis, a stroke down then up jumps; in the air the
// flight keeps its take-off direction whatever the steering. Four rays from the board's
// corners tilt the drawn model with the ground. It falls to its death below fallDeathY
// and ends its run itself at a kill zone or the goal; the goal area and the kill zones
// also stop it through IPlayerBoardController.
//
// Hooks: Awake, Update (the whole frame's work), OnGUI ("PlayerBoard Input Debug"),
// OnTriggerEnter and the mover's hit reports (goal, kill zone).
#include <array>
#include <memory>

#include "engine/assets/Reflect.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "common/DebugApp.h"
#include "common/IPlayerBoardController.h"
#include "variants/CharacterMover.h"
#include "variants/CubeBoardPointer.h"

class Level;

class PlayerBoardController : public engine::Behaviour, public IPlayerBoardController {
public:
    ENGINE_COMPONENT(PlayerBoardController)

    float maxMoveSpeed = 8.0f;              ///< m/s
    float acceleration = 12.0f;             ///< m/s² while holding
    float deceleration = 8.0f;              ///< m/s² otherwise
    float maxRotateSpeed = 120.0f;          ///< degrees/s at full steer
    float swipeRotateRange = 0.15f;         ///< share of screen width beyond the dead zone for full steer
    float swipeDeadZonePixels = 30.0f;      ///< px
    float jumpHeight = 2.0f;                ///< m
    float gravity = 20.0f;                  ///< m/s² in the air
    float fallDeathY = -20.0f;              ///< m
    float directionMoveThreshold = 3.0f;    ///< px per frame that set a stroke direction
    engine::Ref<engine::Transform> modelTransform;  ///< the drawn model (a child of the board)
    float maxLeanAngle = 20.0f;             ///< degrees of roll at full steer
    float leanLerpSpeed = 8.0f;             ///< 1/s
    bool enableTerrainTilt = true;          ///< tilt the model with the ground
    float terrainRaySideOffset = 0.3f;      ///< m, corner rays to each side
    float terrainRayFwdOffset = 0.6f;       ///< m, corner rays forward and back
    float terrainRayDistance = 3.0f;        ///< m
    float terrainTiltSmoothSpeed = 8.0f;    ///< 1/s
    float maxTerrainTiltAngle = 180.0f;     ///< degrees; steeper ground is not followed
    int terrainLayerMask = engine::Physics::AllLayers;
    float groundNormalSmoothSpeed = 10.0f;  ///< 1/s
    float moveDirSmoothSpeed = 12.0f;       ///< 1/s; <= 0: no smoothing
    std::shared_ptr<const DebugApp> debugApp;  ///< loaded by name when unset

    /// Ends control (goal area, kill zones, own contacts).
    void Stop() override { controlEnabled = false; }
    bool IsControlEnabled() const { return controlEnabled; }
    bool IsGrounded() const;
    float CurrentSpeed() const { return currentSpeed; }
    float VerticalVelocity() const { return verticalVelocity; }
    float SteerInput() const { return steerInput; }
    engine::Vector3 AirHorizontalVelocity() const { return airHorizontalVelocity; }
    engine::Vector3 CachedGroundNormal() const { return cachedGroundNormal; }
    bool HasValidGroundNormal() const { return hasValidGroundNormal; }
    engine::Quaternion CurrentTerrainTilt() const { return currentTerrainTilt; }
    const CubeBoardPointer& Pointer() const { return pointer; }
    /// How many of the four corner rays hit the ground on the last pass.
    int TerrainRayHits() const {
        int n = 0;
        for (const auto& r : terrainRays) n += r.valid ? 1 : 0;
        return n;
    }
    /// The same contact rules as the ball board's.
    void HandleHit(engine::Collider* other);
    /// One terrain-tilt pass over dt seconds (the frame runs it; tests call it alone).
    void UpdateTerrainTilt(float dt);

    void Awake() override;
    void Update() override;
    void OnGUI() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnDestroy() override;

private:
    void UpdateMovement(float dt);

    engine::Ref<CharacterMover> mover;
    int _hitToken = -1;
    float currentSpeed = 0.0f;
    float verticalVelocity = 0.0f;
    CubeBoardPointer pointer;
    bool controlEnabled = true;
    engine::Ref<Level> cachedLevel;
    bool levelLookupDone = false;
    float steerInput = 0.0f;
    float currentLean = 0.0f;
    engine::Quaternion modelInitialLocalRotation = engine::Quaternion::Identity();
    bool modelInitialized = false;
    engine::Quaternion currentTerrainTilt = engine::Quaternion::Identity();
    engine::Vector3 cachedGroundNormal = engine::Vector3::Up();
    bool hasValidGroundNormal = false;
    engine::Vector3 airHorizontalVelocity;
    engine::Vector3 smoothedMoveDir = engine::Vector3::Forward();
    bool wasGrounded = false;
    struct TerrainRay {
        engine::Vector3 origin, hit;
        bool valid = false;
    };
    std::array<TerrainRay, 4> terrainRays{};  // back-right, back-left, front-left, front-right
    float terrainRayLength = 0.0f;
};
