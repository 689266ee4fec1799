// Fuzzes the template compiler: any bytes are compiled as a template; what compiles is
// instantiated into a scene and destroyed again. A broken file must end in an
// AssetError; anything else that escapes, a crash, a hang or a sanitizer report is a
// finding. Nested templates and settings assets resolve from fuzz/resources.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/LayerNames.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateCompiler.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace {

enum class FuzzMode { Off, Slow, Fast };
ENGINE_ENUM(FuzzMode, Off, Slow, Fast)

// A settings record, referred to by name from the fuzz resources.
struct FuzzSettings {
    ENGINE_RECORD(FuzzSettings)
    float speed = 1.0f;
    int lives = 3;
    std::string title;
};

// A nested record with a reference inside it.
struct FuzzLimit {
    ENGINE_RECORD(FuzzLimit)
    float low = -1.0f;
    float high = 1.0f;
    engine::Ref<engine::GameObject> anchor;
};

// One field of every kind a component can declare.
class FuzzBody : public engine::Behaviour {
public:
    ENGINE_COMPONENT(FuzzBody)
    float mass = 1.0f;
    double time = 0.0;
    int count = 0;
    unsigned mask = 0;
    int64_t big = 0;
    uint64_t unsignedBig = 0;
    bool flag = false;
    std::string label;
    FuzzMode mode = FuzzMode::Off;
    engine::Vector2 v2;
    engine::Vector3 v3;
    engine::Vector4 v4;
    engine::Quaternion rotation;
    engine::Color tint;
    engine::AnimationCurve curve;
    std::vector<float> list;
    std::vector<engine::Vector3> points;
    std::optional<int> maybe;
    std::map<std::string, float> table;
    FuzzLimit limit;
    std::vector<FuzzLimit> limits;
    engine::Ref<FuzzBody> other;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<engine::GameObject> target;
    std::vector<engine::Ref<FuzzBody>> chain;
    std::shared_ptr<const FuzzSettings> settings;
    std::shared_ptr<const engine::Template> spawn;
    float Size() const { return _size; }
    void SetSize(float s) { _size = s; }
    float delay = 0.0f;

private:
    float _size = 1.0f;
};

class FuzzPart : public engine::Component {
public:
    ENGINE_COMPONENT(FuzzPart)
    engine::Ref<FuzzBody> body;
    float strength = 0.0f;
};

}  // namespace

ENGINE_REGISTER_RECORD(FuzzSettings) {
    t.Field("speed", &FuzzSettings::speed).Field("lives", &FuzzSettings::lives).Field("title", &FuzzSettings::title);
}
ENGINE_REGISTER_RECORD(FuzzLimit) {
    t.Field("low", &FuzzLimit::low).Field("high", &FuzzLimit::high).Field("anchor", &FuzzLimit::anchor);
}
ENGINE_REGISTER_COMPONENT(FuzzBody) {
    t.Field("mass", &FuzzBody::mass, engine::FieldRange::AboveZero(1e6));
    t.Field("time", &FuzzBody::time).Field("count", &FuzzBody::count).Field("mask", &FuzzBody::mask);
    t.Field("big", &FuzzBody::big).Field("unsignedBig", &FuzzBody::unsignedBig).Field("flag", &FuzzBody::flag);
    t.Field("label", &FuzzBody::label).Field("mode", &FuzzBody::mode);
    t.Field("v2", &FuzzBody::v2).Field("v3", &FuzzBody::v3, engine::FieldRange::Between(-1e5, 1e5));
    t.Field("v4", &FuzzBody::v4).Field("rotation", &FuzzBody::rotation).Field("tint", &FuzzBody::tint);
    t.Field("curve", &FuzzBody::curve).Field("list", &FuzzBody::list, engine::FieldRange::AtLeastZero(100));
    t.Field("points", &FuzzBody::points).Field("maybe", &FuzzBody::maybe).Field("table", &FuzzBody::table);
    t.Field("limit", &FuzzBody::limit).Field("limits", &FuzzBody::limits);
    t.Field("other", &FuzzBody::other).Field("anchor", &FuzzBody::anchor).Field("target", &FuzzBody::target);
    t.Field("chain", &FuzzBody::chain).Field("settings", &FuzzBody::settings).Field("spawn", &FuzzBody::spawn);
    t.Property("size", &FuzzBody::Size, &FuzzBody::SetSize, engine::FieldRange::AboveZero(1e5));
    t.Field("delay", &FuzzBody::delay, engine::FieldRange::AtLeastZero(3600));
}
ENGINE_REGISTER_COMPONENT(FuzzPart) { t.Field("body", &FuzzPart::body).Field("strength", &FuzzPart::strength); }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A failed engine assertion is a finding, not a log line.
    engine::SetAssertHandler([](const char* expr, const std::string& message, const char* file, int line) {
        std::fprintf(stderr, "assertion failed at %s:%d: %s (%s)\n", file, line, message.c_str(), expr);
        std::abort();
    });
    engine::Log::SetEcho(false, false);
    engine::Resources::ResetRoots();
    engine::Resources::SetRoot(WOBBLE_FUZZ_DIR "/resources");
    engine::LayerNames::SetName(8, "Wobblejack");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static engine::Scene scene("Fuzz");
    try {
        auto tpl = engine::TemplateCompiler::CompileText(text, "Fuzz", "fuzz.json");
        if (engine::GameObject* root = tpl->Instantiate(nullptr, &scene)) engine::GameObject::DestroyImmediate(root);
    } catch (const engine::AssetError&) {
        // A clear refusal is the expected outcome for a broken file.
    }
    return 0;
}
