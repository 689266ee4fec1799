#include "thumb/ThumbRandom.h"

#include <cmath>

ThumbRandom::ThumbRandom(uint64_t seed) : _state(seed ^ 0x6a09e667f3bcc909ULL) {}

uint64_t ThumbRandom::Next() {
    // splitmix64 (Steele, Lea and Flood, "Fast splittable pseudorandom number generators"):
    // every seed, 0 included, gives a full-period, well-mixed stream.
    uint64_t z = (_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double ThumbRandom::Uniform() {
    // The top 53 bits fill a double's mantissa exactly.
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

double ThumbRandom::Gaussian(double sigma) {
    if (_hasSpare) {
        _hasSpare = false;
        return _spare * sigma;
    }
    // Box-Muller: two uniforms give two independent standard normals; keep one for later.
    const double u1 = 1.0 - Uniform();  // (0, 1]: the logarithm stays finite
    const double u2 = Uniform();
    const double r = std::sqrt(-2.0 * std::log(u1));
    const double a = 6.283185307179586 * u2;
    _spare = r * std::sin(a);
    _hasSpare = true;
    return r * std::cos(a) * sigma;
}
