#pragma once
// Settings of the labelled logger, loaded by the name "CustomDebugLoggerSettings": per
// label whether it prints, its colour and the name shown in its brackets.
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Color.h"
#include "ui/DebugLogLabel.h"

namespace CustomDebugLogging {

struct LabelSetting {
    ENGINE_RECORD(LabelSetting)
    DebugLogLabel label = DebugLogLabel::Default;
    bool enabled = true;
    engine::Color color = engine::Color::White();
    std::string displayName;  ///< empty: the label's member name
};

struct CustomDebugLoggerSettings {
    ENGINE_RECORD(CustomDebugLoggerSettings)

    /// Resource name of the settings asset.
    static constexpr const char* ResourcesName = "CustomDebugLoggerSettings";

    /// Settings per label; null entries are skipped.
    std::vector<std::optional<LabelSetting>> labelSettings;

    const std::vector<std::optional<LabelSetting>>& LabelSettings() const { return labelSettings; }
    /// The first entry for label in list order, or null.
    const LabelSetting* Find(DebugLogLabel label) const;
};

}  // namespace CustomDebugLogging
