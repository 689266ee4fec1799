#pragma once
// A 64-bit fingerprint of the simulation's state, bit for bit: FNV-1a over the position,
// rotation, velocity and spin of every body, in order, as the physics holds them. Two
// runs whose hashes agree at a step are in the same state there, to the last bit; a
// single flipped bit in any body changes the hash. A body that has gone (destroyed)
// hashes as a marker, so that losing one is a change too.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Rigidbody;
}

class StateHash {
public:
    /// FNV-1a (64-bit) of bytes, continuing from hash (start with Offset).
    static constexpr uint64_t Offset = 14695981039346656037ULL;
    static uint64_t Fnv1a(const void* bytes, size_t count, uint64_t hash = Offset);
    static uint64_t Fnv1a(std::string_view text, uint64_t hash = Offset) { return Fnv1a(text.data(), text.size(), hash); }

    /// The hash of the bodies' states in order; a null entry stands for a body that is gone.
    static uint64_t OfBodies(const std::vector<engine::Rigidbody*>& bodies);

    /// 16 lower-case hex digits.
    static std::string Hex(uint64_t hash);
    /// Reads Hex's form (exactly 16 hex digits, either case); none otherwise.
    static std::optional<uint64_t> FromHex(std::string_view text);
};
