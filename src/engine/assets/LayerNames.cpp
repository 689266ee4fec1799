/*
 * Keeps the layer names in one process-wide table, built on first use, which lookups scan and
 * SetName and Reset change in place.
 */
#include "engine/assets/LayerNames.h"

#include <array>

#include "engine/core/Assert.h"

namespace engine {

namespace {
std::array<std::string, LayerNames::kCount>& Table() {
    static std::array<std::string, LayerNames::kCount> names = [] {
        std::array<std::string, LayerNames::kCount> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}
}  // namespace

int LayerNames::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    const auto& t = Table();
    // When two layers share a name, the lower number wins.
    for (int i = 0; i < kCount; ++i)
        if (t[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerNames::LayerToName(int layer) {
    // Static, because a reference to it is returned.
    static const std::string none;
    if (layer < 0 || layer >= kCount) return none;
    return Table()[static_cast<size_t>(layer)];
}

void LayerNames::SetName(int layer, std::string name) {
    ENGINE_ASSERT(layer >= 0 && layer < kCount, "layer must be 0..31, got " + std::to_string(layer));
    if (layer < 0 || layer >= kCount) return;
    Table()[static_cast<size_t>(layer)] = std::move(name);
}

void LayerNames::Reset() {
    auto& t = Table();
    for (auto& n : t) n.clear();
    t[0] = "Default";
}

}  // namespace engine
