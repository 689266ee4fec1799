/*
 * Raises camera settings to their lower limits and registers the fields by name for the asset
 * system. WithEditorLimits works on a copy and returns it, so the loaded values stay as they were
 * and the caller must use the result. The registration ties a text name to every tunable the
 * struct declares.
 */
#include "rider/SkaterCameraSettings.h"

#include "engine/assets/FieldCodec.h"

SkaterCameraSettings SkaterCameraSettings::WithEditorLimits() const {
    SkaterCameraSettings s = *this;
    // Raises a value in place and leaves larger ones alone; there is no upper limit. A bias of -1
    // with limit 0 becomes 0, while 0.6 stays. Offsets and flags do not pass through here.
    auto atLeast = [](float& v, float lo) {
        // NaN also falls back to the limit.
        if (!(v >= lo)) v = lo;
    };
    atLeast(s.startLookAtHeightBias, 0.0f);
    atLeast(s.lookAtHeightBias, 0.0f);
    atLeast(s.idleLookAtHeightBias, 0.0f);
    atLeast(s.highSpeedLookAtHeightBias, 0.0f);
    atLeast(s.highSpeedEnterThreshold, 0.0f);
    atLeast(s.highSpeedExitThreshold, 0.0f);
    atLeast(s.jumpLookAtHeightBias, 0.0f);
    atLeast(s.jumpGroundDistance, 0.01f);
    atLeast(s.startStateDuration, 0.0f);
    // A rate of 0 would make BlendFactor return 0, and the camera would stay in its old framing
    // after a state change.
    atLeast(s.stateTransitionSpeed, 0.1f);
    atLeast(s.positionSmoothTime, 0.01f);
    atLeast(s.lookAtSmoothTime, 0.01f);
    atLeast(s.deathLookAtSmoothTime, 0.01f);
    // This is the divisor in UpdateHeading's exponent. At the limit of 0.01 s, a frame of 1/60 s
    // still covers about 81 percent of the turn.
    atLeast(s.rotationSmoothTime, 0.01f);
    // A limit above zero makes a standing rider fail UpdateHeading's distance test, so a zero
    // vector is not used as a look direction.
    atLeast(s.minMoveDistance, 0.001f);
    return s;
}

#include "engine/assets/FieldCodec.h"

// A field added to the struct needs a line here as well to be known by name. The string and the
// member pointer are separate, so renaming the member leaves the registered name unchanged until
// the string is edited too.
ENGINE_REGISTER_RECORD(SkaterCameraSettings) {
    t.Field("followMovementDirection", &SkaterCameraSettings::followMovementDirection);
    t.Field("useStartState", &SkaterCameraSettings::useStartState);
    t.Field("startOffset", &SkaterCameraSettings::startOffset);
    t.Field("startLookAtHeightBias", &SkaterCameraSettings::startLookAtHeightBias);
    t.Field("offset", &SkaterCameraSettings::offset);
    t.Field("lookAtHeightBias", &SkaterCameraSettings::lookAtHeightBias);
    t.Field("idleOffset", &SkaterCameraSettings::idleOffset);
    t.Field("idleLookAtHeightBias", &SkaterCameraSettings::idleLookAtHeightBias);
    t.Field("highSpeedOffset", &SkaterCameraSettings::highSpeedOffset);
    t.Field("highSpeedLookAtHeightBias", &SkaterCameraSettings::highSpeedLookAtHeightBias);
    t.Field("highSpeedEnterThreshold", &SkaterCameraSettings::highSpeedEnterThreshold);
    t.Field("highSpeedExitThreshold", &SkaterCameraSettings::highSpeedExitThreshold);
    t.Field("jumpOffset", &SkaterCameraSettings::jumpOffset);
    t.Field("jumpLookAtHeightBias", &SkaterCameraSettings::jumpLookAtHeightBias);
    t.Field("jumpGroundDistance", &SkaterCameraSettings::jumpGroundDistance);
    t.Field("startStateDuration", &SkaterCameraSettings::startStateDuration);
    t.Field("stateTransitionSpeed", &SkaterCameraSettings::stateTransitionSpeed);
    t.Field("positionSmoothTime", &SkaterCameraSettings::positionSmoothTime);
    t.Field("lookAtSmoothTime", &SkaterCameraSettings::lookAtSmoothTime);
    t.Field("deathLookAtSmoothTime", &SkaterCameraSettings::deathLookAtSmoothTime);
    t.Field("rotationSmoothTime", &SkaterCameraSettings::rotationSmoothTime);
    t.Field("minMoveDistance", &SkaterCameraSettings::minMoveDistance);
}
