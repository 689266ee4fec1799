#pragma once
// The player's settings and what each one changes, applied at once and saved:
//   sound on/off   the hub's saved soundEnabled; heard through GameAudio
//   volume         UserData.soundVolume (0..1); heard through GameAudio
//   vibration      the hub's saved vibrationEnabled (SetEnableVibration)
//   quality        UserData.quality: Auto leaves the rendering to the hub's resolution
//                  tuning; Low, Medium and High fix a render scale and an anti-aliasing
//                  sample count through the hub (saved as its urpDpi and msaa) and stop
//                  the tuning from moving them
// The driver applies the saved settings at start; the settings panel changes them.
#include <string>

#include "game/UserData.h"

class Main;

class PlayerSettings {
public:
    /// What a fixed quality renders at.
    struct Quality {
        float renderScale = 1.0f;  ///< share of the screen's full resolution, 0..1
        int msaa = 1;              ///< anti-aliasing samples: 1 (off), 2 or 4
    };
    /// The render scale and samples of a fixed quality (Auto: the values of High, unused).
    static Quality QualityOf(QualitySetting quality);
    /// "Auto", "Low", "Medium", "High".
    static const char* QualityLabel(QualitySetting quality);

    /// Applies every saved setting: what is heard and the quality (at start).
    static void ApplyAll(Main& main);

    static bool SoundEnabled(const Main& main);
    static float Volume(const Main& main);
    static bool VibrationEnabled(const Main& main);
    /// Whether the device can vibrate at all (the switch is hidden otherwise).
    static bool HasVibrator(const Main& main);
    static QualitySetting QualityChoice(const Main& main);
    /// The rendering now, as the player reads it: "Render scale 75% · Anti-aliasing 2x".
    static std::string RenderingText(const Main& main);

    /// Each applies at once and saves (the record the setting lives in).
    static void SetSoundEnabled(Main& main, bool enabled);
    /// save false: heard at once but not written (while a slider is dragged); the call
    /// with save true at the release writes it.
    static void SetVolume(Main& main, float volume, bool save = true);
    static void SetVibrationEnabled(Main& main, bool enabled);
    static void SetQuality(Main& main, QualitySetting quality);

private:
    static void ApplySound(const Main& main);
    static void ApplyQuality(Main& main);
};
