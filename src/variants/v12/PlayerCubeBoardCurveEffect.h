#pragma once
// The hovering cube board's curve sprays. Every frame it decides which of its spray
// points (CurveEffectPoint, placed under the board's Visual model) spray: while the board
// carves fast enough and is steered hard enough, the points that touch ground on the
// outer side of the turn spray; every other point stops. The decision is the skater's
// (CurveEffectRules, CurveEffectPoint::DriveSprays), read from the cube-board
// controller; nothing hides these sprays and nothing else listens to them.
//
// Hooks: Awake (controller, debug settings), Start (collects the points), Update (the
// decision), OnGUI (the curve-effect panel while DebugApp.showCurveEffectDebugUI is on).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "feedback/CurveEffectPoint.h"
#include "common/DebugApp.h"

namespace PlayerCubeBoardV12 {

class PlayerCubeBoardController;

class PlayerCubeBoardCurveEffect : public engine::Behaviour {
public:
    ENGINE_COMPONENT_NAMED(PlayerCubeBoardCurveEffect, "PlayerCubeBoardV12.PlayerCubeBoardCurveEffect")

    float minSpeed = 5.0f;                               ///< m/s, slowest horizontal speed that sprays
    float minSteerInput = 0.3f;                          ///< weakest |steer| (-1..1) that sprays
    int32_t groundLayer = 0;                             ///< handed to every point at start
    std::shared_ptr<const DebugApp> debugApp;            ///< overlay switches; loaded at creation when unset
    engine::Ref<PlayerCubeBoardController> controller;   ///< speed, steer and heading; same object's when unset
    std::vector<engine::Ref<CurveEffectPoint>> effectPoints;  ///< found before the first frame

    /// This frame's horizontal speed (m/s), steer (-1..1) and spray condition.
    float CachedSpeed() const { return cachedSpeed; }
    float CachedSteer() const { return cachedSteer; }
    bool CachedShouldPlay() const { return cachedShouldPlay; }

    /// Takes the same object's cube-board controller when none is set, and the packaged
    /// "DebugApp" settings when none are set (none when missing or broken: no panel).
    void Awake() override;
    /// Collects the active points below this object and hands them groundLayer; warns
    /// when there are none.
    void Start() override;
    /// Decides which points spray this frame from the controller's HorizSpeed, SteerInput
    /// and YawForward (none without a controller).
    void Update() override;
    /// The frame's decision for a horizontal speed (m/s), a steer (-1..1) and a heading
    /// on the ground plane; sides are measured from this object. Update calls it with the
    /// controller's values.
    void UpdateEffects(float speed, float steer, const engine::Vector3& yawForward);
    /// Draws the curve-effect panel while DebugApp.showCurveEffectDebugUI is on.
    void OnGUI() override;

private:
    float cachedSpeed = 0.0f;
    float cachedSteer = 0.0f;
    bool cachedShouldPlay = false;
};

}  // namespace PlayerCubeBoardV12
