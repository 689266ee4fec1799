// The thumb's parts on their own: its random source, the gestures it has learnt, its
// reading of a course and its plan. (The hand itself is in ThumbTests, rides in
// ThumbRideTests.)
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/assets/LayerNames.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/SceneFixture.h"
#include "level/CourseTrack.h"
#include "level/GoalArea.h"
#include "level/KillZone.h"
#include "thumb/ThumbControls.h"
#include "thumb/ThumbCourse.h"
#include "thumb/ThumbPlanner.h"
#include "thumb/ThumbRandom.h"
#include "thumb/ThumbSettings.h"

using engine::Vector3;

namespace {

/// A straight road along +Z from z = 0 to z = length at the given width, in sections split by
/// gaps (start, end) along it; the road falls by drop over each gap.
ThumbCourse Road(float length, float width, const std::vector<std::pair<float, float>>& gaps = {},
                 float drop = 0.0f) {
    std::vector<ThumbCourse::Section> sections(1);
    float y = 0.0f;
    auto add = [&](float z) {
        sections.back().points.emplace_back(0.0f, y, z);
        sections.back().widths.push_back(width);
    };
    float z = 0.0f;
    for (const auto& [lip, land] : gaps) {
        for (; z < lip; z += 2.0f) add(z);
        add(lip);
        sections.emplace_back();
        y -= drop;
        z = land;
    }
    for (; z < length; z += 2.0f) add(z);
    add(length);
    return ThumbCourse(std::move(sections));
}

ThumbControls SkaterControls() {
    ThumbControls c;
    c.gestures = ThumbControls::Gestures::Skater;
    c.turning = true;
    c.steeringTorque = 250.0f;
    c.leanAssist = true;
    c.assistForce = 20.0f;
    c.maxLeanAngle = 6.0f;
    c.leanDragRange = 0.3f;
    c.maxBoardSpeed = 18.0f;
    c.pushAcceleration = 8.0f;
    return c;
}

}  // namespace

TEST(ThumbRandom, ASeedGivesOneSequenceAndItsGaussianHasTheAskedSpread) {
    ThumbRandom a(7), b(7), c(8);
    for (int i = 0; i < 100; ++i) {
        const uint64_t x = a.Next();
        EXPECT_EQ(x, b.Next());
        EXPECT_NE(x, c.Next());
    }
    ThumbRandom r(1);
    double sum = 0.0, sq = 0.0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double u = r.Uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        const double g = r.Gaussian(6.0);
        sum += g;
        sq += g * g;
    }
    EXPECT_NEAR(sum / n, 0.0, 0.15);
    EXPECT_NEAR(std::sqrt(sq / n), 6.0, 0.15);
}

TEST(ThumbControls, TheDragItChoosesGivesTheTurnItWants) {
    const ThumbControls skater = SkaterControls();
    // Nothing inside the dead zone; a steady drag beyond it turns, more the further it goes.
    EXPECT_EQ(skater.TurnRate(25.0f, 12.0f), 0.0f);
    EXPECT_GT(skater.TurnRate(60.0f, 12.0f), 0.0f);
    EXPECT_LT(skater.TurnRate(-60.0f, 12.0f), 0.0f);
    EXPECT_GT(skater.TurnRate(120.0f, 12.0f), skater.TurnRate(60.0f, 12.0f));
    ThumbControls board;
    board.gestures = ThumbControls::Gestures::Board;
    board.maxRotateSpeed = 80.0f;
    board.swipeRotateRange = 0.2f;
    struct Case {
        const ThumbControls* controls;
        float rate, speed;
    };
    for (const Case& k : {Case{&skater, 20.0f, 12.0f}, Case{&skater, -45.0f, 8.0f}, Case{&board, 40.0f, 10.0f},
                          Case{&board, -10.0f, 10.0f}}) {
        const float px = k.controls->DragFor(k.rate, k.speed, 216.0f);
        EXPECT_NEAR(k.controls->TurnRate(px, k.speed), k.rate, 0.5f) << k.rate;
    }
    // Beyond what the screen allows the drag is capped; a board's steer saturates.
    EXPECT_FLOAT_EQ(skater.DragFor(1000.0f, 12.0f, 216.0f), 216.0f);
    EXPECT_FLOAT_EQ(board.TurnRate(board.SteerSaturationPixels() + 50.0f, 10.0f), 80.0f);
    EXPECT_EQ(skater.DragFor(0.0f, 12.0f, 216.0f), 0.0f);
}

