/*
 * Turns a log label into its fixed text with a switch.
 */
#include "ui/DebugLogLabel.h"

namespace CustomDebugLogging {

const char* ToString(DebugLogLabel label) {
    // There is no default case, so compilers that check enum switches can report a member without
    // a name.
    switch (label) {
        case DebugLogLabel::Default: return "Default";
        case DebugLogLabel::PlayerDeath: return "PlayerDeath";
        case DebugLogLabel::LevelClear: return "LevelClear";
        case DebugLogLabel::Gameplay: return "Gameplay";
        case DebugLogLabel::Network: return "Network";
        case DebugLogLabel::UI: return "UI";
        case DebugLogLabel::System: return "System";
    }
    return "Default";
}

}  // namespace CustomDebugLogging
