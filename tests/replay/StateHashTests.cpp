// The state hash tells states apart to the last bit and reads back from its text.
#include "replay/StateHash.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/physics/PhysicsTestFixture.h"

namespace {

class StateHashTest : public engine::test::PhysicsFixture {};

// Adds one to the bit pattern, which gives the neighbouring float: 1.0f (0x3f800000) becomes
// 0x3f800001. For a negative value the neighbour lies further from zero, so it is lower.
float NextFloatUp(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    ++b;
    std::memcpy(&f, &b, sizeof b);
    return f;
}

}  // namespace

TEST_F(StateHashTest, OneBitOfOneBodyChangesIt) {
    engine::Rigidbody* a = AddBody(Make("A", {1, 2, 3}), 1.0f);
    engine::Rigidbody* b = AddBody(Make("B", {4, 5, 6}), 2.0f);
    StepFixed(3);
    const uint64_t h = StateHash::OfBodies({a, b});
    // Hashing the same bodies again with no step between must give the same value, so taking a
    // hash leaves the state alone.
    EXPECT_EQ(StateHash::OfBodies({a, b}), h);
    EXPECT_NE(StateHash::OfBodies({b, a}), h);           // order counts
    EXPECT_NE(StateHash::OfBodies({a, nullptr}), h);     // a body gone counts
    EXPECT_NE(StateHash::OfBodies({a, nullptr}), StateHash::OfBodies({a}));
    // No step runs after this change, so the last bit of one velocity component is all that
    // differs from h.
    engine::Vector3 v = b->Velocity();
    v.y = NextFloatUp(v.y);
    b->SetVelocity(v);
    EXPECT_NE(StateHash::OfBodies({a, b}), h);
}

TEST(StateHash, HexReadsBack) {
    for (uint64_t v : {0ULL, 1ULL, 0xfedcba9876543210ULL, ~0ULL}) EXPECT_EQ(StateHash::FromHex(StateHash::Hex(v)), v);
    EXPECT_EQ(StateHash::Hex(0xabcULL), "0000000000000abc");
    EXPECT_EQ(StateHash::FromHex("0000000000000ABC"), 0xabcULL);
    // In turn: empty, too short, sixteen characters with one that is no hex digit, and seventeen
    // digits.
    for (const char* bad : {"", "abc", "000000000000000g", "00000000000000000"}) EXPECT_FALSE(StateHash::FromHex(bad)) << bad;
}
