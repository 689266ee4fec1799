/*
 * Translates between layer names and bits using the project settings, read afresh on each call.
 */
#include "engine/physics/LayerMask.h"

#include "engine/physics/PhysicsSettings.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers have empty names, so an empty query could otherwise match one.
    if (name.empty()) return -1;
    const auto& names = PhysicsSettings::Project().layerNames;
    // The scan goes upwards, so the lowest layer wins if a name is repeated.
    for (int i = 0; i < PhysicsSettings::LayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= PhysicsSettings::LayerCount) return {};
    return PhysicsSettings::Project().layerNames[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names)
        if (const int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    // Layers 0 and 3 give 1 | 8 = 9. Building the mask unsigned keeps the shift for layer 31 well
    // defined.
    return static_cast<int>(mask);
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    unsigned mask = 0;
    for (const std::string& n : names)
        if (const int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

}  // namespace engine
