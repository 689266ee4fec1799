/*
 * Puts a coloured, bracketed label in front of a message and sends it to the engine log at the
 * level the caller chose. The three log calls meet in Output, which asks Format for the finished
 * text and writes nothing when Format returns none. Format takes the colour, name and on/off state
 * from settings that are loaded on first need and then kept in static fields.
 */
#include "ui/CustomDebugLogger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/assets/Resources.h"

namespace CustomDebugLogging {

void CustomDebugLogger::Log(DebugLogLabel label, const std::string& message, const engine::Object* context) {
    Output(engine::LogType::Info, label, message, context);
}

void CustomDebugLogger::LogWarning(DebugLogLabel label, const std::string& message, const engine::Object* context) {
    Output(engine::LogType::Warning, label, message, context);
}

void CustomDebugLogger::LogError(DebugLogLabel label, const std::string& message, const engine::Object* context) {
    Output(engine::LogType::Error, label, message, context);
}

void CustomDebugLogger::ReloadSettings() {
    settings.reset();
    // Cleared together with the pointer: if it stayed set, Settings would go on returning null and
    // never load again.
    settingsLoaded = false;
}

void CustomDebugLogger::UseSettings(std::shared_ptr<const CustomDebugLoggerSettings> value) {
    settings = std::move(value);
    // Set for a null value too, so that null means "no settings" and does not start a load.
    settingsLoaded = true;
}

const CustomDebugLoggerSettings* CustomDebugLogger::Settings() {
    if (!settingsLoaded) {
        // Tried once: a missing asset is not looked for again on every message.
        settingsLoaded = true;
        try {
            settings = engine::Resources::Load<CustomDebugLoggerSettings>(CustomDebugLoggerSettings::ResourcesName);
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
        }
    }
    return settings.get();
}

std::string CustomDebugLogger::HexRgb(const engine::Color& color) {
    auto byte = [](float c) {
        // NaN is replaced first, because clamping cannot bring it into range and lround has no
        // defined result for it. A component of 0.5 gives 127.5, which rounds to 128 and prints as
        // "80".
        const float v = std::isnan(c) ? 0.0f : std::clamp(c, 0.0f, 1.0f);
        return static_cast<int>(std::lround(v * 255.0f));
    };
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b));
    return buffer;
}

std::optional<std::string> CustomDebugLogger::Format(DebugLogLabel label, const std::string& message) {
    engine::Color color = engine::Color::White();
    std::string name = ToString(label);
    if (const CustomDebugLoggerSettings* s = Settings())
        if (const LabelSetting* setting = s->Find(label)) {
            if (!setting->enabled) return std::nullopt;
            color = setting->color;
            if (!setting->displayName.empty()) name = setting->displayName;
        }
    return "<color=#" + HexRgb(color) + ">【" + name + "】</color> " + message;
}

void CustomDebugLogger::Output(engine::LogType type, DebugLogLabel label, const std::string& message,
                               const engine::Object* context) {
    const std::optional<std::string> text = Format(label, message);
    if (!text) return;
    switch (type) {
        case engine::LogType::Error: engine::Log::Error(*text, context); break;
        case engine::LogType::Warning: engine::Log::Warning(*text, context); break;
        default: engine::Log::Info(*text, context); break;
    }
}

}  // namespace CustomDebugLogging
