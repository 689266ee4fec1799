#pragma once
// The ball board's follow camera: the plain follow of BoardFollowCameraBase along the
// ball controller's heading (the ball itself rolls, so its own axes say nothing).
#include "engine/scene/Ref.h"
#include "variants/BoardFollowCameraBase.h"

class PlayerBallBoardController;

class PlayerBallBoardCameraFollower : public BoardFollowCameraBase {
public:
    ENGINE_COMPONENT(PlayerBallBoardCameraFollower)

protected:
    engine::Vector3 Heading() const override;

private:
    mutable engine::Ref<PlayerBallBoardController> _controller;
    mutable bool _lookedUp = false;
};
