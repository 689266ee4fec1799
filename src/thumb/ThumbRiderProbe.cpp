/*
 * Settles once, in the constructor, which rider the level runs, and reads that rider afresh on
 * every later call. The lookup tries skater, cube board, ball board and flat board in that order;
 * the first hit fixes the kind and fills the one reference that goes with it. Look and InControl
 * switch on that kind and go through the reference each time, so they follow the live object and
 * give an empty or false answer once it is null. The gesture numbers are copied at construction,
 * so later changes to the rider's settings do not reach Controls().
 */
#include "thumb/ThumbRiderProbe.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "ragdoll/Ragdoll.h"
#include "rider/SkaterInputController.h"
#include "variants/CubeBoardControllerBase.h"
#include "variants/PlayerBallBoardController.h"
#include "variants/PlayerBoardController.h"

using engine::Vector3;

namespace {

// Drops the height and scales the rest to length 1: (0.6, 0.8, 0) becomes (1, 0, 0). A vector
// pointing almost straight up or down leaves no usable direction, so the fallback replaces a
// division by nearly zero.
Vector3 FlatUnit(const Vector3& v, const Vector3& fallback) {
    const Vector3 f(v.x, 0.0f, v.z);
    const float len = f.Magnitude();
    return len > 1e-4f ? f / len : fallback;
}

}  // namespace

ThumbRiderProbe::ThumbRiderProbe(const engine::GameObject& level, int screenWidth, int screenHeight) {
    _controls.screenWidth = static_cast<float>(screenWidth);
    _controls.screenHeight = static_cast<float>(screenHeight);
    // Only the switched-on rider is active; the other variants sit inactive beside it.
    if (SkaterInputController* skater = level.GetComponentInChildren<SkaterInputController>()) {
        _kind = Kind::Skater;
        _skater = skater;
        ThumbControls& c = _controls;
        c.gestures = ThumbControls::Gestures::Skater;
        // Without app settings the dead zone keeps the default from ThumbControls; the same goes
        // for the numbers below when the skater has no settings.
        if (skater->appSettings) c.deadZonePixels = skater->appSettings->inputDeadZonePixels;
        if (const WobblejackSettings* s = skater->settings.get()) {
            c.turning = s->steeringMode;
            c.steeringTorque = s->steeringTorque;
            c.lateralForce = s->lateralForce;
            c.maxBoardSpeed = s->maxBoardSpeed;
            c.leanAssist = s->enableBoardAngleAssist;
            c.leanDragRange = s->leanDragRange;
            c.maxLeanAngle = s->maxLeanAngle;
            c.assistForce = s->boardAngleAssistForce;
            c.assistMaxAngle = s->boardAngleAssistMaxAngle;
            c.crouchThreshold = s->crouchThreshold;
            // The jump is offered only for a positive force, and that same number is taken as the
            // take-off speed.
            c.canJump = s->swipeJumpForce > 0.0f;
            c.jumpSpeed = s->swipeJumpForce;
            c.pushAcceleration = s->forwardForce;
            // A multiplier below 1 counts as 1: 0.5 still gives 9.81, while 2 gives 19.62.
            c.airGravity = 9.81f * std::max(s->gravityMultiplier, 1.0f);
        }
        // Leaves before the board lookups, which would otherwise overwrite the kind and the
        // gestures if a board were found too.
        return;
    }
    auto board = [this](float deadZone, float rotate, float range, float jumpHeight, float airGravity) {
        // Take-off speed that just reaches jumpHeight, from v² = 2gh: 1.25 m at 9.81 gives about
        // 4.95 m/s. A negative height counts as 0, which keeps the root real.
        _controls.jumpSpeed = std::sqrt(2.0f * airGravity * std::max(jumpHeight, 0.0f));
        _controls.airGravity = airGravity;
        _controls.gestures = ThumbControls::Gestures::Board;
        _controls.deadZonePixels = deadZone;
        _controls.maxRotateSpeed = rotate;
        _controls.swipeRotateRange = range;
    };
    if (CubeBoardControllerBase* cube = level.GetComponentInChildren<CubeBoardControllerBase>()) {
        _kind = Kind::CubeBoard;
        _cube = cube;
        board(cube->swipeDeadZonePixels, cube->maxRotateSpeed, cube->swipeRotateRange, cube->jumpHeight,
              9.81f * std::max(cube->airGravityMultiplier, 1.0f));
    } else if (PlayerBallBoardController* ball = level.GetComponentInChildren<PlayerBallBoardController>()) {
        _kind = Kind::BallBoard;
        _ball = ball;
        board(ball->swipeDeadZonePixels, ball->maxRotateSpeed, ball->swipeRotateRange, ball->jumpHeight,
              9.81f * std::max(ball->airGravityMultiplier, 1.0f));
        // A rolling ball has no grip across its heading: its motion comes round slowly.
        _controls.motionLagsHeading = true;
    } else if (PlayerBoardController* flat = level.GetComponentInChildren<PlayerBoardController>()) {
        _kind = Kind::FlatBoard;
        _flat = flat;
        // The flat board's gravity goes in as it stands, whereas the cube and ball boards give a
        // multiplier of 9.81. If this last lookup fails as well, the kind stays None and only the
        // screen size has been set.
        board(flat->swipeDeadZonePixels, flat->maxRotateSpeed, flat->swipeRotateRange, flat->jumpHeight, flat->gravity);
    }
}

