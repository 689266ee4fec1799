/*
 * Pops in a single failure image: Start hides it, Show enables it at scale 0, and Update eases it
 * towards full size while it stays enabled.
 */
#include "game/LevelFailed.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

void LevelFailed::Start() { Hide(); }

void LevelFailed::Show() {
    engine::Graphic* image = main.Get();
    if (!image) return;
    image->SetEnabled(true);
    image->color = engine::Color::White();
    image->transform()->SetLocalScale({0.0f, 0.0f, 0.0f});
}

void LevelFailed::Hide() {
    if (engine::Graphic* image = main.Get()) image->SetEnabled(false);
}

void LevelFailed::Update() {
    engine::Graphic* image = main.Get();
    if (!image || !image->Enabled()) return;
    const float s = image->transform()->LocalScale().x;
    // The exponential makes growth independent of the frame rate: at rate 16, two 0.01 s steps
    // leave the same share of the gap, e^(-0.32), as one 0.02 s step.
    const float next = s + (1.0f - s) * (1.0f - std::exp(-mainScaleSpeed * engine::Time::DeltaTime()));
    image->transform()->SetLocalScale({next, next, next});
}

ENGINE_REGISTER_COMPONENT(LevelFailed) {
    t.Field("main", &LevelFailed::main);
    t.Field("mainScaleSpeed", &LevelFailed::mainScaleSpeed);
}
