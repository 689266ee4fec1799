#pragma once
// What the rider's sound controller reads from a curve effect: whether any of its
// spray points is emitting now. The skater's curve effect implements it; the sound
// controller finds it on its own object.
class ICurveEffectEmission {
public:
    virtual ~ICurveEffectEmission() = default;
    /// Any spray point emits this frame.
    virtual bool IsEmittingCurveEffect() const = 0;
};