// The kind is never reset, so the name, like Found(), stays the same after the rider is gone.
std::string ThumbRiderProbe::Name() const {
    switch (_kind) {
        case Kind::Skater: return "skater";
        case Kind::CubeBoard: return "cube board";
        case Kind::BallBoard: return "ball board";
        case Kind::FlatBoard: return "flat board";
        case Kind::None: break;
    }
    return "none";
}

// Time is only stamped on the sight, not used to look anything up. The board variants leave fallen
// at its default of false.
std::optional<ThumbSight> ThumbRiderProbe::Look(double time) const {
    ThumbSight sight;
    sight.time = time;
    switch (_kind) {
        case Kind::Skater: {
            SkaterInputController* skater = _skater.Get();
            // The skater's place and heading come from its board's rigidbody, so a missing body
            // ends the sight just as a missing skater does. Past the check below, skater is known
            // to be non-null too.
            engine::Rigidbody* board = skater ? skater->BoardRigidbody() : nullptr;
            if (!board) return std::nullopt;
            sight.position = board->Position();
            sight.heading = FlatUnit(board->transform()->Forward(), Vector3::Forward());
            sight.grounded = skater->IsGrounded();
            sight.fallen = skater->IsFallen();
            return sight;
        }
        case Kind::CubeBoard: {
            CubeBoardControllerBase* cube = _cube.Get();
            if (!cube) return std::nullopt;
            sight.position = cube->transform()->Position();
            sight.heading = FlatUnit(cube->YawForward(), Vector3::Forward());
            sight.grounded = cube->IsGrounded();
            return sight;
        }
        case Kind::BallBoard: {
            PlayerBallBoardController* ball = _ball.Get();
            if (!ball) return std::nullopt;
            sight.position = ball->transform()->Position();
            sight.heading = FlatUnit(ball->YawForward(), Vector3::Forward());
            sight.grounded = ball->IsGrounded();
            return sight;
        }
        case Kind::FlatBoard: {
            PlayerBoardController* flat = _flat.Get();
            if (!flat) return std::nullopt;
            sight.position = flat->transform()->Position();
            sight.heading = FlatUnit(flat->transform()->Forward(), Vector3::Forward());
            sight.grounded = flat->IsGrounded();
            return sight;
        }
        case Kind::None: break;
    }
    return std::nullopt;
}

bool ThumbRiderProbe::InControl() const {
    switch (_kind) {
        case Kind::Skater: {
            SkaterInputController* skater = _skater.Get();
            // A skater with no ragdoll assigned counts as out of control, since there is nothing
            // to ask whether it is dead.
            return skater && skater->Enabled() && skater->ragdoll && !skater->ragdoll->IsDead();
        }
        // The reference is tested first on each board, so one that is gone answers false instead
        // of being called.
        case Kind::CubeBoard: return _cube && _cube->IsControlEnabled();
        case Kind::BallBoard: return _ball && _ball->IsControlEnabled();
        case Kind::FlatBoard: return _flat && _flat->IsControlEnabled();
        case Kind::None: break;
    }
    return false;
}
