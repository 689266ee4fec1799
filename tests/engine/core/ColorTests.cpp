// Color: byte conversion, blending and tolerant equality.
#include "engine/core/Color.h"

#include <gtest/gtest.h>

using engine::Color;

TEST(Color, BytesBlendAndCompare) {
    // Bytes are divided by 255: 51 / 255 = 0.2 and 102 / 255 = 0.4.
    const Color c = Color::FromBytes(255, 0, 51, 102);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 0.2f);
    EXPECT_FLOAT_EQ(c.a, 0.4f);
    EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
    // The blend factor is clamped to 0..1, so 2 gives the end colour and -1 below gives the start
    // colour.
    EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 2.0f) == Color::White());
    EXPECT_TRUE(Color::Lerp(Color::Clear(), Color::Red(), -1.0f) == Color::Clear());
    EXPECT_TRUE(Color::Red() * Color(0.5f, 1, 1, 0.5f) == Color(0.5f, 0, 0, 0.5f));
    // Scaling includes alpha and does not clamp: alpha 1 becomes 2.
    EXPECT_TRUE(Color::Gray() * 2.0f == Color(1, 1, 1, 2));
    EXPECT_FALSE(Color::Red() == Color(1, 0, 0, 0.99f));
    EXPECT_EQ(Color().a, 1.0f);  // opaque black by default
}
