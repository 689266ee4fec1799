#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class TrailRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        TimeControl::Reset();
        trail = scene.CreateGameObject("Board")->AddComponent<TrailRenderer>();
        trail->time = 1.0f;
        trail->minVertexDistance = 0.5f;
        trail->widthMultiplier = 0.4f;
    }
    // Frames of dt seconds moving the object by step each frame.
    void Ride(int frames, Vector3 step, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) {
            trail->transform()->Translate(step);
            TimeControl::BeginFrame(dt);
            scene.StepFrameNoPhysics();
            TimeControl::EndFrame();
        }
    }
    Scene scene;
    TrailRenderer* trail = nullptr;
};

TEST_F(TrailRendererTest, DropsPointsByDistanceAndForgetsThemAfterItsTime) {
    Ride(10, {0, 0, 0.25f});  // 2.5 m in 1 s: a point every other frame
    EXPECT_EQ(trail->Points().size(), 5u);
    Ride(12, {0, 0, 0});  // standing still: the old points expire
    EXPECT_LE(trail->Points().size(), 1u);
    trail->Clear();
    EXPECT_TRUE(trail->Points().empty());
}

TEST_F(TrailRendererTest, RibbonWidthAndAlphaFollowCurveAndGradient) {
    trail->colorGradient = Gradient({{Color::Red(), 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    Ride(10, {0, 0, 0.5f});
    std::vector<ColorVertex> v;
    trail->BuildRibbon({10, 0, 0}, Time::TimeSinceStart(), v);
    ASSERT_GE(v.size(), 6u);
    ASSERT_EQ(v.size() % 6, 0u);
    // The head (first pair) is as wide as the multiplier and opaque; the tail fades.
    EXPECT_NEAR((v[0].position - v[1].position).Magnitude(), 0.4f, 1e-4f);
    EXPECT_NEAR(v[0].color.a, 1.0f, 1e-4f);
    EXPECT_EQ(v[0].color.r, 1.0f);
    EXPECT_LT(v[v.size() - 1].color.a, 0.3f);
    // Seen from +X the ribbon spreads vertically (it faces the camera).
    EXPECT_NEAR(std::fabs((v[0].position - v[1].position).y), 0.4f, 1e-4f);
    trail->widthMultiplier = 1.0f;
    std::vector<ColorVertex> wide;
    trail->BuildRibbon({10, 0, 0}, Time::TimeSinceStart(), wide);
    EXPECT_NEAR((wide[0].position - wide[1].position).Magnitude(), 1.0f, 1e-4f);
}

TEST_F(TrailRendererTest, NotEmittingStopsNewPointsAndReenablingStartsClean) {
    Ride(4, {0, 0, 1});
    const size_t n = trail->Points().size();
    trail->emitting = false;
    Ride(2, {0, 0, 1});
    EXPECT_LE(trail->Points().size(), n);
    trail->emitting = true;
    trail->SetEnabled(false);
    trail->SetEnabled(true);
    EXPECT_TRUE(trail->Points().empty());
}

TEST_F(TrailRendererTest, FlatRibbonLiesAcrossTheObjectsUpWhereverTheCameraIs) {
    trail->alignment = TrailAlignment::Flat;
    Ride(10, {0, 0, 0.5f});
    for (const Vector3 camera : {Vector3{10, 0, 0}, Vector3{0, 10, 0}, Vector3{3, 2, -5}}) {
        std::vector<ColorVertex> v;
        trail->BuildRibbon(camera, Time::TimeSinceStart(), v);
        ASSERT_GE(v.size(), 6u);
        // Moving along +Z with up +Y: the ribbon spreads along X on the object's plane.
        EXPECT_NEAR(v[0].position.y, v[1].position.y, 1e-5f);
        EXPECT_NEAR(std::fabs(v[0].position.x - v[1].position.x), 0.4f, 1e-4f);
    }
    // Each point keeps the up it was dropped with: a tilted object tilts only the new part.
    trail->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
    Ride(2, {0, 0, 0.5f});
    std::vector<ColorVertex> v;
    trail->BuildRibbon({10, 0, 0}, Time::TimeSinceStart(), v);
    EXPECT_NEAR(std::fabs(v[0].position.y - v[1].position.y), 0.4f, 1e-4f);
    EXPECT_NEAR(v[v.size() - 1].position.y, v[v.size() - 2].position.y, 1e-4f);
}

}  // namespace
