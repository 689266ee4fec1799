#pragma once
// Turns the skater rider's state into sound. Every frame it reads the skater
// controller (floor, grounding, speed), the ragdoll (death) and the curve effect
// (spray), keeps three loops running or stopped (slide on the floor, air off it, curve
// while carving) and shapes their level and pitch by speed; it fires one-shots for
// landing, take-off, snagging (a sudden loss of speed on the floor), death, the goal,
// a part breaking off and hitting an obstacle. All of it goes through the sound
// manager; clips and base levels come from a WobblejackSeSettings asset. The AB-test
// flag switches the whole set off. Sound cool-downs run on game (scaled) time; the
// frame is skipped while the debug pause is on.
//
// Hooks: Awake (finds its collaborators), OnEnable/OnDisable (event subscriptions,
// the board's collision reporter), Update (the conditions), OnGUI ("SE Condition" panel).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "feedback/ICurveEffectEmission.h"
#include "feedback/WobblejackSeSettings.h"
#include "common/DebugApp.h"
#include "ragdoll/RagdollPart.h"

class SkaterInputController;
class Ragdoll;
class BoardCollisionReporter;
namespace engine {
class Rigidbody;
}

class WobblejackSoundController : public engine::Behaviour {
public:
    ENGINE_COMPONENT(WobblejackSoundController)

    /// Everything the controller computed in its last processed frame.
    struct Diagnostics {
        bool valid = false;
        bool grounded = false;
        bool floorDetected = false;
        bool dead = false;
        bool goaled = false;
        bool abSeEnabled = true;
        float horizSpeed = 0.0f;        ///< m/s
        float decel = 0.0f;             ///< m/s², (previous - current speed) / frame time
        bool slideCond = false;
        float slideVolDb = 0.0f, slidePitch = 1.0f;
        float takeoffVolDb = 0.0f, takeoffPitch = 1.0f;
        bool airCond = false;
        float heightAboveFloor = -1.0f; ///< m, -1 when not measured
        float airVolDb = 0.0f;
        bool curveCond = false;
        float curveVolDb = 0.0f, curvePitch = 1.0f;
        bool snagCondRaw = false;       ///< the deceleration test alone
        float snagCooldownRemaining = 0.0f;
        float slideMinSpeed = 0.0f, snagDecelThreshold = 0.0f, snagMinSpeedBefore = 0.0f, snagCooldown = 0.0f;
        int32_t snagFireCount = 0;
        float lastSnagFireDecel = 0.0f;
        float snagVolDb = 0.0f;
        int32_t hitFireCount = 0;
        float lastHitSpeed = 0.0f, lastHitVolDb = 0.0f;
    };

    // ---- scene references ----
    engine::Ref<SkaterInputController> controller;       ///< same object's when unset
    engine::Ref<::Ragdoll> ragdoll;                      ///< death and part ownership; may be unset
    engine::Ref<ICurveEffectEmission> curveEffect;       ///< same object's when unset; may be missing
    std::shared_ptr<const WobblejackSeSettings> seSettings;  ///< clips and levels; none: silent

    // ---- tunables (speeds m/s, heights m, times s, levels dB) ----
    float slideMinSpeed = 2.0f;              ///< the slide loop needs this horizontal speed
    bool enableSlideSpeedModulation = true;
    float slideModulationMaxSpeed = 12.0f;   ///< speed of the full slide level and pitch
    float slideVolumeDbAtMin = -12.0f, slideVolumeDbAtMax = 0.0f;
    float slidePitchAtMin = 0.9f, slidePitchAtMax = 1.3f;
    bool enableCurveSpeedModulation = true;
    float curveModulationMaxSpeed = 12.0f;
    float curveVolumeDbAtMin = -12.0f, curveVolumeDbAtMax = 0.0f;
    float curvePitchAtMin = 0.9f, curvePitchAtMax = 1.3f;
    bool enableTakeoffSpeedModulation = true;
    float takeoffModulationMaxSpeed = 12.0f;
    float takeoffVolumeDbAtMin = -12.0f, takeoffVolumeDbAtMax = 0.0f;
    float takeoffPitchAtMin = 0.9f, takeoffPitchAtMax = 1.3f;
    int32_t airFloorLayers = 0;              ///< layers measured as floor; 0: the floor sensor decides
    float airMinHeight = 1.5f;               ///< the air loop needs this height above the floor
    float airFloorRaycastMaxDistance = 50.0f;
    bool enableAirVolumeModulation = true;
    float airVolumeMaxSpeed = 20.0f;         ///< 3D speed of the full air level
    float airVolumeDbAtMin = -20.0f, airVolumeDbAtMax = 0.0f;
    float snagDecelThreshold = 25.0f;        ///< m/s² that counts as a snag
    float snagMinSpeedBefore = 3.0f;         ///< speed the frame before a snag
    float snagCooldown = 0.5f;
    bool enableSnagVolumeModulation = true;
    float snagVolumeMaxSpeed = 12.0f;
    float snagVolumeDbAtMin = -12.0f, snagVolumeDbAtMax = 0.0f;
    int32_t hitObstacleLayers = 0;           ///< layers that make a hit sound; 0: every layer
    bool hitRequireVerticalSurface = true;   ///< floors and ceilings make no hit sound
    float hitMaxNormalY = 0.5f;              ///< largest |normal.y| of a wall
    float hitMinSpeed = 3.0f;                ///< relative contact speed
    float hitVolumeMaxSpeed = 15.0f;
    float hitVolumeDbAtMin = -12.0f, hitVolumeDbAtMax = 0.0f;
    float hitCooldown = 0.3f;

