// The course as one route with distances, and the progress along it.
#include "level/CourseRoute.h"

#include <gtest/gtest.h>

#include "engine/SceneFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "level/CourseTrack.h"

using engine::Vector3;

TEST(CourseRoute, DistancesFollowTheLineAndBridgeGaps) {
    // 30 m along z, a 10 m gap, then 20 m along x.
    const CourseRoute route({{0, 0, 0}, {0, 0, 30}, {0, -5, 40}, {20, -5, 40}});
    EXPECT_NEAR(route.Length(), 30.0f + std::sqrt(125.0f) + 20.0f, 1e-3f);
    EXPECT_NEAR(route.DistanceAt({2, 1, 15}), 15.0f, 1e-3f);   // beside the road
    EXPECT_NEAR(route.DistanceAt({0, 0, -8}), 0.0f, 1e-3f);    // before the start
    EXPECT_NEAR(route.DistanceAt({10, -5, 41}), 30.0f + std::sqrt(125.0f) + 10.0f, 1e-3f);
    EXPECT_NEAR(route.DistanceAt({50, -5, 40}), route.Length(), 1e-3f);
    EXPECT_EQ(CourseRoute().DistanceAt({1, 2, 3}), 0.0f);
    EXPECT_EQ(CourseRoute({{1, 1, 1}}).Length(), 0.0f);
}

TEST(CourseRoute, ProgressIsClampedBetweenStartAndGoal) {
    EXPECT_FLOAT_EQ(CourseRoute::Progress(55.0f, 5.0f, 105.0f), 0.5f);
    EXPECT_FLOAT_EQ(CourseRoute::Progress(0.0f, 5.0f, 105.0f), 0.0f);
    EXPECT_FLOAT_EQ(CourseRoute::Progress(200.0f, 5.0f, 105.0f), 1.0f);
    EXPECT_FLOAT_EQ(CourseRoute::Progress(50.0f, 5.0f, 5.0f), 0.0f);  // no way to go
}

class CourseRouteLevelTest : public SceneFixture {};

// A level's road sections in world space, in their order under the level.
TEST_F(CourseRouteLevelTest, TheSectionsOfALevelInOrder) {
    engine::GameObject* level = scene.CreateGameObject("Level");
    engine::GameObject* a = scene.CreateGameObject("Road0", level->transform());
    a->AddComponent<CourseTrack>()->centerLine = {{0, 0, 0}, {0, 0, 10}};
    engine::GameObject* b = scene.CreateGameObject("Road1", level->transform());
    b->transform()->SetPosition({0, 0, 20});
    b->AddComponent<CourseTrack>()->centerLine = {{0, 0, 0}, {0, 0, 10}};
    const CourseRoute route = CourseRoute::OfLevel(*level);
    ASSERT_EQ(route.Points().size(), 4u);
    EXPECT_NEAR(route.Length(), 30.0f, 1e-3f);
    EXPECT_NEAR(route.DistanceAt({0, 0, 25}), 25.0f, 1e-3f);
}
