#pragma once
// Names of the 32 object layers, as the project configures them ("Wobblejack",
// "KillGround", ...). Templates may write a layer by name; the physics settings fill
// this table at start-up. Layer 0 is "Default" unless renamed.
#include <string>
#include <string_view>

namespace engine {

class LayerNames {
public:
    static constexpr int kCount = 32;

    /// Layer number of a name (exact, case-sensitive), or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    /// Name of a layer 0..31; empty when unnamed or out of range.
    static const std::string& LayerToName(int layer);
    /// Names a layer 0..31 (empty clears the name).
    static void SetName(int layer, std::string name);
    /// Back to the start state: only layer 0 is named ("Default").
    static void Reset();
};

}  // namespace engine
