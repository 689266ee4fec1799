#pragma once
// The shared, seedable random source of the game (one generator for the process,
// as game code expects of the engine). Deterministic for a given seed.
#include <cstdint>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"

namespace engine {

class Random {
public:
    /// Reseeds the shared generator; the same seed replays the same sequence.
    static void InitState(uint32_t seed);
    /// Float in [min, max] (both ends inclusive; ends given backwards work too).
    static float Range(float min, float max);
    /// Int in [min, max) (max exclusive), every value equally likely; min when max <= min.
    static int Range(int min, int max);
    /// Float in [0, 1], both ends inclusive.
    static float Value();
    /// Uniform point in the unit ball (length <= 1).
    static Vector3 InsideUnitSphere();
    /// Uniform unit-length direction.
    static Vector3 OnUnitSphere();
    /// Uniform point in the unit disc (length <= 1).
    static Vector2 InsideUnitCircle();
    /// Uniform unit rotation.
    static Quaternion Rotation();
    /// Raw 32 random bits.
    static uint32_t NextUInt();

    /// The generator's whole state, for a replay to start where a recorded run started.
    static uint64_t State() { return _state; }
    /// Puts the generator back to a State() read earlier (0, never a state, becomes 1).
    static void SetState(uint64_t state) { _state = state != 0 ? state : 1; }

private:
    static uint64_t _state;
};

}  // namespace engine
