#pragma once
// One AB test: its slot in the saved list, its name and its groups.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Ovelto::HyperCasual {

/// What a device must have for a test to be drawn.
enum class RequiredFeature : int32_t {
    None = 0,
    Vibrator = 1,
};

struct AbTestEntry {
    int index = 0;                    ///< position of the test in the saved list, 0..99
    std::string prefix;               ///< the test's name, written before "_" in the saved value
    std::vector<std::string> values;  ///< the groups; the first is the default
    RequiredFeature requiredFeature = RequiredFeature::None;

    /// A test of the groups "on" and "off" ("on" is the default).
    static AbTestEntry CreateBool(int index, std::string prefix, RequiredFeature requiredFeature = RequiredFeature::None) {
        return AbTestEntry{index, std::move(prefix), {"on", "off"}, requiredFeature};
    }
};

/// Active tests by index; an index without a test holds no entry.
using AbTestEntries = std::vector<std::optional<AbTestEntry>>;

}  // namespace Ovelto::HyperCasual
