/*
 * Turns rider variants on and off by matching object names. Apply gathers the transforms once and
 * passes that same list to SetActiveByName for each listed name; a name without a match is skipped
 * silently.
 */
#include "level/PlayerVariantSwitcher.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

std::string PlayerVariantSwitcher::GetLabel(int index) const {
    if (index < 0 || index >= Count()) return {};
    return variants[static_cast<size_t>(index)].label;
}

void PlayerVariantSwitcher::Apply(int index) {
    // Without this exit a bad index would equal no i below, and the objects of every variant would
    // be switched off.
    if (index < 0 || index >= Count()) return;
    // Collect first: switching objects must not change what the walk visits.
    const std::vector<engine::Transform*> nodes = GetComponentsInChildren<engine::Transform>(true);
    // Order matters for shared names: listed by variants 0 and 2, an object is switched on and
    // then off by Apply(0).
    for (int i = 0; i < Count(); ++i)
        for (const std::string& name : variants[static_cast<size_t>(i)].objectNames)
            SetActiveByName(nodes, name, i == index);
}

void PlayerVariantSwitcher::SetActiveByName(const std::vector<engine::Transform*>& nodes, const std::string& name,
                                            bool active) {
    if (name.empty()) return;
    for (engine::Transform* node : nodes)
        if (node && node->gameObject()->Name() == name) node->gameObject()->SetActive(active);
}

ENGINE_REGISTER_RECORD(PlayerVariantSwitcher::Variant) {
    t.Field("label", &PlayerVariantSwitcher::Variant::label);
    t.Field("objectNames", &PlayerVariantSwitcher::Variant::objectNames);
}

ENGINE_REGISTER_COMPONENT(PlayerVariantSwitcher) { t.Field("variants", &PlayerVariantSwitcher::variants); }