TEST(ThumbCourse, DistancesRunOverTheSectionsAndAcrossTheGaps) {
    const ThumbCourse c = Road(100.0f, 8.0f, {{40.0f, 50.0f}}, 0.5f);
    ASSERT_EQ(c.Gaps().size(), 1u);
    const ThumbCourse::Gap g = c.Gaps()[0];
    EXPECT_NEAR(g.lipS, 40.0f, 0.01f);
    EXPECT_NEAR(g.length, 10.0f, 0.01f);
    EXPECT_NEAR(g.landS, 50.0f, 0.01f);
    EXPECT_NEAR(g.drop, 0.5f, 0.01f);
    EXPECT_NEAR(c.Length(), 100.0f, 0.02f);
    EXPECT_TRUE(c.At(30.0f).onRoad);
    EXPECT_FALSE(c.At(45.0f).onRoad);
    EXPECT_NEAR(c.At(45.0f).point.z, 45.0f, 0.01f);
    ASSERT_TRUE(c.NextGap(10.0f));
    EXPECT_FALSE(c.NextGap(60.0f));
    // A point beside the road: where along it, how far to its right, at what height.
    const ThumbCourse::Place p = c.Locate(Vector3(1.5f, 0.3f, 70.0f));
    EXPECT_NEAR(p.frame.s, 70.0f, 0.01f);
    EXPECT_NEAR(p.offset, 1.5f, 0.01f);
    EXPECT_NEAR(p.height, 0.8f, 0.01f);
    // With a hint only the stretch around it is searched (from 15 m behind it to 40 m ahead).
    EXPECT_LE(c.Locate(Vector3(0.0f, 0.0f, 95.0f), 10.0f).frame.s, 52.0f);
}

class ThumbCourseScene : public SceneFixture {
protected:
    void SetUp() override {
        // The project's layer names, as the game sets them.
        const engine::PhysicsSettings& physics = engine::PhysicsSettings::Project();
        for (int i = 0; i < engine::PhysicsSettings::LayerCount; ++i)
            engine::LayerNames::SetName(i, physics.layerNames[static_cast<size_t>(i)]);
    }
};

TEST_F(ThumbCourseScene, ReadsTheRoadTheObstaclesOnItAndTheGoal) {
    engine::GameObject* level = scene.CreateGameObject("Level");
    auto* road = scene.CreateGameObject("Road0", level->transform())->AddComponent<CourseTrack>();
    for (int i = 0; i <= 50; ++i) road->centerLine.emplace_back(0.0f, 0.0f, static_cast<float>(i) * 2.0f);
    road->width = 8.0f;
    auto box = [&](const char* name, Vector3 at, Vector3 size, const char* layer, bool trigger) {
        engine::GameObject* go = scene.CreateGameObject(name, level->transform());
        go->transform()->SetPosition(at);
        go->SetLayer(engine::LayerMask::NameToLayer(layer));
        auto* c = go->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return go;
    };
    box("Pillar", Vector3(-2.0f, 1.0f, 30.0f), Vector3(1.0f, 2.0f, 1.0f), "Obstacle", false);
    box("Strip", Vector3(3.5f, 0.4f, 60.0f), Vector3(1.0f, 0.8f, 6.0f), "Obstacle", true)->AddComponent<KillZone>();
    box("Lava", Vector3(0.0f, -14.0f, 50.0f), Vector3(80.0f, 2.0f, 200.0f), "KillGround", false)->AddComponent<KillZone>();
    box("Tree", Vector3(30.0f, 1.0f, 40.0f), Vector3(1.0f, 2.0f, 1.0f), "Obstacle", false);
    scene.CreateGameObject("Goal", level->transform())->AddComponent<GoalArea>()->transform()->SetPosition(
        Vector3(0.0f, 1.5f, 90.0f));
    const ThumbCourse c = ThumbCourse::Read(*level);
    EXPECT_NEAR(c.Length(), 100.0f, 0.01f);
    EXPECT_NEAR(c.GoalS(), 90.0f, 0.01f);
    // The pillar and the kill strip; not the kill ground under the course nor the far tree.
    ASSERT_EQ(c.Obstacles().size(), 2u);
    const ThumbCourse::Obstacle& pillar = c.Obstacles()[0];
    EXPECT_FALSE(pillar.killZone);
    EXPECT_NEAR(pillar.left, -2.5f, 0.01f);
    EXPECT_NEAR(pillar.right, -1.5f, 0.01f);
    EXPECT_NEAR(pillar.s0, 29.5f, 0.01f);
    const ThumbCourse::Obstacle& strip = c.Obstacles()[1];
    EXPECT_TRUE(strip.killZone);
    EXPECT_NEAR(strip.s1 - strip.s0, 6.0f, 0.01f);
}

