/*
 * Ties text keys to the members of the camera tuning record, so that the reflection layer can
 * reach a value by name. There is no logic here: a key fills one member, and the follow camera
 * reads the record through a shared const pointer. Defaults, units and meanings stay with the
 * struct, whose members are all listed below.
 */
#include "variants/v12/PlayerCubeBoardCameraSettings.h"

namespace PlayerCubeBoardV12 {

// The key string and the member pointer are separate. Renaming a member forces a change to the
// pointer, but the compiler does not check the text, and data stored under the old key matches
// only while the string stays the same.
ENGINE_REGISTER_RECORD(PlayerCubeBoardCameraSettings) {
    t.Field("useStartState", &PlayerCubeBoardCameraSettings::useStartState);
    t.Field("startOffset", &PlayerCubeBoardCameraSettings::startOffset);
    t.Field("startLookAtHeightBias", &PlayerCubeBoardCameraSettings::startLookAtHeightBias);
    t.Field("startStateDuration", &PlayerCubeBoardCameraSettings::startStateDuration);
    t.Field("startLookAtSideOffset", &PlayerCubeBoardCameraSettings::startLookAtSideOffset);
    t.Field("startLookAtSideOffsetSmoothTime", &PlayerCubeBoardCameraSettings::startLookAtSideOffsetSmoothTime);
    t.Field("offset", &PlayerCubeBoardCameraSettings::offset);
    t.Field("lookAtHeightBias", &PlayerCubeBoardCameraSettings::lookAtHeightBias);
    t.Field("lookAtSideOffset", &PlayerCubeBoardCameraSettings::lookAtSideOffset);
    t.Field("lookAtSideOffsetSmoothTime", &PlayerCubeBoardCameraSettings::lookAtSideOffsetSmoothTime);
    t.Field("idleOffset", &PlayerCubeBoardCameraSettings::idleOffset);
    t.Field("idleLookAtHeightBias", &PlayerCubeBoardCameraSettings::idleLookAtHeightBias);
    t.Field("idleLookAtSideOffset", &PlayerCubeBoardCameraSettings::idleLookAtSideOffset);
    t.Field("idleLookAtSideOffsetSmoothTime", &PlayerCubeBoardCameraSettings::idleLookAtSideOffsetSmoothTime);
    t.Field("highSpeedOffset", &PlayerCubeBoardCameraSettings::highSpeedOffset);
    t.Field("highSpeedLookAtHeightBias", &PlayerCubeBoardCameraSettings::highSpeedLookAtHeightBias);
    // The two thresholds are independent values. The defaults keep exit at 12 below enter at 14,
    // so a speed of 13 m/s lies between them.
    t.Field("highSpeedEnterThreshold", &PlayerCubeBoardCameraSettings::highSpeedEnterThreshold);
    t.Field("highSpeedExitThreshold", &PlayerCubeBoardCameraSettings::highSpeedExitThreshold);
    t.Field("highSpeedLookAtSideOffset", &PlayerCubeBoardCameraSettings::highSpeedLookAtSideOffset);
    t.Field("highSpeedLookAtSideOffsetSmoothTime", &PlayerCubeBoardCameraSettings::highSpeedLookAtSideOffsetSmoothTime);
    // The banked turn has keys for the sideways look and its angles only; it has no offset or
    // height bias of its own.
    t.Field("bankTurnLookAtSideOffset", &PlayerCubeBoardCameraSettings::bankTurnLookAtSideOffset);
    t.Field("bankTurnLookAtSideOffsetSmoothTime", &PlayerCubeBoardCameraSettings::bankTurnLookAtSideOffsetSmoothTime);
    t.Field("bankTurnEnterAngle", &PlayerCubeBoardCameraSettings::bankTurnEnterAngle);
    t.Field("bankTurnExitAngle", &PlayerCubeBoardCameraSettings::bankTurnExitAngle);
    t.Field("jumpOffset", &PlayerCubeBoardCameraSettings::jumpOffset);
    t.Field("jumpLookAtHeightBias", &PlayerCubeBoardCameraSettings::jumpLookAtHeightBias);
    // The two times are separate so that take-off and landing can be tuned apart; by default
    // landing needs half as long, 0.05 s against 0.1 s.
    t.Field("airborneEnterTime", &PlayerCubeBoardCameraSettings::airborneEnterTime);
    t.Field("groundedEnterTime", &PlayerCubeBoardCameraSettings::groundedEnterTime);
    t.Field("jumpLookAtSideOffset", &PlayerCubeBoardCameraSettings::jumpLookAtSideOffset);
    t.Field("jumpLookAtSideOffsetSmoothTime", &PlayerCubeBoardCameraSettings::jumpLookAtSideOffsetSmoothTime);
    t.Field("stateTransitionSpeed", &PlayerCubeBoardCameraSettings::stateTransitionSpeed);
    t.Field("positionSmoothTime", &PlayerCubeBoardCameraSettings::positionSmoothTime);
    t.Field("lookAtSmoothTime", &PlayerCubeBoardCameraSettings::lookAtSmoothTime);
    t.Field("deathLookAtSmoothTime", &PlayerCubeBoardCameraSettings::deathLookAtSmoothTime);
    t.Field("rotationSmoothTime", &PlayerCubeBoardCameraSettings::rotationSmoothTime);
    t.Field("maxFollowSpeed", &PlayerCubeBoardCameraSettings::maxFollowSpeed);
    t.Field("clampForwardOvershoot", &PlayerCubeBoardCameraSettings::clampForwardOvershoot);
}

}  // namespace PlayerCubeBoardV12
