// Instantiating a compiled 200-object template (the size of a level with its riders),
// and compiling it from JSON. Goal: instantiation under 2 ms (median).
#include <benchmark/benchmark.h>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateCompiler.h"
#include "engine/scene/Scene.h"

namespace {

// The JSON from BuildJson sets only low, to -30, and leaves high out, so a partly filled record
// nested in a component is part of what gets compiled.
struct BenchLimit {
    ENGINE_RECORD(BenchLimit)
    float low = -20.0f;
    float high = 20.0f;
};

class BenchBody : public engine::Behaviour {
public:
    ENGINE_COMPONENT(BenchBody)
    float mass = 1.0f;
    engine::Vector3 centre;
    engine::Color tint;
    std::string label;
};

// Holds the links between objects: both references are written in the JSON as paths from the
// template's root and have to end up pointing at the matching objects of each instance.
class BenchJoint : public engine::Component {
public:
    ENGINE_COMPONENT(BenchJoint)
    engine::Ref<BenchBody> connected;
    engine::Ref<engine::Transform> anchor;
    BenchLimit twist;
    std::vector<float> springs;
};

class BenchTrail : public engine::Behaviour {
public:
    ENGINE_COMPONENT(BenchTrail)
    float width = 0.1f;
    engine::AnimationCurve widthOverTime;
};

}  // namespace

// The registrations stand outside the unnamed namespace, which is closed before them and reopened
// after. Each quoted name is the key BuildJson writes under "fields", so renaming one side means
// renaming the other.
ENGINE_REGISTER_RECORD(BenchLimit) {
    t.Field("low", &BenchLimit::low);
    t.Field("high", &BenchLimit::high);
}
ENGINE_REGISTER_COMPONENT(BenchBody) {
    t.Field("mass", &BenchBody::mass).Field("centre", &BenchBody::centre);
    t.Field("tint", &BenchBody::tint).Field("label", &BenchBody::label);
}
ENGINE_REGISTER_COMPONENT(BenchJoint) {
    t.Field("connected", &BenchJoint::connected).Field("anchor", &BenchJoint::anchor);
    t.Field("twist", &BenchJoint::twist).Field("springs", &BenchJoint::springs);
}
ENGINE_REGISTER_COMPONENT(BenchTrail) {
    t.Field("width", &BenchTrail::width).Field("widthOverTime", &BenchTrail::widthOverTime);
}

namespace {

// A root with 10 chains of 20 linked bodies (201 objects): every object has a body, every
// link a joint to its parent's body, every fifth a trail.
std::string BuildJson(int chains, int length) {
    using nlohmann::json;
    json root = {{"name", "Level"}, {"components", json::array({{{"type", "BenchBody"}}})}, {"children", json::array()}};
    for (int c = 0; c < chains; ++c) {
        // Points into the tree being built. It stays valid because an array grows only while its
        // owner is the current parent, and each chain starts again from the root before the root's
        // array grows.
        json* parent = &root;
        // Path of the parent from the root, empty while the parent is the root itself, which is
        // then written as ".". For chain 0, link 2 it is "C0_0/C0_1".
        std::string parentPath;
        for (int i = 0; i < length; ++i) {
            std::string name = "C";
            name += std::to_string(c);
            name += '_';
            name += std::to_string(i);
            json comps = json::array();
            // The mass rises along the chain, from 1 at link 0 to 20 at link 19, so bodies differ
            // in their values.
            comps.push_back({{"type", "BenchBody"},
                             {"fields", {{"mass", 1.0 + i}, {"centre", {0, 0.1, 0}}, {"tint", "#80FF40"}, {"label", name}}}});
            comps.push_back({{"type", "BenchJoint"},
                             {"fields", {{"connected", parentPath.empty() ? "." : parentPath},
                                         {"anchor", {{"ref", parentPath.empty() ? "." : parentPath}, {"component", "Transform"}}},
                                         {"twist", {{"low", -30}}},
                                         {"springs", {100, 200, 300}}}}});
            // With 20 links this holds for 0, 5, 10 and 15: four trails a chain, 40 in the whole
            // template.
            if (i % 5 == 0)
                comps.push_back({{"type", "BenchTrail"}, {"fields", {{"width", 0.2}, {"widthOverTime", {{0, 1}, {1, 0}}}}}});
            json child = {{"name", name}, {"position", {0, 0.2, 0}}, {"rotation", {0, 0, 3}}, {"components", comps},
                          {"children", json::array()}};
            (*parent)["children"].push_back(child);
            // push_back stored a copy, so the next link must hang on the copy in the array; adding
            // it to the local child would lose it.
            parent = &(*parent)["children"].back();
            if (!parentPath.empty()) parentPath += '/';
            parentPath += name;
        }
    }
    return root.dump();
}

const std::string& Json() {
    // Built on the first call and shared by both benchmarks, so they work on the same text.
    static const std::string text = BuildJson(10, 20);
    return text;
}

// Compiles once before the loop, so only Instantiate is timed. The objects counter should read
// 201: the root and 10 times 20 links.
void BM_InstantiateTemplate200(benchmark::State& state) {
    auto tmpl = engine::TemplateCompiler::CompileText(Json(), "Bench", "bench.json");
    engine::Scene scene;
    for (auto _ : state) {
        engine::GameObject* root = tmpl->Instantiate(nullptr, &scene);
        benchmark::DoNotOptimize(root);
        // Destroying the copy is left out of the timing, but it must happen each round, or the
        // scene would grow by 201 objects an iteration.
        state.PauseTiming();
        engine::GameObject::DestroyImmediate(root);
        state.ResumeTiming();
    }
    state.counters["objects"] = tmpl->ObjectCount();
}
// Nine repetitions reported as aggregates give the median that the goal is stated in.
BENCHMARK(BM_InstantiateTemplate200)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Times the whole way from text to template, JSON parsing included; no scene is needed.
void BM_CompileTemplate200(benchmark::State& state) {
    for (auto _ : state) {
        auto tmpl = engine::TemplateCompiler::CompileText(Json(), "Bench", "bench.json");
        benchmark::DoNotOptimize(tmpl);
    }
}
BENCHMARK(BM_CompileTemplate200)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Compiling one chain of `depth` objects nested in one another, each with a body and a
// joint that names its parent by path: the time per object must stay about the same
// from 8 to 128 deep (it grew with the depth when every step spelt out the object's
// path: 8,000 deep took 22 s). The paths in the file grow with the depth, so the file
// itself does; goal: under 2x the per-object time of the 8-deep chain at 128.
void BM_CompileDeepChain(benchmark::State& state) {
    const std::string text = BuildJson(1, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto tmpl = engine::TemplateCompiler::CompileText(text, "Bench", "bench.json");
        benchmark::DoNotOptimize(tmpl);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CompileDeepChain)->RangeMultiplier(2)->Range(8, engine::TemplateCompiler::MaxDepth)
    ->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
