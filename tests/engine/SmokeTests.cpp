/*
 * Rotating the up vector by the identity quaternion must return it exactly.
 */
#include <gtest/gtest.h>
#include "engine/core/Quaternion.h"
TEST(Smoke, Builds) { EXPECT_EQ(engine::Quaternion::Identity() * engine::Vector3::Up(), engine::Vector3::Up()); }
