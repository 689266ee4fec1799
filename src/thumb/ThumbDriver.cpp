#include "thumb/ThumbDriver.h"

#include <cstdio>

#include "engine/input/InputState.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "common/DeathCause.h"
#include "level/Level.h"
#include "ragdoll/Ragdoll.h"

ThumbDriver::ThumbDriver(const ThumbSettings& settings, uint64_t seed) : _thumb(settings, seed) {}

void ThumbDriver::Start(Level& level, engine::InputState& input, double now) {
    _probe = std::make_unique<ThumbRiderProbe>(*level.gameObject(), input.ScreenWidth(), input.ScreenHeight());
    if (!_probe->Found()) return;
    _course = ThumbCourse::Read(*level.gameObject());
    _thumb.Begin(_course, _probe->Controls(), now);
    _outcome.level = level.gameObject()->Name();
    _outcome.rider = _probe->Name();
    _outcome.courseLength = _course.GoalS();
    _started = true;
}

ThumbOutcome ThumbDriver::Outcome() const {
    ThumbOutcome o = _outcome;
    if (!o.ended && _level) o.seconds = _level->ElapsedSinceStart();
    o.reached = _reached;
    o.changes = _thumb.Changes();
    o.crouches = _thumb.Crouches();
    o.jumps = _thumb.Jumps();
    return o;
}

void ThumbDriver::Feed(engine::Scene& scene, engine::InputState& input, double now) {
    if (_outcome.ended) return;
    // The first level met is the one played; its rider is looked for until one is on.
    if (!_level) {
        if (_started) return;  // the level went away before its run ended
        Level* level = scene.FindObjectOfType<Level>();
        if (!level) return;
        _level = level;
    }
    if (!_started) Start(*_level, input, now);
    if (!_started) return;

    Level* level = _level.Get();
    if (level && (level->Cleared || level->IsDied())) {
        _outcome.ended = true;
        _outcome.cleared = level->Cleared;
        _outcome.died = !level->Cleared;
        _outcome.seconds = level->ElapsedSinceStart();
        if (_outcome.died)
            if (const ::Ragdoll* body = level->gameObject()->GetComponentInChildren<::Ragdoll>())
                if (body->IsDead()) _outcome.cause = DeathCauseName(body->LastDeathCause());
    }
    const std::optional<ThumbSight> sight = _probe->Look(now);
    if (sight && !_course.Empty()) _reached = std::max(_reached, _course.Locate(sight->position, _reached).frame.s);
    const bool inControl = !_outcome.ended && _probe->InControl();
    const Thumb::Finger finger = _thumb.Update(now, sight, inControl);

    if (_hand) {
        // The gestures for a real pointer to make.
        char line[96];
        const engine::Vector2 to = _thumb.Destination();
        if (finger.down && !_fingerDown) {
            std::snprintf(line, sizeof(line), "%.3f down %.1f %.1f", now, finger.position.x, finger.position.y);
            _hand(line);
        } else if (!finger.down && _fingerDown) {
            std::snprintf(line, sizeof(line), "%.3f up", now);
            _hand(line);
        }
        if (finger.down && to != _destination && (to - finger.position).Magnitude() > 0.5f) {
            std::snprintf(line, sizeof(line), "%.3f slide %.1f %.1f", now, to.x, to.y);
            _hand(line);
        }
        _destination = to;
        _fingerDown = finger.down;
        _fingerAt = finger.position;
        return;
    }
    // The finger as touch events: down, moves, up.
    if (finger.down && !_fingerDown) {
        input.FeedTouchDown(0, finger.position);
    } else if (finger.down && _fingerDown) {
        if (finger.position != _fingerAt) input.FeedTouchMove(0, finger.position);
    } else if (!finger.down && _fingerDown) {
        input.FeedTouchUp(0, _fingerAt);
    }
    _fingerDown = finger.down;
    _fingerAt = finger.position;
}
