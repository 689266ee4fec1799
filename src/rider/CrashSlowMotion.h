#pragma once
// Slows game time at a crash: when the rider of the level now running dies by an impact
// (any death, with CrashCameraSettings::slowKillZoneDeaths), the time scale follows the
// settings' curve over real time, from full speed down to a quarter and back. The physics
// keeps its fixed 0.02 s step: a slowed second of real time holds fewer steps, never more
// or shorter ones, so a crash in slow motion is the same crash. The retry delay runs on
// game time, so the run still ends retryDelay game seconds after the death.
//
// Its factor of the game's time scale (GameTimeScale::Crash) is set only while its curve
// runs, so a pause during a crash stops the game and resumes into what is left of the
// slow motion; a level that goes away mid-curve, or the component going, takes the factor
// away. One in the game scene serves every level and rider variant.
#include <memory>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "rider/CrashCameraSettings.h"

class Level;

class CrashSlowMotion : public engine::Behaviour {
public:
    ENGINE_COMPONENT(CrashSlowMotion)

    std::shared_ptr<const CrashCameraSettings> settings;  ///< loaded ("CrashCameraSettings") when unset

    /// The curve is running.
    bool IsSlowing() const { return _slowing; }
    /// Real seconds since the crash being slowed (0 when none).
    float SecondsSinceCrash() const;

    void Update() override;
    void OnDisable() override;

private:
    void Stop();

    engine::Ref<Level> _level;
    bool _seenDeath = false;   // the current level's death was looked at
    bool _slowing = false;
    double _crashAt = 0.0;     // unscaled time of the crash
};
