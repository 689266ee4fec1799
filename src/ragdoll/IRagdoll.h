#pragma once
// What the rest of the game may ask of a rider's ragdoll. Death is a latch: once
// IsDead reads true it stays true for the life of the body; the level polls it.
#include "common/DeathCause.h"

class RagdollPart;
class IGroundStateProvider;

class IRagdoll {
public:
    virtual ~IRagdoll() = default;
    /// The death latch.
    virtual bool IsDead() const = 0;
    /// Whether death detection is armed (it arms shortly after the start and is
    /// disarmed when the level is cleared).
    virtual bool IsDeathDetectionActive() const = 0;
    /// Who tells the ragdoll whether the rider is grounded; may be null.
    virtual IGroundStateProvider* GroundStateProvider() const = 0;
    /// Kills the body with a cause; part is the part that caused it, or null.
    virtual void OnDeath(RagdollPart* part, DeathCause cause) = 0;
};
