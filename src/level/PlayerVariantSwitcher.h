#pragma once
// Switches between rider variants that sit side by side inside one level: each
// variant names the scene objects that belong to it (its rider root and its camera),
// and applying a variant activates exactly those and deactivates the others.
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class Transform;
}

class PlayerVariantSwitcher : public engine::Behaviour {
public:
    ENGINE_COMPONENT(PlayerVariantSwitcher)

    struct Variant {
        ENGINE_RECORD(Variant)
        std::string label;                     ///< shown by the variant debug button
        std::vector<std::string> objectNames;  ///< scene objects that belong to this variant
    };

    /// The variants, in index order (the level's content may replace this default).
    std::vector<Variant> variants{
        {"Pattern1", {"Main Camera", "CharacterWobblejack"}},
        {"Pattern2", {"PlayerCubeBoard", "PlayerCubeBoardMainCamera"}},
        {"Pattern3", {"PlayerCubeBoard_v1.2", "PlayerCubeBoardMainCamera_v1.2"}},
    };

    /// Number of variants (0 without any).
    int Count() const { return static_cast<int>(variants.size()); }
    /// The variant's label; empty when index is out of range or the label is empty.
    std::string GetLabel(int index) const;
    /// Activates the objects of variant index and deactivates those of every other
    /// variant, searching this object and all below it (inactive ones included). A name
    /// listed by several variants ends in the state of the last variant listing it.
    /// Nothing when index is out of range.
    void Apply(int index);
    /// Makes every node whose object name equals name exactly (case-sensitive) active or
    /// inactive; all matches are switched. Nothing when name is empty.
    static void SetActiveByName(const std::vector<engine::Transform*>& nodes, const std::string& name, bool active);
};
