#pragma once
// The root component of every level template: it finds the rider and its ragdoll
// inside the level and decides when the run is over. A dead rider ends the run after
// the retry delay; a reached goal ends it at once as cleared. End and Cleared are
// latches: a level object lives for one run and is destroyed by the next load.
#include <memory>
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "common/AppSettings.h"
#include "common/DeathCause.h"

class Main;
class Player;
class IRagdoll;

class Level : public engine::Behaviour {
public:
    ENGINE_COMPONENT(Level)

    /// Retry delay source; may be null (the delay is then 3 s).
    std::shared_ptr<const AppSettings> appSettings;
    /// The course's name as the player reads it ("First Ride"); empty: the object's name.
    std::string title;
    /// The run is over; the level routine acts on it. Never cleared once set.
    bool End = false;
    /// The run ended by reaching the goal. Never cleared once set.
    bool Cleared = false;

    /// The rider marker found at start, or null.
    ::Player* Player() const { return _player.Get(); }
    void SetPlayer(::Player* player);
    /// The driver running this level, or null before ManualStart.
    ::Main* GetMain() const { return _main.Get(); }
    /// The rider's ragdoll found at start, or null.
    IRagdoll* Ragdoll() const;
    /// Seconds since the rider was first seen dead (frame time while updated).
    float DeathTimer() const { return _deathTimer; }
    /// Game seconds from the death to the end of the run: appSettings' retryDelay, 3 s without.
    float RetryDelay() const;

    /// The ragdoll is dead, or a death was reported through NotifyDeath.
    bool IsDied() const;
    /// Game seconds since ManualStart.
    float ElapsedSinceStart() const;
    /// The run's time as the player sees it (game seconds): running until the run ends,
    /// then held at the moment of the clear or of the death first seen.
    float RunSeconds() const;
    /// The death reported last through NotifyDeath (Unknown when none): what the death
    /// message tells for riders whose death the ragdoll does not record.
    DeathCause NotifiedDeathCause() const { return _notifiedCause; }
    /// The player asked to go on after a death: ends the run now (not cleared) instead
    /// of after the retry delay. Nothing unless the rider is dead and the run still on.
    void EndDeathNow();

    /// Level start, called by the driver once per loaded level: finds the first active
    /// Player and ragdoll on this object or below. main may be null (a level run alone).
    /// Taken as a weak handle: the driver sits in a higher layer and is only remembered.
    void ManualStart(const engine::Ref<::Main>& main);
    /// Every physics step: forwards to the Player when there is one.
    void ManualFixedUpdate(float deltaTime, bool pointerDown, engine::Vector2 pointer);
    /// Every frame (game seconds): updates the Player, then runs the death timer; when it
    /// reaches the retry delay the run ends (not cleared).
    void ManualUpdate(float deltaTime);
    /// A death reported by a kill zone or a board controller; ignored once End is set.
    /// The cause only feeds the death message (NotifiedDeathCause) and the run report
    /// (the run's first death, when the ragdoll is not dead already); the run's end does
    /// not depend on it.
    void NotifyDeath(DeathCause cause);
    /// The goal was reached: ends the run at once as cleared, overriding a death seen
    /// before (a goal reached during the retry delay still counts).
    void ForceClear();

    /// While held, a run whose rider died does not end when the retry delay has run out:
    /// it ends at the first update after the hold is released (the instant replay holds
    /// it while it plays). The delay itself is unchanged; a clear is never held.
    void SetRetryHeld(bool held) { _retryHeld = held; }
    bool IsRetryHeld() const { return _retryHeld; }
    /// The rider died, the retry delay has run out and the run has not ended yet (it is
    /// held, or ends in this update).
    bool RetryDue() const;

private:
    engine::Ref<::Player> _player;
    engine::Ref<::Main> _main;
    engine::Ref<IRagdoll> _ragdoll;
    float _deathTimer = 0.0f;
    bool _deathNotified = false;
    bool _retryHeld = false;
    DeathCause _notifiedCause = DeathCause::Unknown;
    float _levelStartTime = 0.0f;
    float _endedAt = -1.0f;  ///< run seconds at the clear or the first seen death; -1 running
};
