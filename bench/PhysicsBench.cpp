// Physics costs on these machines:
//   BM_ChainOnSlope            16 capsules and 15 character joints resting on a 20 degree
//                              slope, kept awake, one 0.02 s step through the scene
//                              (FixedUpdates, the step, reports)
//   BM_ChainOnSlopeBareBullet  the same scene built directly on Bullet, stepped alone:
//                              the reference our world is measured against
//   BM_ChainOursOverBareBullet both scenes stepped alternately in one run; counters give
//                              microseconds per step of each and their ratio
//   BM_ChainAtBulletPasses     the same pair at Bullet's default 10 solver passes (ours:
//                              contacts and joints): microseconds per step of each, their
//                              ratio, and how far each chain's last link creeps (mm per
//                              simulated minute)
//   BM_ChainsSideBySide/n      n such chains on one slope (cost should grow linearly)
//   BM_RaycastCourse           one 2 m ray against a course of 500 static boxes
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSampleScenes.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

using namespace engine;

namespace {

constexpr float kSlope = 20.0f;
constexpr float kDt = 0.02f;
constexpr int kSettleSteps = 150;

/// Lifts the chain off the slope and sets it moving, as the stability test does.
void Disturb(const CapsuleChain& chain) {
    const Vector3 n = PhysicsSampleScenes::SlopeRotation(kSlope) * Vector3::Up();
    for (size_t i = 0; i < chain.bodies.size(); ++i) {
        Rigidbody* rb = chain.bodies[i];
        const float sign = i % 2 ? 1.0f : -1.0f;
        rb->transform()->SetPosition(rb->transform()->Position() + n * 0.3f);
        rb->SetAngularVelocity({0, 2.0f * sign, static_cast<float>(i % 3)});
        rb->SetVelocity({0.3f * sign, 0, 0.5f});
    }
}

/// Our scene: ground and `chains` chains side by side, stepping automatically.
struct OurScene {
    std::unique_ptr<Scene> scene;
    std::vector<CapsuleChain> chains;
    explicit OurScene(int chainCount) {
        TimeControl::Reset();
        Physics::ResetToProjectSettings();
        Physics::SetAutoSimulation(true);
        scene = std::make_unique<Scene>("PhysicsBench");
        scene->MakeActive();
        PhysicsSampleScenes::CreateGround(*scene, kSlope, 0.9f, {20.0f * static_cast<float>(chainCount), 1, 40});
        CapsuleChainOptions o;
        o.keepAwake = true;
        for (int c = 0; c < chainCount; ++c) {
            const float side = (static_cast<float>(c) - 0.5f * static_cast<float>(chainCount - 1)) * 1.0f;
            chains.push_back(PhysicsSampleScenes::CreateChainOnSlope(*scene, kSlope, side, 1.0f, o));
            Disturb(chains.back());
        }
        for (int i = 0; i < kSettleSteps; ++i) scene->FixedStep();
    }
    void Step() { scene->FixedStep(); }
};

/// The same scene written directly against Bullet, as a Bullet user would: default
/// configuration, motion states, the solver settings of the project.
struct BareBulletScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    explicit BareBulletScene(int passes = PhysicsSettings::Project().solverIterations) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = passes;
        world.getSolverInfo().m_splitImpulse = 1;
        world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
        const btQuaternion slope(btVector3(1, 0, 0), kSlope * SIMD_RADS_PER_DEG);
        const btVector3 normal = quatRotate(slope, btVector3(0, 1, 0));
        const btVector3 down = quatRotate(slope, btVector3(0, 0, 1));

        // Ground: 20 x 1 x 40 m, its top through the origin.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(10, 0.5f, 20)));
        AddBody(0.0f, shapes.back().get(), btTransform(slope, -normal * 0.5f), 0.9f, 0.0f);

        // 16 capsules r = 0.05 m, 0.3 m long, 1 kg, lying down the fall line.
        const float r = 0.05f, length = 0.3f;
        shapes.push_back(std::make_unique<btCapsuleShapeZ>(r, length - 2 * r));
        btCollisionShape* capsule = shapes.back().get();
        const btVector3 start = normal * (r + 0.3f) + down * 1.0f;
        btRigidBody* previous = nullptr;
        for (int i = 0; i < 16; ++i) {
            btRigidBody* b = AddBody(1.0f, capsule, btTransform(slope, start + down * (length * (i + 0.5f))), 0.9f, 0.05f);
            b->setActivationState(DISABLE_DEACTIVATION);
            const float sign = i % 2 ? 1.0f : -1.0f;
            b->setAngularVelocity(btVector3(0, 2.0f * sign, static_cast<float>(i % 3)));
            b->setLinearVelocity(btVector3(0.3f * sign, 0, 0.5f));
            if (previous) {
                // Twist about the capsule axis (local z), swing axis local y.
                btMatrix3x3 axes;
                axes.setValue(0, 0, 1, 0, 1, 0, -1, 0, 0);  // x' = z, y' = y, z' = -x
                const btTransform inOwn(axes, btVector3(0, 0, -0.5f * length));
                const btTransform inPrev(axes, btVector3(0, 0, 0.5f * length));
                auto cone = std::make_unique<btConeTwistConstraint>(*previous, *b, inPrev, inOwn);
                cone->setLimit(30 * SIMD_RADS_PER_DEG, 30 * SIMD_RADS_PER_DEG, 20 * SIMD_RADS_PER_DEG);
                world.addConstraint(cone.get(), true);
                joints.push_back(std::move(cone));
            }
            previous = b;
        }
        for (int i = 0; i < kSettleSteps; ++i) Step();
    }
    ~BareBulletScene() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    btRigidBody* AddBody(float mass, btCollisionShape* shape, const btTransform& pose, float friction, float rolling) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        states.push_back(std::make_unique<btDefaultMotionState>(pose));
        btRigidBody::btRigidBodyConstructionInfo info(mass, states.back().get(), shape, inertia);
        info.m_friction = friction;
        info.m_rollingFriction = rolling;
        info.m_spinningFriction = rolling;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    void Step() { world.stepSimulation(kDt, 1, kDt); }
    btVector3 LastLink() const { return bodies.back()->getWorldTransform().getOrigin(); }
};

