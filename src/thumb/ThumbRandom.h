#pragma once
// The thumb's own random source: a small seeded generator kept apart from the game's
// shared one, so that the thumb's aim and timing errors never shift the random draws
// the game itself makes (and a recorded ride replays with the game's seed alone).
#include <cstdint>

class ThumbRandom {
public:
    /// The same seed gives the same sequence on every platform.
    explicit ThumbRandom(uint64_t seed);
    /// Raw 64 random bits.
    uint64_t Next();
    /// Uniform in [0, 1).
    double Uniform();
    /// Uniform in [lo, hi).
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    /// Normally distributed with mean 0 and standard deviation sigma (Box-Muller).
    double Gaussian(double sigma);

private:
    uint64_t _state;
    bool _hasSpare = false;
    double _spare = 0.0;
};
