/*
 * Registers the four tunables under string keys equal to their member names; defaults stay in the
 * struct's initialisers.
 */
#include "common/AppSettings.h"

ENGINE_REGISTER_RECORD(AppSettings) {
    t.Field("retryDelay", &AppSettings::retryDelay);
    t.Field("goalDecelerationTime", &AppSettings::goalDecelerationTime);
    t.Field("inputDeadZonePixels", &AppSettings::inputDeadZonePixels);
    t.Field("defaultBalanceSupportMode", &AppSettings::defaultBalanceSupportMode);
}
