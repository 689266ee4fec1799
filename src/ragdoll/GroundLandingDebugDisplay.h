#pragma once
// Development panel of the ground-landing suppression of impact deaths: whether the
// rider is grounded, whether the suppression is armed (and how much grace is left), and a
// short history of saved landings and of the moments the grace ran out, newest first.
// Drawn at the top left while DebugApp.showGroundLandingDebug is on. It listens to
// RagdollPart.OnImpulseDeathSuppressed while enabled and changes no game state.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "common/DebugApp.h"

class Ragdoll;
class RagdollPart;

class GroundLandingDebugDisplay : public engine::Behaviour {
public:
    ENGINE_COMPONENT(GroundLandingDebugDisplay)

    static constexpr const char* Title = "Ground Landing Suppress";

    enum class EntryKind : int { Saved = 0, GraceElapsed = 1 };
    ENGINE_NESTED_ENUM(EntryKind, Saved, GraceElapsed)

    struct Entry {
        float Time = 0.0f;  ///< game time, s
        EntryKind Kind = EntryKind::Saved;
        std::string BoneName;
        float Impulse = 0.0f;
        float AngleDeg = 0.0f;
    };
    /// One line of the panel.
    struct Line {
        std::string text;
        engine::Color color;
        bool bold = false;
    };

    std::shared_ptr<const DebugApp> debugApp;  ///< loaded as "DebugApp" on first use when not set
    engine::Ref<::Ragdoll> ragdoll;            ///< found once in the scene when not set (one player)
    int maxEntries = 8;                        ///< history length (at least 1 is kept)
    float entryLifetimeSeconds = 6.0f;         ///< s; 0 or less keeps entries until pushed out

    void Clear() { entries.clear(); }
    /// Oldest first.
    const std::vector<Entry>& Entries() const { return entries; }
    /// A landing that saved the rider (part may be null).
    void OnImpulseDeathSuppressed(RagdollPart* part, float impulse, float angleDeg);
    /// The frame's work while the switch is on: find the ragdoll, prune, track the armed state.
    void Tick();
    /// The panel's lines.
    std::vector<Line> Lines() const;
    bool HasArmedState() const { return hasArmedState; }
    bool WasArmed() const { return wasArmed; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnGUI() override;

private:
    const DebugApp* Settings();
    void Append(const Entry& e);
    std::vector<Entry> entries;
    bool wasArmed = false;
    bool hasArmedState = false;
    int _token = 0;
    bool _loadTried = false;
};
