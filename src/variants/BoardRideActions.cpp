/*
 * Shared steps that act directly on a board's rigid body and on the level around it, with no state
 * of their own. The speed cap and the brake change only horizontal motion, the stroke jump only
 * the vertical speed, so they can run in the same physics step. The jump also writes back to the
 * caller's pointer record.
 */
#include "variants/BoardRideActions.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "common/DeathCause.h"
#include "level/GoalArea.h"
#include "level/KillZone.h"
#include "level/Level.h"
#include "variants/CubeBoardRules.h"

using engine::Vector3;

void BoardRideActions::CapHorizontalSpeed(engine::Rigidbody& rb, float horizontalSpeed, const Vector3& dir,
                                          float maxSpeed) {
    if (horizontalSpeed <= maxSpeed) return;
    const Vector3 capped = dir * maxSpeed;
    // The vertical speed is read back from the body, so falling or climbing is untouched: at a
    // limit of 20, (0, -3, 25) becomes (0, -3, 20).
    rb.SetVelocity({capped.x, rb.Velocity().y, capped.z});
}

void BoardRideActions::CoastBrake(engine::Rigidbody& rb, float horizontalSpeed, const Vector3& dir,
                                  float deceleration) {
    if (horizontalSpeed > 0.05f) {
        rb.AddForce(-dir * deceleration, engine::ForceMode::Acceleration);
    } else if (horizontalSpeed > 0.0f) {
        rb.SetVelocity({0.0f, rb.Velocity().y, 0.0f});
    }
}

bool BoardRideActions::TryStrokeJump(engine::Rigidbody& rb, CubeBoardPointer& pointer, bool grounded, bool holding,
                                     float jumpHeight) {
    if (!grounded || !holding || pointer.jumpFiredThisPress || pointer.previousDirection != InputDirection::Down ||
        pointer.currentDirection != InputDirection::Up)
        return false;
    Vector3 v = rb.Velocity();
    v.y = CubeBoardRules::JumpSpeed(engine::Physics::Gravity().Magnitude(), jumpHeight);
    rb.SetVelocity(v);
    pointer.jumpFiredThisPress = true;
    // Overwriting the previous direction uses up the stroke: even if the latch is cleared while
    // the finger stays down, this Down is gone.
    pointer.previousDirection = pointer.currentDirection;
    return true;
}

bool BoardRideActions::ControlAfterHit(engine::Collider* other, bool controlEnabled) {
    if (!other) return controlEnabled;
    engine::GameObject* go = other->gameObject();
    Level* level = go->GetComponentInParent<Level>();
    // The goal is tested before the kill zone and regardless of controlEnabled.
    if (go->GetComponentInParent<GoalArea>()) {
        if (level) level->ForceClear();
        return false;
    }
    if (controlEnabled && go->GetComponentInParent<KillZone>()) {
        if (level) level->NotifyDeath(DeathCause::KillZone);
        return false;
    }
    return controlEnabled;
}
