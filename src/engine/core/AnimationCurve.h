#pragma once
// A curve of Hermite keys: cubic between neighbouring keys, constant outside them.
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   ///< slope arriving at this key (value per unit time)
    float outTangent = 0.0f;  ///< slope leaving this key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys are sorted by time on construction.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1), either time order.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Constant value over [t0, t1].
    static AnimationCurve Constant(float t0, float t1, float value);
    /// Smooth step from (t0, v0) to (t1, v1) with flat ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    /// Value at time t; 0 for an empty curve, the single value for a one-key curve, the end
    /// values before the first and after the last key, NaN for a NaN t. An infinite tangent
    /// (out of a key or into the next) holds the earlier key's value over that segment.
    float Evaluate(float t) const;
    /// Inserts k in time order (after any keys at the same time).
    void AddKey(const Keyframe& k);
    const std::vector<Keyframe>& Keys() const { return _keys; }
    int Length() const { return static_cast<int>(_keys.size()); }

private:
    std::vector<Keyframe> _keys;
};

}  // namespace engine
