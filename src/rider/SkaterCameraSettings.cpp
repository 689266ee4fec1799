#include "rider/SkaterCameraSettings.h"

SkaterCameraSettings SkaterCameraSettings::WithEditorLimits() const {
    SkaterCameraSettings s = *this;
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
    atLeast(s.stateTransitionSpeed, 0.1f);
    atLeast(s.positionSmoothTime, 0.01f);
    atLeast(s.lookAtSmoothTime, 0.01f);
    atLeast(s.deathLookAtSmoothTime, 0.01f);
    atLeast(s.rotationSmoothTime, 0.01f);
    atLeast(s.minMoveDistance, 0.001f);
    return s;
}
