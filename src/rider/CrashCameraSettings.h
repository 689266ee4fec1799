#pragma once
// How a crash is seen, a settings asset loaded by the name "CrashCameraSettings": at a
// death by impact game time slows down (to slowTimeScale over easeInSeconds, held for
// holdSeconds, then back over easeOutSeconds, all in real seconds; the physics keeps its
// fixed step, so a slowed second simply holds fewer steps) and the skater's camera frames
// the body instead of the board. Deaths without an impact (a kill zone, the kill ground,
// a fall out of bounds) are not slowed unless slowKillZoneDeaths is set: a fall into the
// lava reads better at full speed. Code defaults below.
#include <memory>

#include "common/DeathCause.h"
#include "engine/assets/Reflect.h"

namespace engine {
class Object;
}

struct CrashCameraSettings {
    ENGINE_RECORD(CrashCameraSettings)

    bool slowMotion = true;           ///< slow game time at a crash
    float slowTimeScale = 0.25f;      ///< game seconds per real second at the slowest (0.01..1)
    float easeInSeconds = 0.2f;       ///< real s from full speed to the slowest (≥ 0)
    float holdSeconds = 1.0f;         ///< real s at the slowest (≥ 0)
    float easeOutSeconds = 0.3f;      ///< real s from the slowest back to full speed (≥ 0)
    bool slowKillZoneDeaths = false;  ///< slow deaths without an impact too
    bool holdBody = true;             ///< after an impact the skater's camera follows the body, not the board

    /// Real seconds from the crash to full speed again.
    float TotalSeconds() const;
    /// Game time per real time t real seconds after the crash: 1 before it and after
    /// TotalSeconds, slowTimeScale while held, eased smoothly (smoothstep) in between.
    float TimeScaleAt(float t) const;
    /// Whether a death of this cause is slowed: the impacts always (when slowMotion is on),
    /// the deaths without one (KillGround, KillZone, FallOutOfBounds, Unknown for a death
    /// reported without a cause) only with slowKillZoneDeaths.
    bool Slows(DeathCause cause) const;
    /// Whether the cause is a death without an impact.
    static bool IsWithoutImpact(DeathCause cause);

    /// The packaged asset; null (after logging why) when it cannot be loaded.
    static std::shared_ptr<const CrashCameraSettings> LoadPackaged(const engine::Object* context);
};
