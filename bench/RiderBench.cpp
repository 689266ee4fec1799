// The rider's cost on these machines, one 0.02 s physics step of a scene with flat ground
// and one standing "CharacterWobblejack" (stabiliser, parts, sensors, hit cubes, board
// connector, the stand pose applied every step as the skater controller does):
//   BM_RiderStep          the whole step: the game's fixed updates, contact and trigger
//                         handlers, frame updates, and the physics step
//   BM_RiderGameShare     the same, timed in two parts in one run: counters give the
//                         microseconds of the game's components and of the physics step
//                         alone, and the share the components add to the step
//   BM_RiderBodiesOnly    the same bodies, colliders and joints with every game component
//                         taken off (the body then lies limp on the ground), kept awake
//   BM_LimpRiderStep      the bodies-only rider with sleeping as shipped: a step averaged
//                         over its first 20 s lying limp; counters as BM_DeadRiderStep
//   BM_DeadRiderStep      the rider killed (its joints go, the parts fly apart) and left to
//                         lie, with the game's components and sleeping as shipped: a step
//                         averaged over the 10 s after the death; counters give the share of
//                         bodies asleep at the end and the seconds until all of them slept
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "../tests/ragdoll/RiderPoser.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "common/PlaySession.h"
#include "ragdoll/BoardCollisionReporter.h"
#include "ragdoll/CollisionHitCubeDeathDetector.h"
#include "ragdoll/CollisionHitCubeTimeDeathDetector.h"
#include "ragdoll/GroundContactSensor.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPart.h"
#include "ragdoll/RagdollSphereContainer.h"
#include "ragdoll/RagdollStabilizer.h"
#include "ragdoll/WobblejackBoardConnector.h"
#include "ragdoll/WobblejackSettings.h"

