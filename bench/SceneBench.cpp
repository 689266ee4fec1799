// Cost of the scene's frame phases and of object churn.
//
//   BM_SceneFrame/1000          one frame (FixedStep, Update, LateUpdate, OnGUI, EndFrame)
//                               over 1,000 behaviours with empty hooks, one per object;
//                               goal: under 20 us
//   BM_SceneFrameRoutines/1000  the same with one routine per behaviour waiting a frame
//   BM_SceneFrameSpawn/1000     the same while one object is made and one destroyed a frame
//   BM_CreateDestroy/200/N      create 200 objects with one behaviour each, Destroy them,
//                               EndFrame, in a scene already holding N behaviours
//   BM_CreateDestroyTree/200    the same 200 objects built as a tree under a construction
//                               scope (as a template is) and destroyed by their root
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/Scene.h"

namespace {

struct Empty : engine::Behaviour {
    void FixedUpdate() override {}
    void Update() override {}
    void LateUpdate() override {}
    void OnGUI() override {}
};

engine::Routine CoEveryFrame() {
    for (;;) co_await engine::NextFrame{};
}

void Populate(engine::Scene& scene, int count) {
    for (int i = 0; i < count; ++i) scene.CreateGameObject("Obj")->AddComponent<Empty>();
}

void OneFrame(engine::Scene& scene) {
    engine::TimeControl::BeginFrame(0.02f);
    scene.FixedStep();
    scene.Update();
    scene.LateUpdate();
    scene.OnGUI();
    scene.EndFrame();
    engine::TimeControl::EndFrame();
}

void BM_SceneFrame(benchmark::State& state) {
    engine::TimeControl::Reset();
    engine::Scene scene("Bench");
    Populate(scene, static_cast<int>(state.range(0)));
    OneFrame(scene);  // Starts and the first sort out of the way
    for (auto _ : state) OneFrame(scene);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SceneFrame)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_SceneFrameRoutines(benchmark::State& state) {
    engine::TimeControl::Reset();
    engine::Scene scene("Bench");
    for (int i = 0; i < state.range(0); ++i)
        scene.CreateGameObject("Obj")->AddComponent<Empty>()->StartRoutine(CoEveryFrame());
    OneFrame(scene);
    for (auto _ : state) OneFrame(scene);
}
BENCHMARK(BM_SceneFrameRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_SceneFrameSpawn(benchmark::State& state) {
    engine::TimeControl::Reset();
    engine::Scene scene("Bench");
    Populate(scene, static_cast<int>(state.range(0)));
    OneFrame(scene);
    for (auto _ : state) {
        engine::GameObject* go = scene.CreateGameObject("Spawned");
        go->AddComponent<Empty>();
        engine::GameObject::Destroy(go, 0.05f);  // lives a few frames
        OneFrame(scene);
    }
}
BENCHMARK(BM_SceneFrameSpawn)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_CreateDestroy(benchmark::State& state) {
    engine::TimeControl::Reset();
    engine::Scene scene("Bench");
    Populate(scene, static_cast<int>(state.range(1)));
    OneFrame(scene);
    std::vector<engine::GameObject*> made;
    for (auto _ : state) {
        made.clear();
        for (int i = 0; i < state.range(0); ++i) {
            engine::GameObject* go = scene.CreateGameObject("Spawned");
            go->AddComponent<Empty>();
            made.push_back(go);
        }
        for (engine::GameObject* go : made) engine::GameObject::Destroy(go);
        scene.EndFrame();
    }
}
BENCHMARK(BM_CreateDestroy)->Args({200, 0})->Args({200, 1000})->Unit(benchmark::kMicrosecond)->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_CreateDestroyTree(benchmark::State& state) {
    engine::TimeControl::Reset();
    engine::Scene scene("Bench");
    Populate(scene, 1000);
    OneFrame(scene);
    for (auto _ : state) {
        engine::GameObject* root = nullptr;
        {
            engine::Scene::ConstructionScope scope(scene);
            root = scene.CreateGameObject("Root");
            root->AddComponent<Empty>();
            std::vector<engine::Transform*> level{root->transform()};
            int made = 1;
            // A bushy tree: every object gets up to 4 children, breadth first.
            for (size_t i = 0; made < state.range(0); ++i) {
                for (int k = 0; k < 4 && made < state.range(0); ++k, ++made) {
                    engine::GameObject* go = scene.CreateGameObject("Part", level[i]);
                    go->AddComponent<Empty>();
                    level.push_back(go->transform());
                }
            }
        }
        engine::GameObject::Destroy(root);
        scene.EndFrame();
    }
}
BENCHMARK(BM_CreateDestroyTree)->Arg(200)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
