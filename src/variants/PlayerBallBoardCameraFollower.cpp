/*
 * Gives the board follow camera the ball controller's heading, flattened to the horizontal, or the
 * base class heading when the target carries no such controller.
 */
#include "variants/PlayerBallBoardCameraFollower.h"

#include "engine/scene/GameObject.h"
#include "variants/CubeBoardRules.h"
#include "variants/PlayerBallBoardController.h"

ENGINE_REGISTER_COMPONENT(PlayerBallBoardCameraFollower) { RegisterBoardFollowCameraFields(t); }

engine::Vector3 PlayerBallBoardCameraFollower::Heading() const {
    // The search runs once, so a target without the controller is not searched again.
    if (!_lookedUp) {
        _controller = target->gameObject()->GetComponent<PlayerBallBoardController>();
        _lookedUp = true;
    }
    if (const PlayerBallBoardController* c = _controller.Get())
        return CubeBoardRules::Flatten(c->YawForward(), 1e-4f, engine::Vector3::Forward());
    return BoardFollowCameraBase::Heading();
}
