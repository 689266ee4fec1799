#pragma once
// Layer names and masks. Layer numbers are 0..31; a mask has bit n set for layer n.
// Names come from the project's physics settings.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LayerMask {
    int value = 0;  ///< bit n set: layer n is in the mask

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<unsigned>(value) & (1u << layer)) != 0;
    }

    /// Layer number of a name, or -1 when no layer has that name (exact, case-sensitive).
    static int NameToLayer(std::string_view name);
    /// Name of a layer, or "" when it is unnamed or outside 0..31.
    static std::string LayerToName(int layer);
    /// Mask of the named layers; names that match no layer are skipped.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
};

}  // namespace engine