namespace {

constexpr float kDt = 0.02f;

/// Applies the stand pose before the stabiliser runs, as the skater controller would.
class StandPose : public engine::Behaviour {
public:
    std::unique_ptr<testsupport::RiderPoser> poser;
    const RagdollPoseData::Pose* pose = nullptr;
    int ExecutionOrder() const override { return -100; }
    void FixedUpdate() override { poser->Apply(pose); }
};

/// Ground and one standing rider, stepped by hand so that the game's part and the
/// physics step can be timed apart.
class RiderScene {
public:
    explicit RiderScene(bool gameComponents, bool keepAwake = true) : _session(PlaySession::Options()) {
        scene = std::make_unique<engine::Scene>("RiderBench");
        scene->MakeActive();
        engine::GameObject* ground = scene->CreateGameObject("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
        rider = engine::Instantiate(*engine::Resources::LoadTemplate("CharacterWobblejack"), engine::Vector3{},
                                    engine::Quaternion::Identity());
        auto settings = engine::Resources::Load<WobblejackSettings>("WobblejackSettings");
        auto* pose = rider->AddComponent<StandPose>();
        pose->poser = std::make_unique<testsupport::RiderPoser>(*rider);
        pose->pose = settings->poseData->FindPose(settings->standPoseName);
        rider->transform()->FindDeep("Board")->gameObject()->AddComponent<BoardCollisionReporter>()->OnCollision.Add(
            [this](const RagdollPart::CollisionInfo& i) { boardImpulse += i.impulse; });
        for (int i = 0; i < 100; ++i) Step();  // settled, armed
        if (!gameComponents) StripGame();
        if (keepAwake)
            for (auto* rb : rider->GetComponentsInChildren<engine::Rigidbody>()) rb->SetSleepThreshold(0.0f);
    }
    ~RiderScene() { scene.reset(); }  // before the session ends
    /// One frame of one physics step; adds the microseconds of each part.
    void Step(double* gameUs = nullptr, double* physicsUs = nullptr) {
        using Clock = std::chrono::steady_clock;
        engine::TimeControl::BeginFrame(kDt);
        const auto t0 = Clock::now();
        scene->FixedStep();  // fixed updates, then the reports of the last physics step
        const auto t1 = Clock::now();
        engine::TimeControl::BeginFixedStep();  // reports are queued for the next FixedStep
        engine::Physics::Simulate(kDt);
        engine::TimeControl::EndFixedStep();
        const auto t2 = Clock::now();
        scene->Update();
        scene->LateUpdate();
        scene->EndFrame();
        engine::TimeControl::EndFrame();
        const auto t3 = Clock::now();
        if (gameUs) *gameUs += std::chrono::duration<double, std::micro>((t1 - t0) + (t3 - t2)).count();
        if (physicsUs) *physicsUs += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }

    /// The rider's bodies, wherever they are now (parts that broke off leave its hierarchy).
    std::vector<engine::Rigidbody*> Bodies() const { return scene->FindObjectsOfType<engine::Rigidbody>(); }

private:
    // The clocks, the project's physics (stepped by hand here) and layer names, saved data
    // in a throw-away folder; declared before the scene, which it outlives.
    PlaySession _session;

public:
    std::unique_ptr<engine::Scene> scene;
    engine::GameObject* rider = nullptr;
    float boardImpulse = 0.0f;

private:
    template <class T>
    void Remove() {
        for (T* c : rider->GetComponentsInChildren<T>(true)) engine::GameObject::DestroyImmediate(c);
    }
    void StripGame() {
        Remove<StandPose>();
        Remove<RagdollStabilizer>();
        Remove<RagdollSphereContainer>();
        Remove<WobblejackBoardConnector>();  // its foot joints stay
        Remove<BoardCollisionReporter>();
        Remove<GroundContactSensor>();
        Remove<CollisionHitCubeDeathDetector>();
        Remove<CollisionHitCubeTimeDeathDetector>();
        Remove<RagdollPart>();
        Remove<Ragdoll>();
    }
};

void BM_RiderStep(benchmark::State& state) {
    RiderScene s(true);
    for (auto _ : state) s.Step();
    state.counters["alive"] = s.rider->GetComponent<Ragdoll>()->IsDead() ? 0 : 1;
}
BENCHMARK(BM_RiderStep)->Unit(benchmark::kMicrosecond);

void BM_RiderGameShare(benchmark::State& state) {
    RiderScene s(true);
    double game = 0.0, physics = 0.0;
    int64_t n = 0;
    for (auto _ : state) {
        s.Step(&game, &physics);
        ++n;
    }
    state.counters["game_us"] = game / static_cast<double>(n);
    state.counters["physics_us"] = physics / static_cast<double>(n);
    state.counters["game_share"] = physics > 0.0 ? game / physics : 0.0;
}
BENCHMARK(BM_RiderGameShare)->Unit(benchmark::kMicrosecond);

void BM_RiderBodiesOnly(benchmark::State& state) {
    RiderScene s(false);
    for (auto _ : state) s.Step();
}
BENCHMARK(BM_RiderBodiesOnly)->Unit(benchmark::kMicrosecond);

/// Steps a rider lying there (made by `make`) for `seconds` at a time, a fresh one each
/// time; counters give the share of bodies asleep at the end and the seconds until all slept.
template <class Make>
void LyingRider(benchmark::State& state, float seconds, Make make) {
    const int StepsPerDeath = static_cast<int>(seconds / kDt + 0.5f);
    std::unique_ptr<RiderScene> s;
    int steps = StepsPerDeath;
    double asleepShare = 0.0, secondsToSleep = 0.0;
    int deaths = 0, slept = 0;
    int allAsleepAt = -1;  // step of this death at which every body slept
    auto finish = [&] {
        if (!s) return;
        const auto bodies = s->Bodies();
        int asleep = 0;
        for (auto* rb : bodies) asleep += rb->IsSleeping() ? 1 : 0;
        asleepShare += bodies.empty() ? 0.0 : static_cast<double>(asleep) / static_cast<double>(bodies.size());
        ++deaths;
        if (allAsleepAt >= 0) {
            secondsToSleep += allAsleepAt * kDt;
            ++slept;
        }
    };
    for (auto _ : state) {
        if (steps == StepsPerDeath) {
            state.PauseTiming();
            finish();
            s.reset();
            s = make();
            steps = 0;
            allAsleepAt = -1;
            state.ResumeTiming();
        }
        s->Step();
        ++steps;
        if (allAsleepAt < 0 && steps % 25 == 0) {
            state.PauseTiming();
            bool all = true;
            for (auto* rb : s->Bodies()) all = all && (rb->IsSleeping() || rb->IsKinematic());
            if (all) allAsleepAt = steps;
            state.ResumeTiming();
        }
    }
    finish();
    state.counters["asleep_share"] = deaths ? asleepShare / deaths : 0.0;
    state.counters["slept_runs"] = deaths ? static_cast<double>(slept) / deaths : 0.0;
    state.counters["s_to_sleep"] = slept ? secondsToSleep / slept : -1.0;
}
void BM_DeadRiderStep(benchmark::State& state) {
    LyingRider(state, 10.0f, [] {
        auto s = std::make_unique<RiderScene>(true, false);
        s->rider->GetComponent<Ragdoll>()->OnDeath(nullptr, DeathCause::Unknown);
        return s;
    });
}
BENCHMARK(BM_DeadRiderStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_LimpRiderStep(benchmark::State& state) {
    // It slumps off its board for about 12 s before the last part is still.
    LyingRider(state, 20.0f, [] { return std::make_unique<RiderScene>(false, false); });
}
BENCHMARK(BM_LimpRiderStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
