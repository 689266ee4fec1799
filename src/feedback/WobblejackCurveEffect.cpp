/*
 * Turns the rider's speed, steer and heading into one spray condition per frame and passes it,
 * with the centre and the rider's right-hand direction, to the spray points, which report back
 * whether one of them emits. Start has to collect the points first, since an empty list ends the
 * frame's decision early. The inputs and the result are cached for the debug panel and the
 * getters.
 */
#include "feedback/WobblejackCurveEffect.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "feedback/CurveEffectPanel.h"
#include "feedback/CurveEffectRules.h"
#include "rider/SkaterInputController.h"

ENGINE_REGISTER_COMPONENT(WobblejackCurveEffect) {
    t.Field("settings", &WobblejackCurveEffect::settings);
    t.Field("minSpeed", &WobblejackCurveEffect::minSpeed);
    t.Field("minSteerInput", &WobblejackCurveEffect::minSteerInput);
    t.Field("groundLayer", &WobblejackCurveEffect::groundLayer);
    t.Field("debugApp", &WobblejackCurveEffect::debugApp);
    t.Field("controller", &WobblejackCurveEffect::controller);
    t.Field("abTestVisible", &WobblejackCurveEffect::abTestVisible);
}

void WobblejackCurveEffect::Awake() {
    if (!controller) controller = GetComponent<SkaterInputController>();
    if (!debugApp) {
        debugApp = DebugApp::LoadPackaged(this);
    }
}

void WobblejackCurveEffect::Start() {
    effectPoints = CurveEffectPoint::CollectUnder(*this, groundLayer,
                                                  "[WobblejackCurveEffect] 子階層に CurveEffectPoint が見つかりません。"
                                                  "CurveEffectPointManager の下に CurveEffectPoint のプレハブを配置してください。");
}

engine::Vector3 WobblejackCurveEffect::CentrePosition() const {
    if (const SkaterInputController* c = controller.Get())
        if (const engine::Rigidbody* board = c->BoardRigidbody()) return board->transform()->Position();
    return transform()->Position();
}

void WobblejackCurveEffect::Update() {
    // Without a controller the rider neither moves nor steers: nothing sprays.
    const SkaterInputController* c = controller.Get();
    UpdateEffects(c ? c->HorizSpeed() : 0.0f, c ? c->SteerInput() : 0.0f, c ? c->YawForward() : engine::Vector3{});
}

void WobblejackCurveEffect::UpdateEffects(float speed, float steer, const engine::Vector3& yawForward) {
    // Cleared ahead of the early return, so a rider without points reports no spray. The cached
    // speed, steer and condition keep their earlier values in that case.
    anyPointEmitting = false;
    if (effectPoints.empty()) return;
    // Hiding feeds into the condition instead of returning, so DriveSprays still runs and is told
    // not to play.
    const bool hidden = !IsMasterEnabled() || !abTestVisible;
    cachedSpeed = speed;
    cachedSteer = steer;
    cachedShouldPlay = CurveEffectRules::ShouldPlay(hidden, cachedSpeed, cachedSteer, minSpeed, minSteerInput);
    anyPointEmitting = CurveEffectPoint::DriveSprays(effectPoints, CentrePosition(),
                                                     CurveEffectRules::RightOf(yawForward), cachedShouldPlay,
                                                     cachedSteer);
}

void WobblejackCurveEffect::OnGUI() {
    if (!debugApp) return;
    // The panel shows the values cached by the last UpdateEffects, while the two flags are read at
    // drawing time.
    CurveEffectPanel::Draw(*debugApp, {{"MasterFlag", IsMasterEnabled()}, {"AbVisible", abTestVisible}},
                           {cachedSpeed, minSpeed, cachedSteer, minSteerInput, cachedShouldPlay, groundLayer},
                           effectPoints);
}
