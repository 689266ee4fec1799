#pragma once
// Game-wide tunables, a settings asset loaded by the name "AppSettings" where a
// component holds no reference to it. The values below are the code defaults; the
// packaged asset may override any of them.
#include "engine/assets/Reflect.h"

struct AppSettings {
    ENGINE_RECORD(AppSettings)

    float retryDelay = 3.0f;            ///< s, from the rider's death to the end of the run
    float goalDecelerationTime = 1.5f;  ///< s, over which the rider is brought to rest after the goal
    float inputDeadZonePixels = 30.0f;  ///< px, drag distance below which a drag counts as none
    /// Mode the balance-support volumes start in, a RagdollSphereContainer sphere mode:
    /// 0 Disabled, 1 ActiveInvisible, 2 ActiveVisible.
    int defaultBalanceSupportMode = 0;
};
