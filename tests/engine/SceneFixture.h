#pragma once
// A headless test world: one scene and a frame driver that runs the phases in the
// frame loop's order with a fixed frame time. Tests of anything that lives in a
// scene derive from it.
//
//   class RigidbodyTests : public SceneFixture {};
//   TEST_F(RigidbodyTests, Falls) { auto* go = scene.CreateGameObject("Box"); ... Frames(50); }
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/Scene.h"

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() { scene.MakeActive(); }

    /// One whole frame of realSeconds wall time: fixed steps as the accumulated scaled time
    /// allows, Update (routines, delayed calls), LateUpdate, OnGUI, end-of-frame destruction.
    void Frame(float realSeconds = 0.02f) {
        engine::TimeControl::BeginFrame(realSeconds);
        // The fixed clock catches up with the scaled clock; the small slack absorbs the
        // rounding of the two float sums so that 50 Hz frames give exactly one step each.
        while (engine::Time::FixedTime() + engine::Time::FixedDeltaTime() <= engine::Time::TimeSinceStart() + 1e-5f)
            scene.FixedStep();
        scene.Update();
        scene.LateUpdate();
        scene.OnGUI();
        scene.EndFrame();
        engine::TimeControl::EndFrame();
    }
    void Frames(int count, float realSeconds = 0.02f) {
        for (int i = 0; i < count; ++i) Frame(realSeconds);
    }

private:
    // Declared before the scene: the clocks start from zero before anything is built.
    struct ClockReset {
        ClockReset() { engine::TimeControl::Reset(); }
    } _clockReset;

protected:
    engine::Scene scene{"Test"};
};
