/*
 * Turns the stored crash settings into a time-scale curve and decides which deaths use it. A
 * caller loads the asset, asks whether the death's cause is slowed, then samples the curve by
 * elapsed real seconds until the total is reached.
 */
#include "rider/CrashCameraSettings.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

ENGINE_REGISTER_RECORD(CrashCameraSettings) {
    t.Field("slowMotion", &CrashCameraSettings::slowMotion);
    t.Field("slowTimeScale", &CrashCameraSettings::slowTimeScale);
    t.Field("easeInSeconds", &CrashCameraSettings::easeInSeconds);
    t.Field("holdSeconds", &CrashCameraSettings::holdSeconds);
    t.Field("easeOutSeconds", &CrashCameraSettings::easeOutSeconds);
    t.Field("slowKillZoneDeaths", &CrashCameraSettings::slowKillZoneDeaths);
    t.Field("holdBody", &CrashCameraSettings::holdBody);
}

namespace {
float Smoothstep(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}
}  // namespace

// Negative durations count as zero here as in TimeScaleAt, so both agree on where the curve ends.
float CrashCameraSettings::TotalSeconds() const {
    return std::max(0.0f, easeInSeconds) + std::max(0.0f, holdSeconds) + std::max(0.0f, easeOutSeconds);
}

float CrashCameraSettings::TimeScaleAt(float t) const {
    const float slow = std::clamp(slowTimeScale, 0.01f, 1.0f);
    const float in = std::max(0.0f, easeInSeconds), hold = std::max(0.0f, holdSeconds),
                out = std::max(0.0f, easeOutSeconds);
    // The negated test also sends a NaN time to full speed. The order of the tests below keeps
    // both divisions off zero: t < in needs a positive in, and the last line is reached only with
    // a positive out.
    if (!(t >= 0.0f) || t >= in + hold + out) return 1.0f;
    // With the defaults, t = 0.1 is halfway in: 1 - 0.75 * 0.5 = 0.625.
    if (t < in) return 1.0f + (slow - 1.0f) * Smoothstep(t / in);
    if (t < in + hold) return slow;
    return slow + (1.0f - slow) * Smoothstep((t - in - hold) / out);
}

bool CrashCameraSettings::IsWithoutImpact(DeathCause cause) {
    return cause == DeathCause::KillGround || cause == DeathCause::KillZone || cause == DeathCause::FallOutOfBounds ||
           cause == DeathCause::Unknown;
}

bool CrashCameraSettings::Slows(DeathCause cause) const {
    return slowMotion && (slowKillZoneDeaths || !IsWithoutImpact(cause));
}

std::shared_ptr<const CrashCameraSettings> CrashCameraSettings::LoadPackaged(const engine::Object* context) {
    try {
        return engine::Resources::Load<CrashCameraSettings>("CrashCameraSettings");
    } catch (const std::exception& e) {
        engine::Log::Exception(e, context);
        return nullptr;
    }
}
