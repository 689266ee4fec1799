/*
 * Finds a label's settings by a linear scan and registers the fields of both records by name for
 * the asset system.
 */
#include "ui/CustomDebugLoggerSettings.h"

namespace CustomDebugLogging {

// The result points into labelSettings, so it holds only while that list is alive and unchanged.
const LabelSetting* CustomDebugLoggerSettings::Find(DebugLogLabel label) const {
    for (const auto& entry : labelSettings)
        if (entry && entry->label == label) return &*entry;
    return nullptr;
}

}  // namespace CustomDebugLogging

using CustomDebugLogging::CustomDebugLoggerSettings;
using CustomDebugLogging::LabelSetting;
ENGINE_REGISTER_RECORD(LabelSetting) {
    t.Field("label", &LabelSetting::label);
    t.Field("enabled", &LabelSetting::enabled);
    t.Field("color", &LabelSetting::color);
    t.Field("displayName", &LabelSetting::displayName);
}
ENGINE_REGISTER_RECORD(CustomDebugLoggerSettings) { t.Field("labelSettings", &CustomDebugLoggerSettings::labelSettings); }
