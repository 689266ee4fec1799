/*
 * Steps a real frame loop and checks how far shakes move the camera, how many are running and
 * where the camera ends up. The tests start shakes on a camera resting at base, and most of them
 * advance game time with RunUntil, which also reports the largest offset it saw. Time and the
 * random generator are shared by the whole process, so SetUp resets both before the scene is
 * built.
 */
#include "common/CameraShaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/FrameLoop.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Vector3;

class CameraShakerTests : public ::testing::Test {
protected:
    static constexpr float Frame = 1.0f / 60.0f;

    void SetUp() override {
        engine::TimeControl::Reset();
        // A fixed seed gives the same offsets on each run, which keeps the lower bounds on the
        // measured offset from failing by chance.
        engine::Random::InitState(7);
        scene = std::make_unique<engine::Scene>("Shake");
        scene->MakeActive();
        camera = scene->CreateGameObject("Camera");
        camera->transform()->SetLocalPosition(base);
        shaker = camera->AddComponent<CameraShaker>();
    }
    void TearDown() override {
        scene.reset();
        engine::TimeControl::Reset();
    }
    /// Runs frames until game time reaches t; returns the largest offset from base seen.
    float RunUntil(float t) {
        float largest = 0.0f;
        // The small margin absorbs rounding in the summed frame times; without it a sum just short
        // of t would cost one frame too many.
        while (engine::Time::TimeSinceStart() < t - 1e-4f) {
            loop.Step(Frame);
            largest = std::max(largest, Vector3::Distance(camera->transform()->LocalPosition(), base));
        }
        return largest;
    }

    const Vector3 base{1.0f, 2.0f, -3.0f};
    std::unique_ptr<engine::Scene> scene;
    engine::FrameLoop loop;
    engine::GameObject* camera = nullptr;
    CameraShaker* shaker = nullptr;
};

TEST_F(CameraShakerTests, OverlappingShakesAddUpAndRestoreTheFirstBase) {
    loop.Step(Frame);
    // The magnitudes add up to 0.2 + 0.3 = 0.5, but each shake keeps its own end: the first after
    // 0.5 s, the second after 1.0 s. The times checked below, 0.45, 0.55, 0.95 and 1.1 s, lie on
    // either side of these ends.
    shaker->Shake(0.5f, 0.2f);
    shaker->Shake(1.0f, 0.3f);
    EXPECT_EQ(shaker->ActiveShakeCount(), 2);
    EXPECT_FLOAT_EQ(shaker->AccumulatedMagnitude(), 0.5f);

    const float start = engine::Time::TimeSinceStart();
    const float bothRunning = RunUntil(start + 0.45f);
    EXPECT_LE(bothRunning, 0.5f + 1e-5f);
    EXPECT_GT(bothRunning, 0.3f);  // the radius is the sum, not the larger one

    RunUntil(start + 0.55f);
    EXPECT_EQ(shaker->ActiveShakeCount(), 1);
    EXPECT_NEAR(shaker->AccumulatedMagnitude(), 0.3f, 1e-6f);
    const float secondOnly = RunUntil(start + 0.95f);
    EXPECT_LE(secondOnly, 0.3f + 1e-5f);
    EXPECT_GT(secondOnly, 0.0f);

    RunUntil(start + 1.1f);
    EXPECT_EQ(shaker->ActiveShakeCount(), 0);
    // Adding an offset and later subtracting it could leave a rounding error, which this exact
    // comparison would catch.
    EXPECT_EQ(camera->transform()->LocalPosition().x, base.x);  // exactly, not nearly
    EXPECT_EQ(camera->transform()->LocalPosition().y, base.y);
    EXPECT_EQ(camera->transform()->LocalPosition().z, base.z);
}

TEST_F(CameraShakerTests, ZeroMagnitudeShakeHoldsTheRestoreUntilItsEnd) {
    loop.Step(Frame);
    const float start = engine::Time::TimeSinceStart();
    // At 0.3 s the 0.2 s shake is over and only the one with magnitude 0 still runs, until 0.6 s.
    shaker->Shake(0.2f, 0.4f);
    shaker->Shake(0.6f, 0.0f);
    RunUntil(start + 0.3f);
    EXPECT_EQ(shaker->ActiveShakeCount(), 1);
    // Still "shaking" with radius 0: the position is pinned to the base every frame.
    camera->transform()->SetLocalPosition({9.0f, 9.0f, 9.0f});
    loop.Step(Frame);
    EXPECT_EQ(camera->transform()->LocalPosition(), base);
    RunUntil(start + 0.7f);
    EXPECT_EQ(shaker->ActiveShakeCount(), 0);
}

TEST_F(CameraShakerTests, MovesMadeDuringAShakeAreLostAtTheRestore) {
    loop.Step(Frame);
    const float start = engine::Time::TimeSinceStart();
    shaker->Shake(0.3f, 0.1f);
    loop.Step(Frame);
    camera->transform()->SetLocalPosition({5.0f, 0.0f, 0.0f});
    loop.Step(Frame);
    // The point (5, 0, 0) lies about 5.4 from base, so being within 0.1 one frame later shows that
    // offsets are applied to the stored base and not to the camera's current position.
    EXPECT_LE(Vector3::Distance(camera->transform()->LocalPosition(), base), 0.1f + 1e-5f);
    RunUntil(start + 0.4f);
    EXPECT_EQ(camera->transform()->LocalPosition(), base);
}

// With no shake ever started there is no base to hold, so a position set by other code must
// survive.
TEST_F(CameraShakerTests, IdleShakerLeavesThePositionAlone) {
    camera->transform()->SetLocalPosition({4.0f, 5.0f, 6.0f});
    RunUntil(0.2f);
    EXPECT_EQ(camera->transform()->LocalPosition(), Vector3(4.0f, 5.0f, 6.0f));
}

TEST_F(CameraShakerTests, DeactivationEndsRunningShakes) {
    loop.Step(Frame);
    shaker->Shake(5.0f, 0.5f);
    loop.Step(Frame);
    camera->SetActive(false);
    // Both the count and the position are checked without another frame, so switching the object
    // off has to do the cleanup at once.
    EXPECT_EQ(shaker->ActiveShakeCount(), 0);
    EXPECT_EQ(camera->transform()->LocalPosition(), base);
    camera->SetActive(true);
    // The 5 s shake would still have time left here; staying at base shows that it does not resume
    // with the object.
    RunUntil(engine::Time::TimeSinceStart() + 0.2f);
    EXPECT_EQ(camera->transform()->LocalPosition(), base);
    // While inactive a shake cannot time out, so it is not started at all.
    camera->SetActive(false);
    shaker->Shake(0.1f, 0.5f);
    EXPECT_EQ(shaker->ActiveShakeCount(), 0);
}

}  // namespace
