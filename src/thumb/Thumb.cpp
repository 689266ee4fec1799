#include "thumb/Thumb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr double Never = std::numeric_limits<double>::infinity();

/// Smoothstep: the finger starts and ends its slide gently.
float Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

Thumb::Thumb(const ThumbSettings& settings, uint64_t seed) : _settings(settings), _random(seed) {}

void Thumb::Begin(const ThumbCourse& course, const ThumbControls& controls, double startTime) {
    _controls = controls;
    _course = course;
    _planner = std::make_unique<ThumbPlanner>(_course, _settings, _controls);
    _seen.clear();
    _phase = Phase::Waiting;
    _down = false;
    _from = _to = _meant = Vector2::Zero();
    _jumpAt.reset();
    _jumpedLipS = -1.0f;
    _courseS = -1.0f;
    _intent = {};
    // A person looks at the screen a moment before touching it.
    _pressAt = startTime + _settings.firstPressSeconds + _random.Uniform(0.0, 0.3);
    _nextDecision = Never;
    if (_settings.trace) {
        for (const ThumbCourse::Gap& g : course.Gaps())
            std::fprintf(stderr, "thumb gap lip %.1f land %.1f length %.1f drop %.2f launch %.1f\n", g.lipS, g.landS,
                         g.length, g.drop, g.launchDegrees);
        for (const ThumbCourse::Obstacle& o : course.Obstacles())
            std::fprintf(stderr, "thumb obstacle s %.1f..%.1f across %+.2f..%+.2f%s\n", o.s0, o.s1, o.left, o.right,
                         o.killZone ? " kill zone" : "");
        std::fprintf(stderr, "thumb goal at %.1f of %.1f m\n", course.GoalS(), course.Length());
    }
}

float Thumb::Px(float referencePixels) const {
    return referencePixels * _controls.screenWidth / std::max(_settings.referenceWidth, 1.0f);
}

Vector2 Thumb::Aimed(Vector2 offset) {
    _meant = offset;
    const double sigma = Px(_settings.aimSigmaPixels);
    return offset + Vector2(static_cast<float>(_random.Gaussian(sigma)), static_cast<float>(_random.Gaussian(sigma)));
}

double Thumb::HoldLength() {
    const double h = _settings.holdSeconds;
    const double j = std::clamp(static_cast<double>(_settings.holdJitter), 0.0, 0.9);
    return std::max(static_cast<double>(_settings.minHoldSeconds), h * _random.Uniform(1.0 - j, 1.0 + j));
}

void Thumb::Press(double now) {
    // The thumb lands near the lower middle of the screen, a little differently each time.
    const float w = _controls.screenWidth, h = _controls.screenHeight;
    const float x = w * std::clamp(0.5f + static_cast<float>(_random.Gaussian(0.04)), 0.35f, 0.65f);
    const float y = h * std::clamp(0.3f + static_cast<float>(_random.Gaussian(0.03)), 0.18f, 0.45f);
    _origin = Vector2(x, y);
    _from = _to = _meant = Vector2::Zero();
    _moveStart = now;
    _down = true;
    ++_changes;
}

void Thumb::Lift(double now, double pressAgainAt) {
    _down = false;
    _from = _to = _meant = Vector2::Zero();
    _moveStart = now;
    _pressAt = pressAgainAt;
    _phase = pressAgainAt < Never ? Phase::Lifted : Phase::Done;
    ++_changes;
}

void Thumb::MoveTo(double now, Vector2 offset) {
    _from = OffsetAt(now);
    _to = offset;
    _moveStart = now;
    ++_changes;
}

Vector2 Thumb::OffsetAt(double now) const {
    const double span = std::max(static_cast<double>(_settings.moveSeconds), 1e-3);
    const float t = Ease(static_cast<float>((now - _moveStart) / span));
    return _from + (_to - _from) * t;
}