TEST(ThumbPlanner, TheLineKeepsToTheFreePartOfTheRoad) {
    ThumbCourse c = Road(200.0f, 9.0f);
    c.AddObstacle({50.0f, 51.0f, -3.0f, -2.0f, false});   // a pillar on the left
    c.AddObstacle({100.0f, 101.0f, 2.0f, 3.0f, false});   // one on the right
    c.AddObstacle({150.0f, 160.0f, 3.5f, 5.0f, true});    // a strip reaching in from the right edge
    const ThumbSettings settings;
    const ThumbPlanner planner(c, settings, SkaterControls());
    EXPECT_FLOAT_EQ(planner.LineOffset(20.0f), 0.0f);     // the middle, far from all
    EXPECT_GT(planner.LineOffset(50.5f), -2.0f + settings.clearance - 0.01f);  // right of the left pillar
    EXPECT_LT(planner.LineOffset(100.5f), 2.0f - settings.clearance + 0.01f);  // left of the right one
    EXPECT_LT(planner.LineOffset(155.0f), 0.0f);          // away from the strip, still on the road
    EXPECT_GT(planner.LineOffset(155.0f), -4.5f + settings.edgeMargin - 0.01f);
    // The hold fades with the distance from the obstacle.
    EXPECT_GT(planner.LineOffset(50.5f), planner.LineOffset(44.0f));
}

TEST(ThumbPlanner, ItSteersBackToTheLineAndTimesAGap) {
    const ThumbCourse c = Road(200.0f, 9.0f, {{120.0f, 130.0f}}, 0.3f);
    const ThumbSettings settings;
    const ThumbPlanner planner(c, settings, SkaterControls());
    ThumbPlanner::Judged j;
    j.time = 5.2;
    j.seenAt = 5.0;
    j.velocity = Vector3(0.0f, 0.0f, 12.0f);
    // Left of the line, running straight: it turns right; right of it: left.
    j.position = Vector3(-2.0f, 0.0f, 40.0f);
    const ThumbPlanner::Intent left = planner.Decide(j);
    EXPECT_GT(left.turnRate, 0.0f);
    EXPECT_LT(left.lipAhead, 0.0f);  // the gap is more than 3 s away
    j.position = Vector3(2.0f, 0.0f, 40.0f);
    EXPECT_LT(planner.Decide(j).turnRate, 0.0f);
    // On the line and slow on a straight: it pushes.
    j.position = Vector3(0.0f, 0.0f, 40.0f);
    j.velocity = Vector3(0.0f, 0.0f, 5.0f);
    EXPECT_TRUE(planner.Decide(j).push);
    // A gap within 3 s: how far the lip is, and short of its speed it pushes.
    j.position = Vector3(0.0f, 0.0f, 100.0f);
    j.velocity = Vector3(0.0f, 0.0f, 8.0f);
    const ThumbPlanner::Intent gap = planner.Decide(j);
    EXPECT_NEAR(gap.lipAhead, 20.0f, 0.1f);
    EXPECT_TRUE(gap.push);
    // A longer gap needs more speed; a stronger jump less.
    ThumbCourse::Gap g{120.0f, 130.0f, 10.0f, 0.3f, 6.0f};
    const float base = planner.SpeedToClear(g);
    g.length = 14.0f;
    EXPECT_GT(planner.SpeedToClear(g), base);
    ThumbControls strong = SkaterControls();
    strong.jumpSpeed = 8.0f;
    EXPECT_LT(ThumbPlanner(c, settings, strong).SpeedToClear(ThumbCourse::Gap{120.0f, 130.0f, 10.0f, 0.3f, 6.0f}),
              base);
}

TEST(ThumbSettings, SetsAFieldByNameAndRefusesWhatIsNot) {
    ThumbSettings s;
    std::string error;
    EXPECT_TRUE(s.Set("reactionSeconds", "0.25", &error)) << error;
    EXPECT_FLOAT_EQ(s.reactionSeconds, 0.25f);
    EXPECT_FALSE(s.Set("reactionSecs", "0.25", &error));
    EXPECT_NE(error.find("reactionSecs"), std::string::npos);
    EXPECT_FALSE(s.Set("holdSeconds", "fast", &error));
    EXPECT_FALSE(s.Set("holdSeconds", "", &error));
    EXPECT_FALSE(s.Set("holdSeconds", "nan", &error));
    EXPECT_FLOAT_EQ(s.holdSeconds, 0.4f);
}
