#pragma once
// The labels of the labelled logger.
#include "engine/assets/FieldCodec.h"

namespace CustomDebugLogging {

enum class DebugLogLabel : int { Default = 0, PlayerDeath = 1, LevelClear = 2, Gameplay = 3, Network = 4, UI = 5, System = 6 };
ENGINE_ENUM(DebugLogLabel, Default, PlayerDeath, LevelClear, Gameplay, Network, UI, System)

/// The member name ("Network"); "Default" for values outside the list.
const char* ToString(DebugLogLabel label);

}  // namespace CustomDebugLogging