    /// What the controller reads from the skater controller each frame.
    struct RiderReadings {
        bool grounded = false;
        bool floorDetected = false;       ///< grounded, or the floor sensor touches ground
        float horizSpeed = 0.0f;          ///< m/s, smoothed horizontal board speed
        float smoothedSpeed = 0.0f;       ///< m/s, smoothed 3D board speed
        engine::Rigidbody* board = nullptr;  ///< may be null (no floor ray then)
    };

    // ---- interface ----
    /// The AB-test switch of the whole set of rider sounds (the game driver sets it).
    void SetAbTestEnabled(bool enabled) { abTestSeEnabled = enabled; }
    bool IsAbTestSeEnabled() const { return abTestSeEnabled; }
    const WobblejackSeSettings* SeSettings() const { return seSettings.get(); }
    Diagnostics CurrentDiagnostics() const { return _diag; }
    /// Channel of each loop, -1 when none.
    int32_t SlideChannel() const { return _slide.channel; }
    int32_t AirChannel() const { return _air.channel; }
    int32_t CurveChannel() const { return _curve.channel; }
    bool IsSlidePlaying() const { return _slide.playing; }
    bool IsAirPlaying() const { return _air.playing; }
    bool IsCurvePlaying() const { return _curve.playing; }

    /// t in 0..1 of speed between min and max; 0 when the span is 0.0001 or less.
    static float SpeedT01(float speed, float min, float max);

    /// An obstacle contact (a part of the rider's own, or the board): may play the hit sound.
    void OnObstacleHit(const RagdollPart::CollisionInfo& info);
    /// A part's joint broke: the part-break sound when it is the rider's own.
    void OnPartBroken(RagdollPart* part);
    /// The goal was reached: loops stop, the goal sound plays.
    void OnGoal();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// With a skater controller: Step with its readings and the scaled frame time.
    void Update() override;
    /// One frame of conditions and sounds from the given readings over dt s of game time
    /// (skipped, loops stopped once, while the debug pause is on).
    void Step(const RiderReadings& rider, float dt);
    /// Draws the "SE Condition" panel while DebugApp.showSeConditionDebugUI is on.
    void OnGUI() override;

    bool abTestSeEnabled = true;  ///< AB-test switch (see SetAbTestEnabled)

private:
    /// One of the three loops (slide, air, curve): on while its condition holds, on the
    /// channel it was started on (-1 when none was given).
    struct LoopState {
        bool playing = false;
        int32_t channel = -1;
    };
    /// What a loop (or a one-shot) plays at: level in dB and pitch.
    struct Mix {
        float volumeDb = 0.0f;
        float pitch = 1.0f;
    };
    /// The level and pitch from the speed share t when modulated, else def's own (def may be null).
    static Mix Modulated(bool modulated, float dbAtMin, float dbAtMax, float pitchAtMin, float pitchAtMax, float t,
                         const SeDef* def);

    bool Playable(const SeDef* def) const;
    void PlayOneShot(const SeDef* def, float level, float pitch);
    /// One step of a loop: started while on and, when modulated, set to mix (the pitch
    /// too when setPitch); stopped while off.
    void UpdateLoop(bool on, const SeDef* def, LoopState& loop, bool modulated, const Mix& mix, bool setPitch);
    int32_t StartLoop(const SeDef* def, bool& flag);
    void StopLoop(const SeDef* def, bool& flag);
    void StopAllLoops();
    bool IsOwnPart(const RagdollPart* part) const;
    bool IsDead() const;
    float MeasureHeightAboveFloor(engine::Rigidbody* board) const;
    void PlayTakeoff(float speed);
    void PlaySnag(float speedBefore);
    static float Lerp(float a, float b, float t) { return a + t * (b - a); }

    std::shared_ptr<const DebugApp> _debugApp;
    engine::Ref<BoardCollisionReporter> _boardReporter;
    engine::EventSubscription<RagdollPart*> _partBrokenSub;
    engine::EventSubscription<RagdollPart*, const RagdollPart::CollisionInfo&> _collisionSub;
    engine::EventSubscription<> _goalSub;

    bool _prevFloorDetected = false;
    bool _prevDead = false;
    float _prevSpeed = 0.0f;
    bool _initialized = false;
    LoopState _slide, _air, _curve;
    float _snagCooldownTimer = 0.0f, _hitCooldownTimer = 0.0f;
    bool _silentLoopsStopped = false;
    bool _goaled = false;
    int32_t _snagFireCount = 0, _hitFireCount = 0;
    float _lastSnagFireDecel = 0.0f, _lastHitSpeed = 0.0f, _lastHitVolDb = 0.0f;
    Diagnostics _diag;
};
