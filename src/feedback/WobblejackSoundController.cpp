/*
 * Turns the rider's motion and events into sounds played through the sound manager. Update gathers
 * the controller's readings and hands them to Step, which compares them with the previous frame:
 * changes trigger one-shots such as landing or death, while conditions that last keep the slide,
 * air and curve loops on. Hits, broken limbs and the goal arrive as callbacks connected in
 * OnEnable and dropped in OnDisable, and share the goal flag and hit cooldown with the frame
 * logic. Step also fills the diagnostics that OnGUI draws, and stores its readings last, because
 * the comparisons need the old ones.
 */
#include "feedback/WobblejackSoundController.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/assets/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/Gui.h"
#include "feedback/SoundManager.h"
#include "common/DebugGamePause.h"
#include "level/GoalArea.h"
#include "ragdoll/BoardCollisionReporter.h"
#include "ragdoll/Ragdoll.h"
#include "rider/SkaterInputController.h"

using Ovelto::SoundManager;

namespace {

// printf-style formatting into a fixed buffer: results longer than 255 characters are cut but
// still terminated. The arguments must match the format, so strings are passed as const char*.
std::string Fmt(const char* format, ...) {
    char buf[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

const char* YesNo(bool v) { return v ? "YES" : "no"; }

}  // namespace

// Maps a speed to 0..1 between two bounds, clamped: with bounds 2 and 12, 7 gives 0.5 and 20 gives
// 1. Equal or reversed bounds give 0, which avoids the division by zero and selects the "at min"
// end of every mix.
float WobblejackSoundController::SpeedT01(float speed, float min, float max) {
    if (max - min <= 0.0001f) return 0.0f;
    return std::clamp((speed - min) / (max - min), 0.0f, 1.0f);
}

// ---- set-up ------------------------------------------------------------------------

void WobblejackSoundController::Awake() {
    // References already set are kept; only unset ones are looked up on the same object. Both may
    // stay null: without a controller Update does nothing, without a curve effect the curve loop
    // never starts.
    if (!controller) controller = GetComponent<SkaterInputController>();
    if (!curveEffect) curveEffect = GetComponent<ICurveEffectEmission>();
    _debugApp = DebugApp::LoadPackaged(this);
}

// Enabling clears the goal flag, the only place where that happens, so a rider silenced by the
// goal sounds again after being disabled and enabled.
void WobblejackSoundController::OnEnable() {
    _goaled = false;
    // These ragdoll events are shared by all parts, not tied to one rider, so the handlers filter
    // with IsOwnPart. The lambdas capture this, which is why OnDisable must drop the
    // subscriptions.
    _partBrokenSub = {RagdollPart::OnPartBroken, [this](RagdollPart* part) { OnPartBroken(part); }};
    _collisionSub = {RagdollPart::OnNonLethalCollision, [this](RagdollPart* part, const RagdollPart::CollisionInfo& info) {
                         if (IsOwnPart(part)) OnObstacleHit(info);
                     }};
    _goalSub = {GoalArea::OnGoal, [this] { OnGoal(); }};
    SkaterInputController* c = controller.Get();
    // The board reports its collisions through a reporter component, added here if it has none.
    // Those reports need no ownership test and end in the same OnObstacleHit as the limbs'.
    if (engine::Rigidbody* board = c ? c->BoardRigidbody() : nullptr) {
        BoardCollisionReporter* reporter = board->GetComponent<BoardCollisionReporter>();
        if (!reporter) reporter = board->gameObject()->AddComponent<BoardCollisionReporter>();
        reporter->OnCollision = [this](const RagdollPart::CollisionInfo& info) { OnObstacleHit(info); };
        // Remembered so that OnDisable clears the callback on this very reporter, even if the
        // controller has since moved to another board.
        _boardReporter = reporter;
    }
}

void WobblejackSoundController::OnDisable() {
    _partBrokenSub.Reset();
    _collisionSub.Reset();
    _goalSub.Reset();
    // The reporter sits on the board and can outlive this component's enabled time; its callback
    // holds this, so it must be emptied. The reference gives null if the reporter is already gone.
    if (BoardCollisionReporter* reporter = _boardReporter.Get()) reporter->OnCollision = nullptr;
    _boardReporter.Reset();
    StopAllLoops();
}

// ---- sounds --------------------------------------------------------------------------

bool WobblejackSoundController::Playable(const SeDef* def) const {
    // Tested before each start, as the manager can be absent before its start or after its
    // destruction. Callers may pass null when there are no settings.
    return def && def->enabled && !def->clipName.empty() && SoundManager::Instance();
}

// Level and pitch are final values; the definition's own are not added. stopSame is false, so a
// quick repeat takes another channel instead of restarting the sound still playing.
void WobblejackSoundController::PlayOneShot(const SeDef* def, float level, float pitch) {
    if (!Playable(def)) return;
    SoundManager::Instance()->PlaySe(def->clipName, level, false, false, pitch, 0.0f, false);
}

// Starts a loop only on the step from off to on. Returns -1 when nothing was started, and the
// manager's NoChannel is negative too, so callers need only test for >= 0.
int32_t WobblejackSoundController::StartLoop(const SeDef* def, bool& flag) {
    if (flag || !Playable(def)) return -1;
    // stopSame is true here, so a channel already playing this clip is reused and the loop does
    // not double. The definition's level and pitch are only the starting values; UpdateLoop
    // overrides them in the same frame when modulation is on.
    const int32_t channel = SoundManager::Instance()->PlaySe(def->clipName, def->volumeDb, true, true, def->pitch, 0.0f,
                                                             false);
    flag = true;  // also without a channel: the loop counts as on until its condition fails
    return channel;
}

// Stops by clip name, so every SE channel holding the clip fades out, not just the one this loop
// started. The flag is cleared even when the definition or manager is missing, which lets the loop
// start again later.
void WobblejackSoundController::StopLoop(const SeDef* def, bool& flag) {
    if (!flag) return;
    flag = false;
    if (def && !def->clipName.empty())
        if (SoundManager* m = SoundManager::Instance()) m->StopSe(def->clipName, 0.0f);
}

// Can be called every frame: loops whose flag is already off cost nothing. Without settings the
// flags are still cleared.
void WobblejackSoundController::StopAllLoops() {
    const WobblejackSeSettings* s = seSettings.get();
    StopLoop(s ? &s->slide : nullptr, _slide.playing);
    StopLoop(s ? &s->air : nullptr, _air.playing);
    StopLoop(s ? &s->curve : nullptr, _curve.playing);
    // Forget the indexes, as the manager may give these channels to other sounds, whose level and
    // pitch would then be changed by mistake.
    _slide.channel = _air.channel = _curve.channel = -1;
}

// With modulation on, the interpolated values replace the definition's: from -12 to 0 dB at t =
// 0.25 the level is -9 dB. With it off, the definition's values are used, or 0 dB and pitch 1
// without one.
WobblejackSoundController::Mix WobblejackSoundController::Modulated(bool modulated, float dbAtMin, float dbAtMax,
                                                                   float pitchAtMin, float pitchAtMax, float t,
                                                                   const SeDef* def) {
    if (modulated) return {Lerp(dbAtMin, dbAtMax, t), Lerp(pitchAtMin, pitchAtMax, t)};
    return {def ? def->volumeDb : 0.0f, def ? def->pitch : 1.0f};
}

// Runs one loop for one frame: starts it when its condition begins, stops it when the condition
// ends, and in between moves level and, with setPitch, pitch to the mix.
void WobblejackSoundController::UpdateLoop(bool on, const SeDef* def, LoopState& loop, bool modulated, const Mix& mix,
                                           bool setPitch) {
    if (!on) {
        StopLoop(def, loop.playing);
        loop.channel = -1;
        return;
    }
    const int32_t ch = StartLoop(def, loop.playing);
    // StartLoop gives -1 on every frame after the first, so the stored index is replaced only by a
    // real one.
    if (ch >= 0) loop.channel = ch;
    SoundManager* manager = SoundManager::Instance();
    // An unmodulated loop keeps the level and pitch it started with. A loop that got no channel
    // has nothing to adjust.
    if (!modulated || loop.channel < 0 || !manager) return;
    manager->SetSeVolume(loop.channel, mix.volumeDb);
    if (setPitch) manager->SetSePitch(loop.channel, mix.pitch);
}

void WobblejackSoundController::PlayTakeoff(float speed) {
    const WobblejackSeSettings* s = seSettings.get();
    if (!s) return;
    const Mix m = Modulated(enableTakeoffSpeedModulation, takeoffVolumeDbAtMin, takeoffVolumeDbAtMax, takeoffPitchAtMin,
                            takeoffPitchAtMax, SpeedT01(speed, 0.0f, takeoffModulationMaxSpeed), &s->takeoff);
    PlayOneShot(&s->takeoff, m.volumeDb, m.pitch);
}

// Takes the speed before the slowdown, since the current one has already dropped and would make
// hard stops quiet. Only the level is modulated; the pitch is the definition's.
void WobblejackSoundController::PlaySnag(float speedBefore) {
    const WobblejackSeSettings* s = seSettings.get();
    if (!s) return;
    const float level = enableSnagVolumeModulation
                            ? Lerp(snagVolumeDbAtMin, snagVolumeDbAtMax, SpeedT01(speedBefore, 0.0f, snagVolumeMaxSpeed))
                            : s->snag.volumeDb;
    PlayOneShot(&s->snag, level, s->snag.pitch);
}

// ---- reads ---------------------------------------------------------------------------

bool WobblejackSoundController::IsDead() const {
    // Without a ragdoll the rider counts as alive.
    const ::Ragdoll* r = ragdoll.Get();
    return r && r->IsDead();
}

// Tells this rider's limbs from those of other ragdolls. With no ragdoll assigned every non-null
// part is accepted.
bool WobblejackSoundController::IsOwnPart(const RagdollPart* part) const {
    if (!part) return false;
    const ::Ragdoll* own = ragdoll.Get();
    return !own || part->RagdollComponent() == own;
}

// Casts a ray down from the board's position, triggers ignored. -1 means "not measured" and makes
// Step fall back on floor detection. A miss returns the full ray length, so
// airFloorRaycastMaxDistance must be at least airMinHeight for a miss to count as air.
float WobblejackSoundController::MeasureHeightAboveFloor(engine::Rigidbody* board) const {
    if (airFloorLayers == 0 || !board) return -1.0f;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(board->Position(), engine::Vector3::Down(), hit, airFloorRaycastMaxDistance,
                                 airFloorLayers, engine::QueryTriggerInteraction::Ignore))
        return hit.distance;
    return airFloorRaycastMaxDistance;
}

// ---- events ----------------------------------------------------------------------------

void WobblejackSoundController::OnObstacleHit(const RagdollPart::CollisionInfo& info) {
    // One cooldown serves the limbs and the board together, so a crash that touches with several
    // bodies at once makes a single sound.
    if (!abTestSeEnabled || _goaled || IsDead() || _hitCooldownTimer > 0.0f) return;
    // Layer mask test: layer 8 passes if bit 8 (256) is set, and a zero mask accepts every layer.
    // The range check comes first because shifting a 32-bit value by 32 or more, or by a negative
    // count, is undefined.
    if (hitObstacleLayers != 0 && !(info.otherLayer >= 0 && info.otherLayer < 32 &&
                                    (static_cast<uint32_t>(hitObstacleLayers) & (1u << info.otherLayer))))
        return;
    // For a unit normal, a limit of 0.5 accepts surfaces 60 degrees or steeper from the
    // horizontal. The absolute value treats undersides like floors.
    if (hitRequireVerticalSurface && std::fabs(info.normal.y) > hitMaxNormalY) return;  // floors and ceilings
    if (info.relativeSpeed < hitMinSpeed) return;
    // A hit at exactly hitMinSpeed gets the "at min" level, one at hitVolumeMaxSpeed or above the
    // "at max" level. The definition's volumeDb plays no part in hits.
    const float t = SpeedT01(info.relativeSpeed, hitMinSpeed, hitVolumeMaxSpeed);
    const float level = Lerp(hitVolumeDbAtMin, hitVolumeDbAtMax, t);
    const SeDef* def = seSettings ? &seSettings->hit : nullptr;
    PlayOneShot(def, level, def ? def->pitch : 1.0f);
    // The cooldown and counters record accepted hits, whether or not the definition allowed a
    // sound.
    _hitCooldownTimer = hitCooldown;
    _hitFireCount += 1;
    _lastHitSpeed = info.relativeSpeed;
    _lastHitVolDb = level;
}

void WobblejackSoundController::OnPartBroken(RagdollPart* part) {
    // Death is not tested, so limbs that break off a dead rider are still heard, until the goal.
    if (!abTestSeEnabled || _goaled || !IsOwnPart(part) || !seSettings) return;
    PlayOneShot(&seSettings->partBreak, seSettings->partBreak.volumeDb, seSettings->partBreak.pitch);
}

void WobblejackSoundController::OnGoal() {
    // Set even when sounds are switched off. From here on Step keeps the loops stopped, and hits
    // and breaks are ignored.
    _goaled = true;
    StopAllLoops();
    if (abTestSeEnabled && seSettings) PlayOneShot(&seSettings->goal, seSettings->goal.volumeDb, seSettings->goal.pitch);
}

// ---- frame -------------------------------------------------------------------------------

void WobblejackSoundController::Update() {
    const SkaterInputController* c = controller.Get();
    if (!c) return;
    // The readings are copied into a plain struct so that Step depends on no controller and can be
    // fed directly.
    RiderReadings r;
    r.grounded = c->IsGrounded();
    r.floorDetected = c->IsFloorDetected();
    r.horizSpeed = c->HorizSpeed();
    r.smoothedSpeed = c->SmoothedSpeed();
    r.board = c->BoardRigidbody();
    Step(r, engine::Time::DeltaTime());
}

// One frame of sound logic. The order matters: cooldowns, conditions from old and new readings,
// sounds, diagnostics, and only then the new readings become the old ones.
void WobblejackSoundController::Step(const RiderReadings& rider, float dt) {
    if (DebugGamePause::IsPaused()) {
        // The flag makes the stop happen once per silent stretch; it is shared with the AB-test
        // branch below. As the loops' own flags are cleared too, they restart by themselves when
        // their conditions hold after the pause.
        if (!_silentLoopsStopped) {
            StopAllLoops();
            _silentLoopsStopped = true;
        }
        return;  // timers stand still too
    }

    // The timers may end slightly below zero; the tests only ask whether they are above it.
    if (_snagCooldownTimer > 0.0f) _snagCooldownTimer -= dt;
    if (_hitCooldownTimer > 0.0f) _hitCooldownTimer -= dt;

    const bool dead = IsDead();
    const bool grounded = rider.grounded;
    const bool floorDetected = rider.floorDetected;
    const float speed = rider.horizSpeed;

    // Positive when slowing down: from 8 to 5 m/s in 0.02 s is 150 m/s^2. Zero on the first step,
    // which has no earlier speed, and for a zero dt, which would divide by zero.
    const float decel = (_initialized && dt > 0.0f) ? (_prevSpeed - speed) / dt : 0.0f;
    // Raw because floor contact and cooldown are checked only at the point of playing; the overlay
    // shows this value as it is.
    const bool snagCondRaw = _initialized && dt > 0.0f && _prevSpeed >= snagMinSpeedBefore && decel >= snagDecelThreshold;
    const ICurveEffectEmission* curve = curveEffect.Get();
    const bool curveCond = curve && curve->IsEmittingCurveEffect();
    const float height = MeasureHeightAboveFloor(rider.board);
    // A measured height decides when there is one, else the lack of a detected floor. With a
    // measured height, air and slide are independent and both loops can run at once.
    const bool airCond = height >= 0.0f ? height >= airMinHeight : !floorDetected;
    const bool slideCond = floorDetected && speed >= slideMinSpeed;

    const WobblejackSeSettings* s = seSettings.get();
    // Slide: level and pitch follow the speed above the minimum. Air: level only, by the
    // smoothed 3D speed. Curve: level and pitch by the horizontal speed.
    const Mix slideMix = Modulated(enableSlideSpeedModulation, slideVolumeDbAtMin, slideVolumeDbAtMax, slidePitchAtMin,
                                slidePitchAtMax, SpeedT01(speed, slideMinSpeed, slideModulationMaxSpeed),
                                s ? &s->slide : nullptr);
    // The pitch bounds are fixed at 1 and the air loop is updated with setPitch false, so in the
    // air the definition's pitch stays in force.
    const Mix airMix = Modulated(enableAirVolumeModulation, airVolumeDbAtMin, airVolumeDbAtMax, 1.0f, 1.0f,
                              SpeedT01(rider.smoothedSpeed, 0.0f, airVolumeMaxSpeed), s ? &s->air : nullptr);
    const Mix curveMix = Modulated(enableCurveSpeedModulation, curveVolumeDbAtMin, curveVolumeDbAtMax, curvePitchAtMin,
                                curvePitchAtMax, SpeedT01(speed, 0.0f, curveModulationMaxSpeed),
                                s ? &s->curve : nullptr);

    // Switched off, the rest of the step still runs, so the previous readings stay current and
    // switching on again does not play a landing or death that happened meanwhile.
    if (!abTestSeEnabled) {
        if (!_silentLoopsStopped) {
            StopAllLoops();
            _silentLoopsStopped = true;
        }
    } else {
        _silentLoopsStopped = false;
        // Plays on the frame of death only; a rider already dead on the first step makes no sound.
        // The goal flag is not tested here.
        if (_initialized && dead && !_prevDead) {
            StopAllLoops();
            if (s) PlayOneShot(&s->death, s->death.volumeDb, s->death.pitch);
        }
        if (dead || _goaled) {
            StopAllLoops();
        } else {
            // Takeoff and landing are changes of floorDetected, not of grounded, which is only
            // shown in the overlay. The first step merely records the state, so a rider placed on
            // the floor does not land audibly.
            if (_initialized && floorDetected != _prevFloorDetected) {
                if (floorDetected) {
                    if (s) PlayOneShot(&s->land, s->land.volumeDb, s->land.pitch);
                } else {
                    PlayTakeoff(speed);
                }
            }
            UpdateLoop(slideCond, s ? &s->slide : nullptr, _slide, enableSlideSpeedModulation, slideMix, true);
            UpdateLoop(airCond, s ? &s->air : nullptr, _air, enableAirVolumeModulation, airMix, false);
            UpdateLoop(curveCond, s ? &s->curve : nullptr, _curve, enableCurveSpeedModulation, curveMix, true);
            // Losing speed without a detected floor is no snag. _prevSpeed still holds the speed
            // before the drop here, as it is overwritten at the end of the step.
            if (snagCondRaw && floorDetected && _snagCooldownTimer <= 0.0f) {
                PlaySnag(_prevSpeed);
                _lastSnagFireDecel = decel;
                _snagCooldownTimer = snagCooldown;
                _snagFireCount += 1;
            }
        }
    }

    // What each sound would use now, for the overlay and the tests.
    Diagnostics& d = _diag;
    // Stays false until the first unpaused step, and until then the overlay shows a notice instead
    // of numbers.
    d.valid = true;
    d.grounded = grounded;
    d.floorDetected = floorDetected;
    d.dead = dead;
    d.goaled = _goaled;
    d.abSeEnabled = abTestSeEnabled;
    d.horizSpeed = speed;
    d.decel = decel;
    d.slideCond = slideCond;
    d.slideVolDb = slideMix.volumeDb;
    d.slidePitch = slideMix.pitch;
    // A preview of a takeoff at the current speed, computed every frame with the same mapping as
    // PlayTakeoff.
    const Mix takeoff = Modulated(enableTakeoffSpeedModulation, takeoffVolumeDbAtMin, takeoffVolumeDbAtMax,
                                  takeoffPitchAtMin, takeoffPitchAtMax,
                                  SpeedT01(speed, 0.0f, takeoffModulationMaxSpeed), s ? &s->takeoff : nullptr);
    d.takeoffVolDb = takeoff.volumeDb;
    d.takeoffPitch = takeoff.pitch;
    d.airCond = airCond;
    d.heightAboveFloor = height;
    d.airVolDb = airMix.volumeDb;
    d.curveCond = curveCond;
    d.curveVolDb = curveMix.volumeDb;
    d.curvePitch = curveMix.pitch;
    d.snagCondRaw = snagCondRaw;
    d.snagCooldownRemaining = std::max(0.0f, _snagCooldownTimer);
    d.slideMinSpeed = slideMinSpeed;
    d.snagDecelThreshold = snagDecelThreshold;
    d.snagMinSpeedBefore = snagMinSpeedBefore;
    d.snagCooldown = snagCooldown;
    d.snagFireCount = _snagFireCount;
    d.lastSnagFireDecel = _lastSnagFireDecel;
    // Must be computed before _prevSpeed is overwritten below, to give the level PlaySnag would
    // use in this frame.
    d.snagVolDb = enableSnagVolumeModulation
                      ? Lerp(snagVolumeDbAtMin, snagVolumeDbAtMax, SpeedT01(_prevSpeed, 0.0f, snagVolumeMaxSpeed))
                      : (s ? s->snag.volumeDb : 0.0f);
    d.hitFireCount = _hitFireCount;
    d.lastHitSpeed = _lastHitSpeed;
    d.lastHitVolDb = _lastHitVolDb;

    // Stored on every unpaused step, sounds on or off. A pause returns earlier, so the first step
    // after it compares with the last one before it.
    _prevFloorDetected = floorDetected;
    _prevDead = dead;
    _prevSpeed = speed;
    _initialized = true;
}

// ---- overlay -------------------------------------------------------------------------------

void WobblejackSoundController::OnGUI() {
    const DebugApp* app = _debugApp.get();
    if (!app || !app->showSeConditionDebugUI || !engine::Gui::Active()) return;
    using engine::DebugPanel;
    using engine::Rect;
    const float font = static_cast<float>(std::max(8, app->debugFontSize));
    const float width = font * 30.0f;
    const float line = font * 1.6f;
    const WobblejackSeSettings* s = seSettings.get();
    // Rounds up to rows of three: ten sounds need (10 + 2) / 3 = 4. The 10 must match the size of
    // GetAll().
    const int rows = s ? (10 + 2) / 3 : 1;
    const Diagnostics& d = _diag;
    // 12 is the number of full-width lines with live data, both headings included; 3 is the number
    // without. Adding a next() call below means raising it. At font size 20, live data and
    // settings give 16 lines, 520 high.
    const float height = line * static_cast<float>(rows + (d.valid ? 12 : 3)) + 8.0f;
    engine::Gui::Box(Rect(6.0f, 6.0f, width, height), "");

    float y = 10.0f;
    // Draws at the current y without moving on, so several cells can share a row; a width of 0
    // means the whole panel. next() draws and then steps down one line.
    auto text = [&](const std::string& t, const engine::Color& color = DebugPanel::White, float x = 10.0f,
                    float w = 0.0f) {
        engine::GuiStyle style;
        style.fontSize = font;
        style.color = color;
        engine::Gui::Label(Rect(x, y, w > 0.0f ? w : width - 8.0f, line), t, style);
    };
    auto next = [&](const std::string& t, const engine::Color& color = DebugPanel::White) {
        text(t, color);
        y += line;
    };
    const engine::Color white = DebugPanel::White, green = DebugPanel::Green, red = DebugPanel::Red;

    next("- SE Condition (v1.0) -");
    if (!d.valid) {
        next("no live frame yet (play first)", red);
    } else {
        next(std::string("AB-SE:") + YesNo(d.abSeEnabled) + "  Floor:" + YesNo(d.floorDetected) + "(grd:" +
             YesNo(d.grounded) + ")  Dead:" + YesNo(d.dead) + "  Goal:" + YesNo(d.goaled));
        next(Fmt("HorizSpeed:%.2f m/s   Decel:%.1f m/s^2", d.horizSpeed, d.decel));
        next(Fmt("Snag:%s (decel>=%.0f & spd>=%.1f)", YesNo(d.snagCondRaw), d.snagDecelThreshold, d.snagMinSpeedBefore),
             d.snagCondRaw ? red : white);
        next(Fmt("  cooldown:%.2f/%.2fs   fired x%d", d.snagCooldownRemaining, d.snagCooldown, d.snagFireCount));
        next(Fmt("  lastFireDecel:%.1f m/s^2  vol:%.1fdB", d.lastSnagFireDecel, d.snagVolDb));
        next(Fmt("Slide:%s(>= %.1f)  Air:%s  Curve:%s", YesNo(d.slideCond), d.slideMinSpeed, YesNo(d.airCond),
                 YesNo(d.curveCond)),
             d.slideCond ? green : white);
        next(Fmt("  slide v:%.1fdB p:%.2f / takeoff v:%.1fdB p:%.2f", d.slideVolDb, d.slidePitch, d.takeoffVolDb,
                 d.takeoffPitch));
        // A negative height means that none was measured.
        const std::string h = d.heightAboveFloor < 0.0f ? std::string("--") : Fmt("%.1f", d.heightAboveFloor);
        next(Fmt("  air height:%sm (>= %.1f)  vol:%.1fdB", h.c_str(), airMinHeight, d.airVolDb),
             d.airCond ? green : white);
        next(Fmt("  curve v:%.1fdB p:%.2f", d.curveVolDb, d.curvePitch), d.curveCond ? green : white);
        next(Fmt("Hit(wall) fired x%d  lastSpd:%.1f vol:%.1fdB (>= %.1f)", d.hitFireCount, d.lastHitSpeed,
                 d.lastHitVolDb, hitMinSpeed));
    }
    next("- SE Playing -");
    if (!s) {
        next("(no SeSettings)", red);
        return;
    }
    const SoundManager* manager = SoundManager::Instance();
    const auto entries = s->GetAll();
    const float cell = (width - 8.0f) / 3.0f;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string label = entries[i].Label;
        // Only the label's first word fits a cell. Without a space find returns npos and substr
        // keeps the whole label.
        const std::string word = label.substr(0, label.find(' '));
        // Asks the manager by clip name rather than reading the loop flags, so it shows what
        // really plays; two definitions with the same clip light up together.
        const bool on = manager && entries[i].Def && manager->IsSePlaying(entries[i].Def->clipName);
        text(word + ":" + (on ? "ON" : "off"), on ? green : white, 10.0f + cell * static_cast<float>(i % 3), cell);
        // Moves down after each third cell and after the last one, which closes a row that is not
        // full.
        if (i % 3 == 2 || i + 1 == entries.size()) y += line;
    }
}

