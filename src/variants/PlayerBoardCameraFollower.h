#pragma once
// The flat board's follow camera: the plain follow of BoardFollowCameraBase along the
// board's own forward (the flat board turns its object with the steering).
#include "variants/BoardFollowCameraBase.h"

class PlayerBoardCameraFollower : public BoardFollowCameraBase {
public:
    ENGINE_COMPONENT(PlayerBoardCameraFollower)
};
