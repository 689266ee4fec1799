#pragma once
// A logging front end that puts a coloured label in front of each message,
// "<color=#FF4040>【PlayerDeath】</color> fell into the lava", and lets the settings asset
// "CustomDebugLoggerSettings" mute labels, colour them and rename them. Without the
// asset every label prints in white under its own name. Nothing in the game calls it;
// it is there for game code. Main thread only.
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "ui/CustomDebugLoggerSettings.h"
#include "ui/DebugLogLabel.h"

namespace engine {
class Object;
}

namespace CustomDebugLogging {

class CustomDebugLogger {
public:
    /// An information log (context may be null).
    static void Log(DebugLogLabel label, const std::string& message, const engine::Object* context = nullptr);
    static void LogWarning(DebugLogLabel label, const std::string& message, const engine::Object* context = nullptr);
    static void LogError(DebugLogLabel label, const std::string& message, const engine::Object* context = nullptr);
    /// Forgets the loaded settings; the next message loads them again.
    static void ReloadSettings();
    /// Uses these settings (may be null: none) instead of loading the asset, until ReloadSettings.
    static void UseSettings(std::shared_ptr<const CustomDebugLoggerSettings> settings);

    /// The text written for a message, or nothing when its label is muted.
    static std::optional<std::string> Format(DebugLogLabel label, const std::string& message);
    /// "RRGGBB" of a colour (each component clamped to 0..1 and rounded; alpha ignored).
    static std::string HexRgb(const engine::Color& color);

private:
    static void Output(engine::LogType type, DebugLogLabel label, const std::string& message,
                       const engine::Object* context);
    static const CustomDebugLoggerSettings* Settings();

    static inline std::shared_ptr<const CustomDebugLoggerSettings> settings;
    static inline bool settingsLoaded = false;
};

}  // namespace CustomDebugLogging
