/*
 * Registers each tuning value of the follow camera under its member name, so a settings asset can
 * supply it; a new member needs its own line here to be registered.
 */
#include "variants/PlayerCubeBoardCameraSettings.h"

ENGINE_REGISTER_RECORD(PlayerCubeBoardCameraSettings) {
    t.Field("offset", &PlayerCubeBoardCameraSettings::offset);
    t.Field("lookAtHeightBias", &PlayerCubeBoardCameraSettings::lookAtHeightBias);
    t.Field("positionSmoothTime", &PlayerCubeBoardCameraSettings::positionSmoothTime);
    t.Field("rotationSmoothTime", &PlayerCubeBoardCameraSettings::rotationSmoothTime);
    t.Field("maxFollowSpeed", &PlayerCubeBoardCameraSettings::maxFollowSpeed);
    t.Field("clampForwardOvershoot", &PlayerCubeBoardCameraSettings::clampForwardOvershoot);
}
