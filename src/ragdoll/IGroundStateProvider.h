#pragma once
// Tells the ragdoll whether its rider stands on the ground, for the landing suppression
// of impact deaths: a hard but near-vertical hit just after being grounded is a landing.
class IGroundStateProvider {
public:
    virtual ~IGroundStateProvider() = default;
    /// True while the rider is on the ground.
    virtual bool IsGrounded() const = 0;
    /// 0 while grounded, else the non-negative seconds since the last grounded moment.
    virtual float TimeSinceGrounded() const = 0;
    /// True while grounded; when not grounded, false for graceSeconds <= 0 and otherwise
    /// true when the last grounded moment lies at most graceSeconds back.
    virtual bool WasGroundedWithin(float graceSeconds) const = 0;
};
