#pragma once
// The skater rider's curve sprays. Every frame it decides which of its spray points
// (CurveEffectPoint, anywhere below the rider) spray: while the rider carves fast
// enough and leans hard enough, the points that touch ground on the outer side of the
// turn spray; every other point stops. It also tells the rider's sound whether any
// point sprays (the curve loop plays on that). The skater settings' master flag and
// the AB-test flag pushed in by the game driver hide the sprays.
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
#include "feedback/ICurveEffectEmission.h"
#include "common/DebugApp.h"
#include "ragdoll/WobblejackSettings.h"

class SkaterInputController;

class WobblejackCurveEffect : public engine::Behaviour, public ICurveEffectEmission {
public:
    ENGINE_COMPONENT(WobblejackCurveEffect)

    std::shared_ptr<const WobblejackSettings> settings;  ///< its enableCurveEffect is the master flag; may be null (hidden)
    float minSpeed = 5.0f;                               ///< m/s, slowest horizontal speed that sprays
    float minSteerInput = 0.3f;                          ///< weakest |steer| (-1..1) that sprays
    int32_t groundLayer = 0;                             ///< handed to every point at start
    std::shared_ptr<const DebugApp> debugApp;            ///< overlay switches; loaded at creation when unset
    engine::Ref<SkaterInputController> controller;       ///< speed, steer and heading; same object's when unset
    std::vector<engine::Ref<CurveEffectPoint>> effectPoints;  ///< found before the first frame
    bool abTestVisible = true;                           ///< AB-test visibility (the game driver sets it)

    /// At least one point sprays this frame (the rider sound's curve loop plays on it).
    bool IsEmittingCurveEffect() const override { return anyPointEmitting; }
    bool IsAbTestVisible() const { return abTestVisible; }
    void SetAbTestVisible(bool visible) { abTestVisible = visible; }
    /// Settings are present and their enableCurveEffect is on.
    bool IsMasterEnabled() const { return settings && settings->enableCurveEffect; }
    /// This frame's horizontal speed (m/s), steer (-1..1) and spray condition.
    float CachedSpeed() const { return cachedSpeed; }
    float CachedSteer() const { return cachedSteer; }
    bool CachedShouldPlay() const { return cachedShouldPlay; }

    void Awake() override;
    /// Collects the active points below this object and hands them groundLayer; warns
    /// when there are none.
    void Start() override;
    /// Decides which points spray this frame from the controller's speed, steer and
    /// heading (none without a controller).
    void Update() override;
    /// The frame's decision for a horizontal speed (m/s), a steer (-1..1) and a heading
    /// on the ground plane; Update calls it with the controller's values.
    void UpdateEffects(float speed, float steer, const engine::Vector3& yawForward);
    /// Draws the curve-effect panel while DebugApp.showCurveEffectDebugUI is on.
    void OnGUI() override;

private:
    /// Where the sides are measured from: the board (the rider's root stays where it was
    /// placed while its bodies ride off), else this object.
    engine::Vector3 CentrePosition() const;

    float cachedSpeed = 0.0f;
    float cachedSteer = 0.0f;
    bool cachedShouldPlay = false;
    bool anyPointEmitting = false;
};
