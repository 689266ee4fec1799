/*
 * Smooths the frame time and a power of it, and turns both into rates only when they are shown.
 * Update measures even while the view is hidden, so the averages are up to date when it appears.
 */
#include "debug/FpsView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/SystemService.h"
#include "ui/UiText.h"

namespace Ovelto::HyperCasual {

void FpsView::Show(SystemService* hub) {
    systemService = hub;
    if (engine::Text* t = text.Get()) t->SetEnabled(true);
    if (engine::Image* b = background.Get()) b->SetEnabled(true);
}

void FpsView::Hide() {
    if (engine::Text* t = text.Get()) t->SetEnabled(false);
    if (engine::Image* b = background.Get()) b->SetEnabled(false);
}

bool FpsView::Visible() const {
    // The text alone decides; the background is not asked.
    const engine::Text* t = text.Get();
    return t && t->IsEnabledSelf();
}

float FpsView::AverageFps() const { return 1.0f / frameTime; }

// Undoes the power to get a time again. With a power of 2, equal parts of 0.01 s and 0.03 s give
// 0.0224 s, or 44.7 fps, where the plain average gives 50: long frames weigh more.
float FpsView::SpikeFps() const { return 1.0f / std::pow(frameTimePowered, 1.0f / spikePower); }

void FpsView::Measure(float dt) {
    // The share of the new frame: at 0.1, an average of 0.020 s meeting a frame of 0.030 s becomes
    // 0.021 s. 0 freezes the averages and 1 keeps just the latest frame.
    const float k = std::clamp(interpolation, 0.0f, 1.0f);
    frameTime += (dt - frameTime) * k;
    frameTimePowered += (std::pow(dt, spikePower) - frameTimePowered) * k;
}

std::string FpsView::Compose() const {
    const SystemService* hub = systemService.Get();
    const SystemService::SaveData* saved = hub ? hub->GetSaveData() : nullptr;
    // Halves to even, as the physics rate is shown as a whole number.
    const double physicsRate = std::nearbyint(1.0 / static_cast<double>(engine::Time::FixedDeltaTime()));
    return "AVG: " + UiText::Fixed(AverageFps(), 1) + "\nSPK: " + UiText::Fixed(SpikeFps(), 1) + "\n" +
           UiText::Fixed(engine::Screen::Width(), 0) + "x" + UiText::Fixed(engine::Screen::Height(), 0) + "(" +
           UiText::General(saved ? saved->urpDpi : 0.0f) + ")\nadT: " +
           UiText::Fixed(hub ? hub->InterstitialTimer() : 0.0f, 1) + "\naa" + std::to_string(saved ? saved->msaa : 0) +
           " cs" + (saved && saved->shadowCascadeEnabled ? "1" : "0") + " pFPS:" + UiText::Fixed(physicsRate, 0);
}

void FpsView::Update() {
    // Unscaled, so a pause or slow motion does not distort the rates.
    Measure(engine::Time::UnscaledDeltaTime());
    // Visible() has already ruled out a null text.
    if (Visible()) text->text = Compose();
}

}  // namespace Ovelto::HyperCasual

using Ovelto::HyperCasual::FpsView;
ENGINE_REGISTER_COMPONENT(FpsView) {
    t.Field("text", &FpsView::text);
    t.Field("background", &FpsView::background);
    t.Field("spikePower", &FpsView::spikePower);
    t.Field("interpolation", &FpsView::interpolation);
}
