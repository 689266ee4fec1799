#pragma once
// What the physical board variants do alike to their body and their level: the speed
// cap, the coasting brake, the stroke jump, and the end of a run at the goal or a kill
// zone.
#include "engine/core/Vector3.h"
#include "variants/CubeBoardPointer.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

class BoardRideActions {
public:
    /// Above maxSpeed (m/s) the horizontal velocity is set to dir × maxSpeed (dir: the
    /// horizontal unit direction of travel), keeping the vertical part.
    static void CapHorizontalSpeed(engine::Rigidbody& rb, float horizontalSpeed, const engine::Vector3& dir,
                                   float maxSpeed);
    /// On the ground with the finger up: decelerate (m/s²) against dir while faster than
    /// 0.05 m/s; a slower crawl stops dead (horizontally).
    static void CoastBrake(engine::Rigidbody& rb, float horizontalSpeed, const engine::Vector3& dir, float deceleration);
    /// A stroke down then up within one held press jumps once per press to jumpHeight
    /// (m) under the world's gravity. True when it jumped.
    static bool TryStrokeJump(engine::Rigidbody& rb, CubeBoardPointer& pointer, bool grounded, bool holding,
                              float jumpHeight);
    /// A hit of other (may be null): a goal clears the level, a kill zone kills the run
    /// while the board is under control. Returns whether the board stays under control.
    static bool ControlAfterHit(engine::Collider* other, bool controlEnabled);
};
