#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Both tangents of both keys carry the slope: the keys are sorted afterwards, so ends given
    // in falling time order must still meet a sloped tangent on the inside of the segment.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

void AnimationCurve::AddKey(const Keyframe& k) {
    auto it = std::upper_bound(_keys.begin(), _keys.end(), k.time,
                               [](float t, const Keyframe& key) { return t < key.time; });
    _keys.insert(it, k);
}

float AnimationCurve::Evaluate(float t) const {
    if (_keys.empty()) return 0.0f;
    // NaN compares false everywhere and would run the segment search off the end.
    if (std::isnan(t)) return t;
    if (t <= _keys.front().time) return _keys.front().value;
    if (t >= _keys.back().time) return _keys.back().value;
    // Find the segment [k0, k1] holding t.
    auto it = std::upper_bound(_keys.begin(), _keys.end(), t, [](float v, const Keyframe& key) { return v < key.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    // An infinite tangent makes the segment a step.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    // Cubic Hermite basis with tangents scaled by the segment length.
    const float s = (t - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
