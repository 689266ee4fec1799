#pragma once
// Development panel: the latest lethal impulses on death bones (bone, impulse,
// threshold), newest first, in a box at the top right while DebugApp.showDeathImpactDebug
// is on. It listens to RagdollPart.OnDeathBoneImpact while enabled; impacts below their
// threshold are not listed. It changes no game state. The game driver clears it at each
// level start.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "common/DebugApp.h"

class RagdollPart;

class DeathImpactDebugDisplay : public engine::Behaviour {
public:
    ENGINE_COMPONENT(DeathImpactDebugDisplay)

    static constexpr int MaxEntries = 10;
    static constexpr const char* Title = "Death Impact Debug";

    struct Entry {
        std::string BoneName;
        float Impulse = 0.0f;
        float Threshold = 0.0f;
        bool ExceededThreshold = false;
    };

    /// Overlay switches and sizes; loaded as "DebugApp" on first use when not set.
    std::shared_ptr<const DebugApp> debugApp;

    /// Empties the list.
    void Clear() { entries.clear(); }
    /// Oldest first.
    const std::vector<Entry>& Entries() const { return entries; }
    /// A death-bone impact (part may be null): listed when impulse >= threshold.
    void OnDeathBoneImpact(RagdollPart* part, float impulse, float threshold);
    /// The panel's lines, newest first.
    std::vector<std::string> Lines() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnGUI() override;

private:
    const DebugApp* Settings();
    std::vector<Entry> entries;
    int _token = 0;
    bool _loadTried = false;
};