std::optional<ThumbPlanner::Judged> Thumb::Judge(double now) {
    // The sight a reaction time old, and one a tenth of a second before it for the motion.
    const double seenBy = now - _settings.reactionSeconds + 1e-9;
    const ThumbSight* last = nullptr;
    for (auto it = _seen.rbegin(); it != _seen.rend(); ++it)
        if (it->time <= seenBy) {
            last = &*it;
            break;
        }
    if (!last) return std::nullopt;
    const ThumbSight* before = nullptr;
    for (auto it = _seen.rbegin(); it != _seen.rend(); ++it)
        if (it->time <= last->time - 0.1 + 1e-9) {
            before = &*it;
            break;
        }
    if (!before) return std::nullopt;
    ThumbPlanner::Judged j;
    j.time = now;
    j.seenAt = last->time;
    j.position = last->position;
    const Vector3 d = last->position - before->position;
    j.velocity = Vector3(d.x, 0.0f, d.z) / static_cast<float>(std::max(last->time - before->time, 1e-3));
    j.heading = last->heading;
    // How fast the board turns, from where it pointed a fifth of a second before.
    for (auto it = _seen.rbegin(); it != _seen.rend(); ++it)
        if (it->time <= last->time - 0.2 + 1e-9) {
            j.yawRate = Vector3::SignedAngle(it->heading, last->heading, Vector3::Up()) /
                        static_cast<float>(std::max(last->time - it->time, 1e-3));
            break;
        }
    j.grounded = last->grounded;
    j.courseS = _courseS;
    return j;
}

void Thumb::Decide(double now, const ThumbPlanner::Judged& judged) {
    _lookAgainBy = Never;
    Plan(now, judged);
    // A jump coming up: the next look comes in time to start its gesture (never sooner than
    // a hold allows).
    if (_nextDecision > _lookAgainBy)
        _nextDecision = std::max(_lookAgainBy, now + static_cast<double>(_settings.minHoldSeconds));
}

void Thumb::Plan(double now, const ThumbPlanner::Judged& judged) {
    _intent = _planner->Decide(judged);
    _courseS = _intent.courseS;
    if (_settings.trace) {
        const ThumbCourse::Place at = _planner->Where(judged);
        std::fprintf(stderr, "thumb t=%.2f s=%.1f off=%+.2f line=%+.2f v=%.1f turn=%+.1f push=%d lip=%.1f y=%.2f "
                     "held=(%+.0f,%+.0f) grounded=%d\n",
                     now, at.frame.s, at.offset, _planner->LineOffset(at.frame.s), _intent.speed, _intent.turnRate,
                     _intent.push, static_cast<double>(_intent.lipAhead), at.height, _meant.x, _meant.y,
                     judged.grounded);
    }
    const bool skater = _controls.gestures == ThumbControls::Gestures::Skater;

    // A gap ahead. The skater jumps by coming up out of a crouch, and the crouch pushes,
    // so the last stretch to the lip goes faster; a board strokes down, waits at the bottom
    // of the stroke and strokes up. The gesture starts a crouch-length before the jump and
    // the jump comes a lead before the lip; until then the thumb steers on, and it looks
    // again just in time to start the gesture.
    if (_intent.lipAhead >= 0.0f && _controls.canJump && _intent.lipS > _jumpedLipS) {
        const float v = std::max(_intent.speed, 0.5f);
        const float a = _controls.pushAcceleration;
        const float c = _settings.crouchSeconds, lead = _settings.jumpLeadSeconds;
        // The lip's distance now: the sight is a reaction time old.
        const float toLip = _intent.lipAhead - v * static_cast<float>(now - judged.seenAt);
        // Distance covered from the start of the gesture to the lip: pushed for c, then
        // lead at the speed reached.
        const float gesture = v * c + 0.5f * a * c * c + (v + a * c) * lead;
        // Start now when the next look (a hold away at the soonest) would come too late.
        if (toLip <= gesture + v * _settings.minHoldSeconds) {
            // Pushed from now until the jump at J, then lead to the lip:
            // a/2 J² + (v + a lead) J + v lead - toLip = 0.
            const float b = v + a * lead;
            const float jump = a > 1e-4f ? (-b + std::sqrt(std::max(b * b - 2.0f * a * (v * lead - toLip), 0.0f))) / a
                                         : (toLip - v * lead) / v;
            if (skater) {
                if (_phase != Phase::Crouching) {
                    MoveTo(now, Aimed(Vector2(0.0f, -(_controls.CrouchPixels() + Px(_settings.crouchMarginPixels)))));
                    ++_crouches;
                }
            } else {
                MoveTo(now, Aimed(_meant + Vector2(0.0f, -Px(_settings.boardJumpStrokePixels))));
            }
            _phase = Phase::Crouching;
            _jumpedLipS = _intent.lipS;
            if (_settings.trace)
                std::fprintf(stderr, "thumb t=%.2f jump gesture: lip %.1f m ahead at %.1f m/s, jump in %.2f s\n", now,
                             toLip, v, jump);
            // Late for the full gesture: the quickest one still (a crouch must last a few steps).
            _jumpAt = now + std::max(static_cast<double>(jump) + _random.Gaussian(_settings.timingSigmaSeconds), 0.15);
            _nextDecision = Never;
            return;
        }
        _lookAgainBy = now + static_cast<double>((toLip - gesture) / v);
    }
    // The skater pushes on straights when slow or short of a gap's speed.
    if (skater && _intent.push) {
        if (_phase != Phase::Crouching) {
            MoveTo(now, Aimed(Vector2(0.0f, -(_controls.CrouchPixels() + Px(_settings.crouchMarginPixels)))));
            ++_crouches;
            _phase = Phase::Crouching;
        }
        _nextDecision = now + HoldLength();
        return;
    }
    // Otherwise steer. Sliding out of a crouch would arm a jump: the skater lifts instead
    // and presses again.
    if (skater && _phase == Phase::Crouching) {
        Lift(now, now + _settings.liftSeconds);
        return;
    }
    const float drag =
        _controls.DragFor(_intent.turnRate, _intent.speed, _settings.maxDragFraction * _controls.screenWidth);
    _phase = Phase::Riding;
    // Nearly the drag already held: keep holding.
    if (std::fabs(drag - _meant.x) < Px(3.0f) && std::fabs(_meant.y) < 1e-3f) {
        _nextDecision = now + HoldLength();
        return;
    }
    MoveTo(now, Aimed(Vector2(drag, 0.0f)));
    _nextDecision = now + HoldLength();
}

