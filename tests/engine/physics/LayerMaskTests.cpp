// LayerMask: names from the project settings, masks from names.
#include <gtest/gtest.h>

#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {
namespace {

// Checks the mapping between layer names, layer numbers and bit masks against the project's
// settings. A name leads to a number, and the number to the bit 1 << number in a mask. Lookups
// that fail answer with -1 or an empty name instead of stopping.
TEST(LayerMaskTest, TheGameLayersExist) {
    for (const char* name : {"Wobblejack", "WobblejackBoard", "WobblejackSpine", "CollisionHitCube", "SphereGuard",
                             "KillGround", "Default", "Ignore Raycast"}) {
        const int layer = LayerMask::NameToLayer(name);
        EXPECT_GE(layer, 0) << name;
        EXPECT_EQ(LayerMask::LayerToName(layer), name);
    }
}

TEST(LayerMaskTest, LayerNineIsTheRidersOwnBody) {
    // Arm breaks ignore layer 9 by default: a rider's arm knocking its own body never breaks it.
    EXPECT_EQ(LayerMask::NameToLayer("Wobblejack"), 9);
    EXPECT_EQ(LayerMask::GetMask({"Wobblejack"}), 512);
}

// An unknown name has the number -1, which must be dropped before shifting, because a shift by a
// negative count is undefined in C++. The remaining names still give their bits.
TEST(LayerMaskTest, MasksFromNamesSkipUnknownNames) {
    const int a = LayerMask::NameToLayer("Wobblejack"), b = LayerMask::NameToLayer("KillGround");
    EXPECT_EQ(LayerMask::GetMask({"Wobblejack", "KillGround", "NoSuchLayer"}), (1 << a) | (1 << b));
    EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"KillGround"}), 1 << b);
    EXPECT_EQ(LayerMask::GetMask({}), 0);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::NameToLayer("wobblejack"), -1);  // case matters
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
}

TEST(LayerMaskTest, ContainsTestsOneBit) {
    const LayerMask m = LayerMask::GetMask({"Wobblejack"});
    EXPECT_TRUE(m.Contains(9));
    EXPECT_FALSE(m.Contains(8));
    // Layer 40 lies outside a 32-bit mask, so the answer must come from a range check and not from
    // a shift.
    EXPECT_FALSE(m.Contains(40));
    EXPECT_EQ(static_cast<int>(m), 512);
}

}  // namespace
}  // namespace engine
