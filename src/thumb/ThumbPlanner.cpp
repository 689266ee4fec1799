#include "thumb/ThumbPlanner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"

using engine::Mathf;
using engine::Vector3;

namespace {

}  // namespace

ThumbPlanner::ThumbPlanner(const ThumbCourse& course, const ThumbSettings& settings, const ThumbControls& controls)
    : _course(course), _settings(settings), _controls(controls) {}

float ThumbPlanner::LineOffset(float s) const {
    const ThumbCourse::Frame f = _course.At(s);
    const float half = f.width * 0.5f;
    const float edge = std::max(half - _settings.edgeMargin, 0.0f);
    const float window = std::max(_settings.avoidWindow, 0.1f);
    const float c = _settings.clearance;
    float lo = -edge, hi = edge;
    for (const ThumbCourse::Obstacle& o : _course.Obstacles()) {
        // Things wholly beside the road block nothing; the edge margin keeps clear of them.
        if (o.right < -half || o.left > half) continue;
        const float ds = s < o.s0 ? o.s0 - s : (s > o.s1 ? s - o.s1 : 0.0f);
        if (ds > window) continue;
        const float k = std::min(1.0f, 1.6f * 0.5f * (1.0f + std::cos(ds / window * Mathf::PI)));
        const float roomLeft = o.left - (-half), roomRight = half - o.right;
        if (roomRight >= roomLeft) {
            lo = std::max(lo, -edge + (o.right + c + edge) * k);
        } else {
            hi = std::min(hi, edge + (o.left - c - edge) * k);
        }
    }
    // Where the obstacles leave no room, between them is the best there is.
    return std::clamp(0.5f * (lo + hi), -edge, edge);
}

float ThumbPlanner::SpeedToClear(const ThumbCourse::Gap& gap) const {
    // Flight from the lip along the road's last pitch, with the jump's upward kick: the board
    // must still be above the landing's start (plus a little) a metre and a half into it.
    const float theta = gap.launchDegrees * Mathf::Deg2Rad;
    const float x = gap.length + 1.5f;
    const float floor = -gap.drop + 0.3f;
    auto heightAt = [&](float v) {
        const float vx = std::max(v * std::cos(theta), 0.1f);
        const float t = x / vx;
        return (v * std::sin(theta) + _controls.jumpSpeed) * t - 0.5f * _controls.airGravity * t * t;
    };
    float lo = 0.5f, hi = 40.0f;
    if (heightAt(hi) < floor) return hi;
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (lo + hi);
        (heightAt(mid) < floor ? lo : hi) = mid;
    }
    return hi;
}

ThumbPlanner::Intent ThumbPlanner::Decide(const Judged& j) const {
    Intent in;
    if (_course.Empty()) return in;
    const ThumbCourse::Place seen = _course.Locate(j.position, j.courseS);
    Vector3 vel = ThumbCourse::Flat(j.velocity);
    Vector3 position = j.position;
    // Looking past its own lateness: where the rider will be while the coming hold acts,
    // from its motion and turn (an arc).
    const float lookPast = _settings.anticipation *
                        (static_cast<float>(j.time - j.seenAt) + _settings.moveSeconds + 0.5f * _settings.holdSeconds);
    if (lookPast > 0.0f) {
        const engine::Quaternion half = engine::Quaternion::AngleAxis(j.yawRate * lookPast * 0.5f, Vector3::Up());
        position = position + (half * vel) * lookPast;
        vel = half * (half * vel);
    }
    const float v = vel.Magnitude();
    const ThumbCourse::Place place = _course.Locate(position, seen.frame.s);
    const float s = place.frame.s;
    in.courseS = seen.frame.s;
    in.speed = v;
    const Vector3 dir = v > 0.5f ? vel / v : j.heading;

    // Pure pursuit: the arc from the board through its line's point a look-ahead further on.
    // Running at a gap, the thumb lines the board up with the landing beyond it: the point
    // it steers for lies past the lip.
    float look = std::clamp(v * _settings.lookAheadSeconds, _settings.minLookAhead, _settings.maxLookAhead);
    const std::optional<ThumbCourse::Gap> gap = _course.NextGap(seen.frame.s);
    if (gap && gap->lipS - s < _settings.lineUpDistance) look = std::max(look, gap->lipS - s + gap->length + 4.0f);
    const ThumbCourse::Frame ahead = _course.At(s + look);
    const Vector3 aim = ahead.point + ahead.right * LineOffset(s + look);
    const Vector3 toAim = ThumbCourse::Flat(aim - position);
    const float dist = std::max(toAim.Magnitude(), 0.5f);
    const float alpha = Vector3::SignedAngle(dir, toAim, Vector3::Up()) * Mathf::Deg2Rad;
    float rate = 2.0f * std::max(v, 1.0f) * std::sin(alpha) / dist * Mathf::Rad2Deg;
    if (_controls.motionLagsHeading) {
        // The ball turns its heading and its motion follows slowly, as the drive pushes it
        // round: the thumb points the heading at its aim and lets the motion come.
        const float off = Vector3::SignedAngle(j.heading, toAim, Vector3::Up());
        rate = off * _settings.boardHeadingRate;
    }
    if (std::fabs(rate) < _settings.ignoreTurnBelow) rate = 0.0f;
    in.turnRate = rate;

    // Straight: no turn worth a drag, on the line, and the road ahead bends little.
    const ThumbCourse::Frame far = _course.At(s + std::max(15.0f, v * 1.5f));
    const float bendAhead = std::fabs(Vector3::SignedAngle(place.frame.tangent, far.tangent, Vector3::Up()));
    const float offLine = std::fabs(place.offset - LineOffset(s));
    in.straight = std::fabs(rate) < 4.0f && offLine < 0.8f && bendAhead < 6.0f;

    // A gap ahead: how far its lip is; the thumb times the jump from it.
    float needed = 0.0f;
    if (gap && v > 0.5f) {
        const float toLip = gap->lipS - seen.frame.s;
        if (toLip < 3.0f * v) {
            in.lipAhead = toLip;
            in.lipS = gap->lipS;
        }
        if (toLip < 60.0f) needed = SpeedToClear(*gap) * _settings.jumpSpeedMargin;
    }
    // Push where the rider is slow on a straight, or short of the speed a gap asks.
    // Before a gap the road runs straight at the kicker: a small correction does not stop
    // the push there.
    const bool slow = v < _settings.cruiseSpeed;
    const bool short_ = v < needed;
    const bool calm = in.straight || (short_ && std::fabs(rate) < _settings.pushTurnLimit && offLine < 2.0f);
    in.push = calm && j.grounded && (slow || short_) && v < _controls.maxBoardSpeed * 0.98f;
    return in;
}
