/*
 * Fingerprints a list of physics bodies by passing one running hash value through them in list
 * order, so each body's bytes are mixed into the result of those before it. The value can be
 * turned into fixed-width hex text and parsed back without loss.
 */
#include "replay/StateHash.h"

#include <cstring>

#include "engine/physics/Rigidbody.h"

uint64_t StateHash::Fnv1a(const void* bytes, size_t count, uint64_t hash) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i) {
        hash ^= p[i];
        hash *= 1099511628211ULL;
    }
    return hash;
}

uint64_t StateHash::OfBodies(const std::vector<engine::Rigidbody*>& bodies) {
    uint64_t h = Offset;
    for (const engine::Rigidbody* rb : bodies) {
        // This byte goes in before the state, so a null entry still advances the hash: it adds 1
        // byte, a live body 1 + 52.
        const unsigned char alive = rb ? 1 : 0;
        h = Fnv1a(&alive, 1, h);
        if (!rb) continue;
        const engine::Vector3 p = rb->Position(), v = rb->Velocity(), w = rb->AngularVelocity();
        const engine::Quaternion q = rb->Rotation();
        // The floats' own bits: the hash is about exact equality, not closeness.
        const float values[13] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z};
        h = Fnv1a(values, sizeof values, h);
    }
    return h;
}

std::string StateHash::Hex(uint64_t hash) {
    static const char* digits = "0123456789abcdef";
    std::string s(16, '0');
    // Fills from the right, lowest four bits first: 0x2f puts 'f' at index 15 and '2' at 14,
    // leaving zeros before them.
    for (int i = 15; i >= 0; --i) {
        s[static_cast<size_t>(i)] = digits[hash & 0xF];
        hash >>= 4;
    }
    return s;
}

std::optional<uint64_t> StateHash::FromHex(std::string_view text) {
    if (text.size() != 16) return std::nullopt;
    uint64_t v = 0;
    for (const char c : text) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        v = (v << 4) | static_cast<uint64_t>(d);
    }
    return v;
}