/// The project's settings with other solver passes while it lives (joints as contacts).
class ScopedPasses {
public:
    explicit ScopedPasses(int passes) : _saved(PhysicsSettings::Project()) {
        PhysicsSettings s = _saved;
        s.solverIterations = passes;
        s.jointSolverIterations = passes;
        PhysicsSettings::SetProject(s);
    }
    ~ScopedPasses() { PhysicsSettings::SetProject(_saved); }
    ScopedPasses(const ScopedPasses&) = delete;
    ScopedPasses& operator=(const ScopedPasses&) = delete;

private:
    PhysicsSettings _saved;
};

void BM_ChainOnSlope(benchmark::State& state) {
    OurScene s(1);
    for (auto _ : state) s.Step();
}
BENCHMARK(BM_ChainOnSlope)->Unit(benchmark::kMicrosecond);

void BM_ChainOnSlopeBareBullet(benchmark::State& state) {
    BareBulletScene s;
    for (auto _ : state) s.Step();
}
BENCHMARK(BM_ChainOnSlopeBareBullet)->Unit(benchmark::kMicrosecond);

void BM_ChainOursOverBareBullet(benchmark::State& state) {
    OurScene ours(1);
    BareBulletScene bare;
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0.0, bareSeconds = 0.0;
    for (auto _ : state) {
        // Alternate, so that both see the same machine state.
        const auto t0 = Clock::now();
        ours.Step();
        const auto t1 = Clock::now();
        bare.Step();
        const auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = oursSeconds / n * 1e6;
    state.counters["bare_us"] = bareSeconds / n * 1e6;
    state.counters["ratio"] = bareSeconds > 0 ? oursSeconds / bareSeconds : 0.0;
}
BENCHMARK(BM_ChainOursOverBareBullet)->Unit(benchmark::kMicrosecond);

void BM_ChainAtBulletPasses(benchmark::State& state) {
    constexpr int kBulletDefaultPasses = 10;
    ScopedPasses passes(kBulletDefaultPasses);
    OurScene ours(1);
    BareBulletScene bare(kBulletDefaultPasses);
    Rigidbody* ourLast = ours.chains.front().bodies.back();
    const Vector3 ourStart = ourLast->Position();
    const btVector3 bareStart = bare.LastLink();
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0.0, bareSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours.Step();
        const auto t1 = Clock::now();
        bare.Step();
        const auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    const double minutes = n * kDt / 60.0;
    state.counters["ours_us"] = oursSeconds / n * 1e6;
    state.counters["bare_us"] = bareSeconds / n * 1e6;
    state.counters["ratio"] = bareSeconds > 0 ? oursSeconds / bareSeconds : 0.0;
    state.counters["ours_creep_mm_min"] = Vector3::Distance(ourLast->Position(), ourStart) * 1000.0 / minutes;
    state.counters["bare_creep_mm_min"] = (bare.LastLink() - bareStart).length() * 1000.0 / minutes;
}
// At least a simulated minute, so that the creep figures mean something.
BENCHMARK(BM_ChainAtBulletPasses)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_ChainsSideBySide(benchmark::State& state) {
    const int chains = static_cast<int>(state.range(0));
    OurScene s(chains);
    for (auto _ : state) s.Step();
    state.SetItemsProcessed(state.iterations() * chains);  // items: chain steps
}
BENCHMARK(BM_ChainsSideBySide)->Arg(1)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_RaycastCourse(benchmark::State& state) {
    TimeControl::Reset();
    Physics::ResetToProjectSettings();
    Scene scene("RaycastBench");
    scene.MakeActive();
    PhysicsSampleScenes::CreateBoxCourse(scene, 500, 7);
    for (int i = 0; i < 100; ++i) Physics::Simulate(kDt);  // built, placed, broadphase settled
    // 2 m rays at knee height through the course, in fixed random directions.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-10, 10), z(0, 200), a(0, 2 * Mathf::PI);
    std::vector<std::pair<Vector3, Vector3>> rays(1024);
    for (auto& r : rays) r = {{x(rng), 0.5f, z(rng)}, {std::cos(a(rng)), 0, std::sin(a(rng))}};
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const auto& r = rays[i++ & 1023];
        hits += Physics::Raycast(r.first, r.second, hit, 2.0f);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastCourse)->Unit(benchmark::kNanosecond);

}  // namespace
