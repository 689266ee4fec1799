#pragma once
// Drawing the AB-test groups into the saved list of group values ("prefix_value" per
// test index). The hub draws once, at the first start or after a reset, and saves.
#include <string>
#include <vector>

#include "services/AbTestEntry.h"

namespace engine {
class Object;
}

namespace Ovelto::HyperCasual {

struct AbTestDraw {
    /// Appends one drawn group per entry, at the entry's index (gaps padded with empty
    /// values). An entry with no values is skipped with an error; a test that needs a
    /// vibrator stores prefix + "_null" when the device has none (hasVibrator false).
    static void DrawGroups(const AbTestEntries& entries, std::vector<std::string>& list, bool hasVibrator,
                           const engine::Object* context);
    /// Redraws the test's stored group when it is prefix + "_" + deprecatedValueBody;
    /// returns the old value when it did, else an empty string.
    static std::string RerollIfDeprecated(const AbTestEntry& entry, const std::string& deprecatedValueBody,
                                          std::vector<std::string>& list);
};

}  // namespace Ovelto::HyperCasual
