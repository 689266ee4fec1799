/*
 * Reads, changes and applies the player's settings, which live in two records: sound and vibration
 * switches in the hub, volume and quality in the driver's UserData. The sound and quality setters
 * first store the new value and then run the matching Apply step, which reads it back from the
 * record, so that order matters. A null hub is tolerated throughout.
 */
#include "game/PlayerSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "game/GameAudio.h"
#include "game/Main.h"
#include "services/SystemService.h"

using Ovelto::HyperCasual::SystemService;

namespace {
SystemService* Hub(const Main& main) { return main.systemService.Get(); }
}  // namespace

PlayerSettings::Quality PlayerSettings::QualityOf(QualitySetting quality) {
    switch (quality) {
        case QualitySetting::Low: return {0.5f, 1};
        case QualitySetting::Medium: return {0.75f, 2};
        // High and Auto share the values below the switch: full scale and 4 samples.
        case QualitySetting::High:
        case QualitySetting::Auto: break;
    }
    return {1.0f, 4};
}

const char* PlayerSettings::QualityLabel(QualitySetting quality) {
    switch (quality) {
        case QualitySetting::Low: return "Low";
        case QualitySetting::Medium: return "Medium";
        case QualitySetting::High: return "High";
        case QualitySetting::Auto: break;
    }
    return "Auto";
}

bool PlayerSettings::SoundEnabled(const Main& main) {
    const SystemService* hub = Hub(main);
    // Without a hub sound counts as on, while vibration counts as off.
    return !hub || hub->SoundEnabled();
}

float PlayerSettings::Volume(const Main& main) { return main.GetUserData().soundVolume; }

bool PlayerSettings::VibrationEnabled(const Main& main) {
    const SystemService* hub = Hub(main);
    return hub && hub->VibrationEnabled();
}

bool PlayerSettings::HasVibrator(const Main& main) {
    const SystemService* hub = Hub(main);
    return hub && hub->HasVibrator();
}

QualitySetting PlayerSettings::QualityChoice(const Main& main) { return main.GetUserData().quality; }

std::string PlayerSettings::RenderingText(const Main& main) {
    const SystemService* hub = Hub(main);
    // Guards the division below; the text is empty when there is no hub or no known physical
    // density.
    if (!hub || hub->PhysicalDpi() <= 0.0f) return {};
    // A screen density of 300 on a physical 400 gives 0.75, shown as 75%.
    const float scale = std::clamp(hub->ScreenDpi() / hub->PhysicalDpi(), 0.0f, 1.0f);
    const int samples = hub->MsaaSamples();
    char buf[96];
    std::snprintf(buf, sizeof buf, "Render scale %d%%  ·  Anti-aliasing %s", static_cast<int>(std::lround(scale * 100)),
                  samples > 1 ? (std::to_string(samples) + "x").c_str() : "off");
    return buf;
}

void PlayerSettings::ApplySound(const Main& main) {
    // Switching the sound off sets only the gain to zero; the stored volume stays, so switching it
    // on again brings back the old level.
    GameAudio::SetPlayerGain(SoundEnabled(main) ? Volume(main) : 0.0f);
}

void PlayerSettings::ApplyQuality(Main& main) {
    SystemService* hub = Hub(main);
    if (!hub || !hub->GetSaveData()) return;
    const QualitySetting choice = QualityChoice(main);
    // Set before the early return so that Auto turns the tuning back on, and before the fixed
    // values go in so that the tuning is already off.
    hub->SetAutoResolution(choice == QualitySetting::Auto);
    if (choice == QualitySetting::Auto || hub->PhysicalDpi() <= 0.0f) return;
    const Quality q = QualityOf(choice);
    // Through the hub, so that the saved state, the FPS view and the debug menu agree.
    try {
        // Medium on a physical density of 400 asks for 300 with 2 samples; the current shadow
        // cascade setting is passed back in.
        hub->TryApplyResolution(hub->PhysicalDpi() * q.renderScale, q.msaa, hub->ShadowCascaded(), 0.0f);
    } catch (const std::exception& e) {
        engine::Log::Exception(e, &main);  // no render-pipeline settings: the quality stays as it is
    }
}

void PlayerSettings::ApplyAll(Main& main) {
    ApplySound(main);
    ApplyQuality(main);
}

void PlayerSettings::SetSoundEnabled(Main& main, bool enabled) {
    if (SystemService* hub = Hub(main)) hub->SetEnableSound(enabled);
    ApplySound(main);
}

void PlayerSettings::SetVolume(Main& main, float volume, bool save) {
    // The finite test comes first because clamp lets NaN through; 1.7 becomes 1, -0.2 becomes 0
    // and NaN becomes full volume.
    main.MutableUserData().soundVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (save) main.SaveUserData();
    ApplySound(main);
}

void PlayerSettings::SetVibrationEnabled(Main& main, bool enabled) {
    if (SystemService* hub = Hub(main)) hub->SetEnableVibration(enabled);
}

void PlayerSettings::SetQuality(Main& main, QualitySetting quality) {
    // An unchanged choice skips the write but is still applied below.
    if (main.GetUserData().quality != quality) {
        main.MutableUserData().quality = quality;
        main.SaveUserData();
    }
    ApplyQuality(main);
}
