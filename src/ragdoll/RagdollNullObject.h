#pragma once
// The ragdoll of a part that has none above it: always dead and never armed, so every
// death rule of such a part stays silent.
#include "ragdoll/IRagdoll.h"

class RagdollNullObject final : public IRagdoll {
public:
    /// The single process-wide instance, created on first use.
    static RagdollNullObject* Instance();

    /// Always true.
    bool IsDead() const override { return true; }
    /// Always false.
    bool IsDeathDetectionActive() const override { return false; }
    /// Always null.
    IGroundStateProvider* GroundStateProvider() const override { return nullptr; }
    /// Does nothing.
    void OnDeath(RagdollPart*, DeathCause) override {}

private:
    RagdollNullObject() = default;
};
