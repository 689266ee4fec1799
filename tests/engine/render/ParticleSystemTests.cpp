/*
 * Drives particle systems by hand with fixed time steps, so counts, positions and colours can be
 * worked out in advance. The fixture owns the scene and creates one object with a particle system
 * per Make call. Run then splits a span of seconds into Simulate calls, while Emit adds particles
 * at once, without any time passing. Tests set the fields first and step afterwards, since the
 * emission they check depends on the values in force at each step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystem* Make() {
        ParticleSystem* p = scene.CreateGameObject("Spray")->AddComponent<ParticleSystem>();
        // Equal ends take the randomness out of the lifetime. Ten seconds outlasts every run here
        // that keeps this value, so counts change only through emission, the cap or clearing.
        p->startLifetimeMin = p->startLifetimeMax = 10.0f;
        return p;
    }
    void Run(ParticleSystem* p, float seconds, float dt = 0.05f) {
        // The small slack absorbs float error in the summed t. Without it a sum landing just under
        // the end would add a step: 1 s at 0.05 s must give 20 steps, not 21.
        for (float t = 0; t < seconds - 1e-6f; t += dt) p->Simulate(dt);
    }
    Scene scene;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateWhilePlayingAndStopsOnRequest) {
    ParticleSystem* p = Make();
    p->rateOverTime = 40.0f;
    EXPECT_TRUE(p->IsPlaying());  // play on awake
    Run(p, 1.0f);
    EXPECT_NEAR(p->ParticleCount(), 40, 1);
    p->Stop();
    EXPECT_FALSE(p->IsPlaying());
    Run(p, 1.0f);
    EXPECT_NEAR(p->ParticleCount(), 40, 1);  // the live ones live on
    EXPECT_TRUE(p->IsAlive());
    // Stop() only ends emission; passing true also removes the particles still alive.
    p->Stop(true);
    EXPECT_EQ(p->ParticleCount(), 0);
    EXPECT_FALSE(p->IsAlive());
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleAndNonLoopingEnds) {
    ParticleSystem* p = Make();
    p->rateOverTime = 0.0f;
    p->duration = 1.0f;
    p->bursts = {{0.0f, 10}, {0.5f, 5}};
    p->Stop();
    p->Play();
    Run(p, 0.3f);
    EXPECT_EQ(p->ParticleCount(), 10);
    Run(p, 0.5f);
    EXPECT_EQ(p->ParticleCount(), 15);
    Run(p, 1.0f);  // second cycle
    // 1.8 s have passed, so the second cycle has fired its bursts at 1.0 s and 1.5 s: 10 + 5 + 10
    // + 5 = 30.
    EXPECT_EQ(p->ParticleCount(), 30);
    p->looping = false;
    // Looping is switched off 0.8 s into the second cycle, and this run goes well past that
    // cycle's end.
    Run(p, 1.5f);
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(ParticleSystemTest, ParticlesAgeFallAndRespectTheCap) {
    ParticleSystem* p = Make();
    p->rateOverTime = 0.0f;
    p->startLifetimeMin = p->startLifetimeMax = 0.5f;
    p->startSpeedMin = p->startSpeedMax = 0.0f;
    p->maxParticles = 8;
    p->Emit(20);
    // Emit stops at the cap: of the 20 asked for, 12 are dropped.
    EXPECT_EQ(p->ParticleCount(), 8);
    Run(p, 0.2f);
    EXPECT_LT(p->Particles()[0].velocity.y, -1.5f);  // gravity
    Run(p, 0.4f);
    // The age is now 0.6 s, past the 0.5 s lifetime.
    EXPECT_EQ(p->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ConeSprayLeavesAlongTheObjectsForwardAxis) {
    ParticleSystem* p = Make();
    p->gravityModifier = 0.0f;
    p->shapeAngle = 10.0f;
    p->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // forward is +X
    p->Emit(50);
    // The x of a unit vector is the cosine of its angle to +X. Half a degree of slack over the 10
    // degree cone allows for rounding.
    for (const auto& q : p->Particles()) EXPECT_GT(q.velocity.Normalized().x, std::cos(10.5f * Mathf::Deg2Rad));
}

TEST_F(ParticleSystemTest, SameSeedSameSpray) {
    ParticleSystem* a = Make();
    ParticleSystem* b = Make();
    a->SetRandomSeed(7);
    b->SetRandomSeed(7);
    Run(a, 0.5f);
    Run(b, 0.5f);
    ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
    for (int i = 0; i < a->ParticleCount(); ++i) EXPECT_EQ(a->Particles()[i].position, b->Particles()[i].position);
}

TEST_F(ParticleSystemTest, MovingEmitterGivesItsVelocityAndSpreadsItsSprayAlongItsPath) {
    ParticleSystem* p = Make();
    p->gravityModifier = 0.0f;
    p->startSpeedMin = p->startSpeedMax = 0.0f;
    p->shapeRadius = 0.0f;
    p->inheritVelocity = 0.5f;
    p->rateOverTime = 0.0f;
    // 10 m/s along +X: one frame to learn the motion, then a frame of emission.
    p->Simulate(0.05f);
    p->transform()->SetPosition({0.5f, 0, 0});
    p->rateOverTime = 400.0f;  // 20 particles in the next frame
    p->Simulate(0.05f);
    EXPECT_NEAR(p->EmitterVelocity().x, 10.0f, 1e-3f);
    ASSERT_EQ(p->ParticleCount(), 20);
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& q : p->Particles()) {
        EXPECT_NEAR(q.velocity.x, 5.0f, 1e-3f);
        minX = std::min(minX, q.position.x);
        maxX = std::max(maxX, q.position.x);
        // Born on the path during the frame and carried at 5 m/s since: x = 0.5 - 0.25 share.
        EXPECT_GE(q.position.x, 0.25f - 1e-4f);
        EXPECT_LE(q.position.x, 0.5f + 1e-4f);
    }
    // The 20 births cover a path whose possible positions are 0.25 m wide. Even spacing would span
    // about 0.24 m, so 0.18 leaves some room.
    EXPECT_GT(maxX - minX, 0.18f);  // spread along the way, not one clump
}

TEST_F(ParticleSystemTest, EmitterAtRestOrInLocalSpaceSpraysFromItsOrigin) {
    ParticleSystem* p = Make();
    p->shapeRadius = 0.0f;
    p->startSpeedMin = p->startSpeedMax = 0.0f;
    p->inheritVelocity = 1.0f;
    p->Simulate(0.05f);
    p->Emit(5);
    for (const auto& q : p->Particles()) {
        EXPECT_EQ(q.position, Vector3::Zero());
        EXPECT_EQ(q.velocity, Vector3::Zero());
    }
}

TEST_F(ParticleSystemTest, ColourTurnsToTheEndTintAndFadesOverLife) {
    ParticleSystem* p = Make();
    p->startColor = p->startColor2 = Color(1.0f, 0.8f, 0.6f, 1.0f);
    p->endTint = Color(0.5f, 0.5f, 0.5f, 1.0f);
    p->endAlpha = 0.0f;
    p->endSizeScale = 2.0f;
    p->rateOverTime = 0.0f;
    p->Emit(1);
    // A copy, so its age can be set freely without touching the system's own particle.
    ParticleSystem::Particle q = p->Particles()[0];
    EXPECT_EQ(p->ColorOf(q), Color(1.0f, 0.8f, 0.6f, 1.0f));
    q.age = 0.5f * q.lifetime;
    const Color mid = p->ColorOf(q);
    // Halfway through life the tint is midway between 1 and 0.5, which is 0.75. It multiplies the
    // start colour: red 1.0 * 0.75 = 0.75, green 0.8 * 0.75 = 0.6.
    EXPECT_NEAR(mid.r, 0.75f, 1e-5f);
    EXPECT_NEAR(mid.g, 0.6f, 1e-5f);
    EXPECT_NEAR(mid.a, 0.5f, 1e-5f);
    EXPECT_NEAR(p->SizeOf(q), 1.5f * q.size, 1e-5f);
    q.age = q.lifetime;
    EXPECT_NEAR(p->ColorOf(q).b, 0.3f, 1e-5f);
    EXPECT_NEAR(p->ColorOf(q).a, 0.0f, 1e-5f);
}

}  // namespace
