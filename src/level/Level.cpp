/*
 * Keeps the clock and the end conditions of one run. ManualStart stamps the start time and looks
 * up the rider and ragdoll, so it has to come before the updates. ManualUpdate then polls IsDied,
 * which joins the ragdoll's own state with deaths reported through NotifyDeath, and counts up to
 * the retry delay, while ForceClear ends the run directly.
 */
#include "level/Level.h"

#include "engine/core/Time.h"
#include "engine/platform/RunReport.h"
#include "engine/scene/Transform.h"
#include "level/Player.h"
#include "ragdoll/IRagdoll.h"

namespace {
// Retry delay when the level has no settings asset.
constexpr float kDefaultRetryDelay = 3.0f;
}  // namespace

void Level::SetPlayer(::Player* player) { _player = player; }

IRagdoll* Level::Ragdoll() const { return _ragdoll.Get(); }

bool Level::IsDied() const {
    const IRagdoll* ragdoll = Ragdoll();
    return (ragdoll && ragdoll->IsDead()) || _deathNotified;
}

float Level::ElapsedSinceStart() const { return engine::Time::TimeSinceStart() - _levelStartTime; }

float Level::RunSeconds() const {
    // Negative means still running, so a run that ended at exactly 0 s still reads as ended.
    return _endedAt >= 0.0f ? _endedAt : ElapsedSinceStart();
}

void Level::EndDeathNow() {
    if (End || !IsDied()) return;
    End = true;
}

void Level::ManualStart(const engine::Ref<::Main>& main) {
    _main = main;
    _levelStartTime = engine::Time::TimeSinceStart();
    _player = GetComponentInChildren<::Player>(false);
    _ragdoll = GetComponentInChildren<IRagdoll>(false);
}

void Level::ManualFixedUpdate(float deltaTime, bool pointerDown, engine::Vector2 pointer) {
    if (::Player* player = Player()) player->ManualFixedUpdate(deltaTime, pointerDown, pointer);
}

float Level::RetryDelay() const { return appSettings ? appSettings->retryDelay : kDefaultRetryDelay; }

bool Level::RetryDue() const { return !End && IsDied() && _deathTimer >= RetryDelay(); }

void Level::ManualUpdate(float deltaTime) {
    if (::Player* player = Player()) player->ManualUpdate(deltaTime);
    if (!IsDied() || End) return;
    // Stamped only by the first update that sees the death: dying at 12.5 s with a 3 s delay ends
    // the run near 15.5 s, yet RunSeconds stays at 12.5.
    if (_endedAt < 0.0f) _endedAt = ElapsedSinceStart();
    _deathTimer += deltaTime;
    // The timer keeps growing during a hold, so releasing it late does not start a new delay.
    if (_deathTimer >= RetryDelay() && !_retryHeld) End = true;
}

void Level::NotifyDeath(DeathCause cause) {
    if (End) return;
    // The run's first death is told with its cause, as a ragdoll tells its own: boards
    // without a ragdoll (the ball and flat boards) die only this way.
    const IRagdoll* ragdoll = Ragdoll();
    if (!_deathNotified && !(ragdoll && ragdoll->IsDead())) {
        const ::Player* player = Player();
        const engine::Vector3 where = (player ? player->transform() : transform())->Position();
        engine::RunReport::Add("death", {{"cause", DeathCauseName(cause)},
                                         {"causeValue", static_cast<int>(cause)},
                                         {"bone", std::string()},
                                         {"description", Describe(cause)},
                                         {"reportedBy", "level"},
                                         {"position", {where.x, where.y, where.z}}});
    }
    // The first report's cause stays; later reports find the flag set and leave it alone.
    if (!_deathNotified) _notifiedCause = cause;
    _deathNotified = true;
}

void Level::ForceClear() {
    // The clear's time: a goal reached during the retry delay counts from the goal.
    if (!Cleared) _endedAt = ElapsedSinceStart();
    // A dead ragdoll still makes IsDied true after this, but End keeps ManualUpdate from counting
    // towards a retry.
    _deathNotified = false;
    End = true;
    Cleared = true;
    _deathTimer = 0.0f;
}

ENGINE_REGISTER_COMPONENT(Level) {
    t.Field("appSettings", &Level::appSettings);
    t.Field("title", &Level::title);
}