// Lists the settings by name for the engine's reflection. curveEffect is not among them: unless
// code sets it, Awake looks it up.
ENGINE_REGISTER_COMPONENT(WobblejackSoundController) {
    using C = WobblejackSoundController;
    t.Field("controller", &C::controller);
    t.Field("ragdoll", &C::ragdoll);
    t.Field("seSettings", &C::seSettings);
    t.Field("slideMinSpeed", &C::slideMinSpeed);
    t.Field("enableSlideSpeedModulation", &C::enableSlideSpeedModulation);
    t.Field("slideModulationMaxSpeed", &C::slideModulationMaxSpeed);
    t.Field("slideVolumeDbAtMin", &C::slideVolumeDbAtMin);
    t.Field("slideVolumeDbAtMax", &C::slideVolumeDbAtMax);
    t.Field("slidePitchAtMin", &C::slidePitchAtMin);
    t.Field("slidePitchAtMax", &C::slidePitchAtMax);
    t.Field("enableCurveSpeedModulation", &C::enableCurveSpeedModulation);
    t.Field("curveModulationMaxSpeed", &C::curveModulationMaxSpeed);
    t.Field("curveVolumeDbAtMin", &C::curveVolumeDbAtMin);
    t.Field("curveVolumeDbAtMax", &C::curveVolumeDbAtMax);
    t.Field("curvePitchAtMin", &C::curvePitchAtMin);
    t.Field("curvePitchAtMax", &C::curvePitchAtMax);
    t.Field("enableTakeoffSpeedModulation", &C::enableTakeoffSpeedModulation);
    t.Field("takeoffModulationMaxSpeed", &C::takeoffModulationMaxSpeed);
    t.Field("takeoffVolumeDbAtMin", &C::takeoffVolumeDbAtMin);
    t.Field("takeoffVolumeDbAtMax", &C::takeoffVolumeDbAtMax);
    t.Field("takeoffPitchAtMin", &C::takeoffPitchAtMin);
    t.Field("takeoffPitchAtMax", &C::takeoffPitchAtMax);
    // Zero turns the height ray off, so the air loop follows floor detection instead.
    t.Field("airFloorLayers", &C::airFloorLayers);
    t.Field("airMinHeight", &C::airMinHeight);
    t.Field("airFloorRaycastMaxDistance", &C::airFloorRaycastMaxDistance);
    t.Field("enableAirVolumeModulation", &C::enableAirVolumeModulation);
    t.Field("airVolumeMaxSpeed", &C::airVolumeMaxSpeed);
    t.Field("airVolumeDbAtMin", &C::airVolumeDbAtMin);
    t.Field("airVolumeDbAtMax", &C::airVolumeDbAtMax);
    t.Field("snagDecelThreshold", &C::snagDecelThreshold);
    t.Field("snagMinSpeedBefore", &C::snagMinSpeedBefore);
    t.Field("snagCooldown", &C::snagCooldown);
    t.Field("enableSnagVolumeModulation", &C::enableSnagVolumeModulation);
    t.Field("snagVolumeMaxSpeed", &C::snagVolumeMaxSpeed);
    t.Field("snagVolumeDbAtMin", &C::snagVolumeDbAtMin);
    t.Field("snagVolumeDbAtMax", &C::snagVolumeDbAtMax);
    t.Field("hitObstacleLayers", &C::hitObstacleLayers);
    t.Field("hitRequireVerticalSurface", &C::hitRequireVerticalSurface);
    t.Field("hitMaxNormalY", &C::hitMaxNormalY);
    t.Field("hitMinSpeed", &C::hitMinSpeed);
    t.Field("hitVolumeMaxSpeed", &C::hitVolumeMaxSpeed);
    t.Field("hitVolumeDbAtMin", &C::hitVolumeDbAtMin);
    t.Field("hitVolumeDbAtMax", &C::hitVolumeDbAtMax);
    t.Field("hitCooldown", &C::hitCooldown);
    t.Field("abTestSeEnabled", &C::abTestSeEnabled);
}