Thumb::Finger Thumb::Update(double now, const std::optional<ThumbSight>& sight, bool inControl) {
    if (sight) {
        _seen.push_back(*sight);
        while (!_seen.empty() && _seen.front().time < now - 1.5) _seen.pop_front();
    }
    if (_phase != Phase::Done && (!inControl || !sight)) {
        // The run is over for this rider: the thumb comes off the glass and stays off.
        if (_down) Lift(now, Never);
        _phase = Phase::Done;
    }
    switch (_phase) {
        case Phase::Done: break;
        case Phase::Waiting:
        case Phase::Lifted:
            if (now >= _pressAt && !_settings.handsOff) {
                Press(now);
                _phase = Phase::Riding;
                // Pressed and dragged in one motion: the first hold is decided at once.
                if (auto judged = Judge(now)) Decide(now, *judged);
                else _nextDecision = now + _settings.minHoldSeconds;
            }
            break;
        case Phase::Crouching:
            if (_jumpAt && now >= *_jumpAt) {
                // The jump: up out of the crouch (the skater) or the up stroke (a board).
                const bool skater = _controls.gestures == ThumbControls::Gestures::Skater;
                const Vector2 up = skater ? Vector2::Zero()
                                          : _meant + Vector2(0.0f, Px(_settings.boardJumpStrokePixels) + Px(20.0f));
                MoveTo(now, Aimed(up));
                if (_settings.trace) std::fprintf(stderr, "thumb t=%.2f jump stroke\n", now);
                _jumpAt.reset();
                ++_jumps;
                _phase = Phase::JumpStroke;
                _nextDecision = now + std::max(static_cast<double>(_settings.minHoldSeconds), HoldLength());
                break;
            }
            [[fallthrough]];
        case Phase::Riding:
        case Phase::JumpStroke:
            if (now >= _nextDecision)
                if (auto judged = Judge(now)) Decide(now, *judged);
            break;
    }
    Finger f;
    f.down = _down;
    const Vector2 p = _origin + OffsetAt(now);
    f.position = Vector2(std::clamp(p.x, 1.0f, _controls.screenWidth - 2.0f),
                         std::clamp(p.y, 1.0f, _controls.screenHeight - 2.0f));
    return f;
}
