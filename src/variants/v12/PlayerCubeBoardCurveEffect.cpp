/*
 * Turns the controller's speed, steer and heading into one yes-or-no spray condition per Update,
 * and passes it with the board's position and right-hand direction to the spray points. Awake
 * settles the controller and the debug settings first, and Start gathers the points that the later
 * updates drive. The values behind the latest decision stay in the cached fields, which OnGUI
 * shows in the panel.
 */
#include "variants/v12/PlayerCubeBoardCurveEffect.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "feedback/CurveEffectPanel.h"
#include "feedback/CurveEffectRules.h"
#include "variants/v12/PlayerCubeBoardController.h"

namespace PlayerCubeBoardV12 {

ENGINE_REGISTER_COMPONENT(PlayerCubeBoardCurveEffect) {
    t.Field("minSpeed", &PlayerCubeBoardCurveEffect::minSpeed);
    t.Field("minSteerInput", &PlayerCubeBoardCurveEffect::minSteerInput);
    t.Field("groundLayer", &PlayerCubeBoardCurveEffect::groundLayer);
    t.Field("debugApp", &PlayerCubeBoardCurveEffect::debugApp);
    t.Field("controller", &PlayerCubeBoardCurveEffect::controller);
}

void PlayerCubeBoardCurveEffect::Awake() {
    if (!controller) controller = GetComponent<PlayerCubeBoardController>();
    if (!debugApp) {
        debugApp = DebugApp::LoadPackaged(this);
    }
}

void PlayerCubeBoardCurveEffect::Start() {
    effectPoints = CurveEffectPoint::CollectUnder(*this, groundLayer,
                                                  "[PlayerCubeBoardCurveEffect] 子階層に CurveEffectPoint が見つかりません。"
                                                  "Visual の下に CurveEffectPoint のプレハブを配置してください。");
}

void PlayerCubeBoardCurveEffect::Update() {
    // Without a controller the board neither moves nor steers: nothing sprays.
    const PlayerCubeBoardController* c = controller.Get();
    // A missing controller is passed on as zeros instead of returning early, so the points still
    // reach DriveSprays with a new decision.
    UpdateEffects(c ? c->HorizSpeed() : 0.0f, c ? c->SteerInput() : 0.0f, c ? c->YawForward() : engine::Vector3{});
}

void PlayerCubeBoardCurveEffect::UpdateEffects(float speed, float steer, const engine::Vector3& yawForward) {
    // With no points this returns before the cached fields are written, so they keep their
    // previous values, at first zero and false, and the panel shows those instead of the live
    // speed.
    if (effectPoints.empty()) return;
    cachedSpeed = speed;
    cachedSteer = steer;
    cachedShouldPlay = CurveEffectRules::ShouldPlay(false, cachedSpeed, cachedSteer, minSpeed, minSteerInput);
    // The board object is the body itself: its position is the board's centre.
    CurveEffectPoint::DriveSprays(effectPoints, transform()->Position(), CurveEffectRules::RightOf(yawForward),
                                  cachedShouldPlay, cachedSteer);
}

void PlayerCubeBoardCurveEffect::OnGUI() {
    if (!debugApp) return;
    CurveEffectPanel::Draw(*debugApp, {}, {cachedSpeed, minSpeed, cachedSteer, minSteerInput, cachedShouldPlay, groundLayer},
                           effectPoints);
}

}  // namespace PlayerCubeBoardV12
