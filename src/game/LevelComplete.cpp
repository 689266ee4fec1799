/*
 * Plays the clear banner's pop-in on two UI images. Start hides them, Show puts colours and scales
 * in their starting pose, and ManualUpdate then moves each value part of the way to its target.
 * The main image's enabled state doubles as the sign that the banner is showing, so Hide also
 * stops the animation.
 */
#include "game/LevelComplete.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace Ovelto::HyperCasual {

namespace {
void SetUniformScale(engine::Graphic* image, float s) {
    if (image) image->transform()->SetLocalScale({s, s, s});
}
// Needs a non-null image, which ManualUpdate checks before each call. Reading x is enough because
// SetUniformScale writes the same value to all three axes.
float UniformScale(const engine::Graphic* image) { return image->transform()->LocalScale().x; }
void SetImageEnabled(engine::Graphic* image, bool enabled) {
    if (image) image->SetEnabled(enabled);
}
}  // namespace

void LevelComplete::Start() { Hide(); }

void LevelComplete::Update() {
    if (autoUpdate) ManualUpdate(engine::Time::DeltaTime());
}

void LevelComplete::Show() {
    SetImageEnabled(main.Get(), true);
    if (engine::Graphic* m = main.Get()) m->color = engine::Color::White();
    if (engine::Graphic* b = back.Get()) b->color = engine::Color::White();
    if (animationEnabled) {
        SetUniformScale(main.Get(), 0.0f);
        SetUniformScale(back.Get(), 0.0f);
        SetImageEnabled(back.Get(), true);
    } else {
        // The back image stays off here because ManualUpdate, which would fade it out, does
        // nothing without animation.
        SetImageEnabled(back.Get(), false);
        SetUniformScale(main.Get(), 1.0f);
    }
}

void LevelComplete::Hide() {
    SetImageEnabled(main.Get(), false);
    SetImageEnabled(back.Get(), false);
}

void LevelComplete::ManualUpdate(float dt) {
    engine::Graphic* m = main.Get();
    if (!m || !m->Enabled() || !animationEnabled) return;
    // Exponential approach: each step closes the share k(r) = 1 - e^(-r dt) of the gap,
    // so the animation looks the same at any frame rate.
    auto k = [dt](float rate) { return 1.0f - std::exp(-rate * dt); };
    const float s = UniformScale(m);
    // At rate 16 and a 1/60 s frame k is about 0.23, so the scale goes 0, 0.23, 0.41 and nears 1
    // without passing it.
    SetUniformScale(m, s + (1.0f - s) * k(mainScaleSpeed));
    if (engine::Graphic* b = back.Get()) {
        const float bs = UniformScale(b);
        SetUniformScale(b, bs + (backMaxScale - bs) * k(backScaleSpeed));
        const float a = b->color.a;
        b->color = engine::Color(1.0f, 1.0f, 1.0f, a + (0.0f - a) * k(backAlphaDecaySpeed));
    }
}

}  // namespace Ovelto::HyperCasual

using Ovelto::HyperCasual::LevelComplete;

ENGINE_REGISTER_COMPONENT(LevelComplete) {
    t.Field("autoUpdate", &LevelComplete::autoUpdate);
    t.Field("animationEnabled", &LevelComplete::animationEnabled);
    t.Field("mainScaleSpeed", &LevelComplete::mainScaleSpeed);
    t.Field("backScaleSpeed", &LevelComplete::backScaleSpeed);
    t.Field("backMaxScale", &LevelComplete::backMaxScale);
    t.Field("backAlphaDecaySpeed", &LevelComplete::backAlphaDecaySpeed);
    t.Field("back", &LevelComplete::back);
    t.Field("main", &LevelComplete::main);
}
