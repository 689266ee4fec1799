/*
 * Checks how Gradient blends its separate colour and alpha keys, sorts them and falls back to
 * opaque white.
 */
#include <gtest/gtest.h>

#include "engine/render/Gradient.h"

using namespace engine;

TEST(GradientTest, BlendsBetweenKeysAndHoldsOutsideThem) {
    Gradient g({{Color::Red(), 0.2f}, {Color::Blue(), 0.8f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    struct Case {
        float t;
        Color expected;
    };
    // At 0.5 the colour is (0.5 - 0.2) / 0.6 = half way to blue; alpha, keyed from 0 to 1, is also
    // 0.5.
    for (const Case& c : std::vector<Case>{{0.0f, {1, 0, 0, 1}}, {0.5f, {0.5f, 0, 0.5f, 0.5f}}, {1.0f, {0, 0, 1, 0}}}) {
        EXPECT_EQ(g.Evaluate(c.t), c.expected) << "t=" << c.t;
    }
    EXPECT_EQ(Gradient().Evaluate(0.7f), Color::White());
}

TEST(GradientTest, KeysAreSortedAndEmptyListsMeanWhiteOpaque) {
    Gradient g;
    g.SetKeys({{Color::Blue(), 1.0f}, {Color::Red(), 0.0f}}, {});
    EXPECT_EQ(g.ColorKeys().front().color, Color::Red());
    EXPECT_FLOAT_EQ(g.Evaluate(0.5f).a, 1.0f);
}
