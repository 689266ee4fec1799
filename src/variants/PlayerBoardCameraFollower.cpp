/*
 * Registers the follow camera with the shared board camera fields only.
 */
#include "variants/PlayerBoardCameraFollower.h"

ENGINE_REGISTER_COMPONENT(PlayerBoardCameraFollower) { RegisterBoardFollowCameraFields(t); }
