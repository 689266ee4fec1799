#pragma once
// The decisions of the curve sprays, shared by the riders' spray drivers: when a rider
// carves hard enough to spray, which side of the board is the outer one, and which
// layers count as ground. Pure functions, so they are tested as tables.
#include <cstdint>

#include "engine/core/Vector3.h"

struct CurveEffectRules {
    /// The spray condition: not hidden, |steer| >= minSteerInput and speed >= minSpeed
    /// (speed in m/s, steer in -1..1).
    static bool ShouldPlay(bool hidden, float speed, float steer, float minSpeed, float minSteerInput);
    /// The rider's right on the ground plane: normalised Up x yawForward, or the zero
    /// vector when that cross product is 1e-5 long or less.
    static engine::Vector3 RightOf(const engine::Vector3& yawForward);
    /// A point side metres right of the board's centre (negative: left) is on the outer
    /// side of a turn with this steer; the centre line and a steer of exactly 0 never are.
    static bool IsOuterSide(float side, float steer);
    /// Bit (layer mod 32) of mask is set.
    static bool IsInMask(int layer, int32_t mask);
};
