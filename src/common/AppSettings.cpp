#include "common/AppSettings.h"

namespace {
// A delay of the run: beyond an hour a run would stand still for good.
constexpr engine::FieldRange kDelay = engine::FieldRange::AtLeastZero(3600);
}  // namespace

ENGINE_REGISTER_RECORD(AppSettings) {
    t.Field("retryDelay", &AppSettings::retryDelay, kDelay);
    t.Field("goalDecelerationTime", &AppSettings::goalDecelerationTime, kDelay);
    t.Field("inputDeadZonePixels", &AppSettings::inputDeadZonePixels, engine::FieldRange::AtLeastZero(10000));
    t.Field("defaultBalanceSupportMode", &AppSettings::defaultBalanceSupportMode);
}
