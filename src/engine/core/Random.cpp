#include "engine/core/Random.h"

#include <algorithm>

namespace engine {

uint64_t Random::_state = 0x853c49e6748fea9bULL;

void Random::InitState(uint32_t seed) {
    // splitmix64 spreads the seed over the whole state.
    uint64_t z = seed + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    _state = z ^ (z >> 31);
    if (_state == 0) _state = 1;
}

uint32_t Random::NextUInt() {
    // xorshift64* : small, fast and good enough for gameplay.
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    return static_cast<uint32_t>((_state * 0x2545F4914F6CDD1DULL) >> 32);
}

float Random::Value() { return static_cast<float>(NextUInt()) / 4294967295.0f; }

float Random::Range(float min, float max) {
    // min + (max - min) can round past max; clamp so that both ends hold.
    const float v = min + (max - min) * Value();
    return min <= max ? std::clamp(v, min, max) : std::clamp(v, max, min);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Lemire's multiply-and-reject: unbiased for every span (raw bits modulo a span that does
    // not divide 2^32 favour the low values, by up to 2:1 for the widest spans).
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
    if (static_cast<uint32_t>(m) < span) {
        const uint32_t threshold = (0u - span) % span;  // 2^32 mod span
        while (static_cast<uint32_t>(m) < threshold) m = static_cast<uint64_t>(NextUInt()) * span;
    }
    return static_cast<int>(min + static_cast<int64_t>(m >> 32));
}

Vector3 Random::OnUnitSphere() {
    // Uniform on the sphere: z uniform in [-1, 1], azimuth uniform.
    const float z = Range(-1.0f, 1.0f);
    const float a = Range(0.0f, 2.0f * Mathf::PI);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

Vector2 Random::InsideUnitCircle() {
    const float a = Range(0.0f, 2.0f * Mathf::PI);
    const float r = std::sqrt(Value());
    return {r * std::cos(a), r * std::sin(a)};
}

Quaternion Random::Rotation() {
    // Shoemake's uniform random rotation.
    const float u1 = Value(), u2 = Range(0.0f, 2.0f * Mathf::PI), u3 = Range(0.0f, 2.0f * Mathf::PI);
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)).Normalized();
}

}  // namespace engine
