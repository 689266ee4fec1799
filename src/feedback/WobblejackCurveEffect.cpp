#include "feedback/WobblejackCurveEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/Gui.h"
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
        try {
            debugApp = engine::Resources::Load<DebugApp>("DebugApp");
        } catch (const std::exception& e) {
            engine::Log::Exception(e, this);  // a broken asset counts as missing: no overlay
        }
    }
}

void WobblejackCurveEffect::Start() {
    effectPoints.clear();
    for (CurveEffectPoint* p : GetComponentsInChildren<CurveEffectPoint>(false)) effectPoints.emplace_back(p);
    if (effectPoints.empty()) {
        engine::Log::Warning(
            "[WobblejackCurveEffect] 子階層に CurveEffectPoint が見つかりません。"
            "CurveEffectPointManager の下に CurveEffectPoint のプレハブを配置してください。",
            this);
        return;
    }
    for (const auto& p : effectPoints)
        if (p) p->SetGroundLayer(groundLayer);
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
    anyPointEmitting = false;
    if (effectPoints.empty()) return;
    const bool hidden = !IsMasterEnabled() || !abTestVisible;
    cachedSpeed = speed;
    cachedSteer = steer;
    cachedShouldPlay = CurveEffectRules::ShouldPlay(hidden, cachedSpeed, cachedSteer, minSpeed, minSteerInput);
    const engine::Vector3 right = CurveEffectRules::RightOf(yawForward);
    const engine::Vector3 centre = CentrePosition();
    for (const auto& ref : effectPoints) {
        CurveEffectPoint* p = ref.Get();
        if (!p) continue;  // destroyed since the start
        const float side = engine::Vector3::Dot(p->transform()->Position() - centre, right);
        if (cachedShouldPlay && p->IsGrounded() && CurveEffectRules::IsOuterSide(side, cachedSteer)) {
            p->PlayEffect();
            anyPointEmitting = true;
        } else {
            p->StopEffect();
        }
    }
}

namespace {

const char* BoolText(bool b) { return b ? "True" : "False"; }

/// A number as the panel shows limits: the shortest form ("5", "0.3").
std::string Number(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}

}  // namespace

void WobblejackCurveEffect::OnGUI() {
    if (!debugApp || !debugApp->showCurveEffectDebugUI || !engine::Gui::Active()) return;
    using engine::DebugPanel;
    const float font = std::max(8.0f, static_cast<float>(debugApp->debugFontSize));
    const float line = font * 1.6f;
    const int points = static_cast<int>(effectPoints.size());
    DebugPanel panel(engine::Rect(6.0f, 6.0f, font * 18.0f, line * static_cast<float>(points + 8) + 8.0f), "", font,
                     line, 4.0f);
    panel.SetLineY(4.0f);  // lines from (10, 10) down
    char b[160];
    panel.Line(std::string("MasterFlag: ") + BoolText(IsMasterEnabled()), DebugPanel::Condition(IsMasterEnabled()));
    panel.Line(std::string("AbVisible: ") + BoolText(abTestVisible), DebugPanel::Condition(abTestVisible));
    std::snprintf(b, sizeof b, "Speed: %.2f m/s  (min:%s)", cachedSpeed, Number(minSpeed).c_str());
    panel.Line(b, DebugPanel::Condition(cachedSpeed >= minSpeed));
    std::snprintf(b, sizeof b, "SteerInput: %.2f  (min:±%s)", cachedSteer, Number(minSteerInput).c_str());
    panel.Line(b, DebugPanel::Condition(std::fabs(cachedSteer) >= minSteerInput));
    panel.Line(std::string("ShouldPlay: ") + BoolText(cachedShouldPlay), DebugPanel::Condition(cachedShouldPlay));
    panel.Line("EffectPoints: " + std::to_string(points));
    panel.Line("GroundLayer: " + std::to_string(groundLayer));
    panel.Line("--- Points ---");
    for (int i = 0; i < points; ++i) {
        const CurveEffectPoint* p = effectPoints[static_cast<size_t>(i)].Get();
        const bool grounded = p && p->IsGrounded(), playing = p && p->IsPlaying();
        std::snprintf(b, sizeof b, "[%d] Grounded:%s  Playing:%s", i, BoolText(grounded), BoolText(playing));
        panel.Line(b, playing ? DebugPanel::Green : grounded ? DebugPanel::White : DebugPanel::Red);
    }
}
