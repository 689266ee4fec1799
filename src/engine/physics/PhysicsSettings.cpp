/*
 * Turns the project's physics JSON into a settings object and keeps one copy of it for the whole
 * program. The first call of Project() picks the path, LoadFile reads and parses the text, and
 * FromJson checks it entry by entry over the built-in defaults, collecting problems as lines of
 * text instead of stopping. The cached copy and the chosen root folder are shared state:
 * SetAssetsRoot empties the cache, and SetProject puts a ready-made object into it. Whenever the
 * cache is filled, the layer names are passed on to LayerNames.
 */
#include "engine/physics/PhysicsSettings.h"

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetError.h"
#include "engine/assets/LayerNames.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateCompiler.h"
#include "engine/core/FileAccess.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::string& RootPath() {
    static std::string root;  // empty: wherever Resources finds packaged assets
    return root;
}

// Empty means not loaded yet; Project() fills it on demand.
std::optional<PhysicsSettings>& Cached() {
    static std::optional<PhysicsSettings> cached;
    return cached;
}

// Adds one line per problem, so a single load can report several. A null error drops the text.
void AddError(std::string* error, const std::string& source, const std::string& text) {
    if (!error) return;
    if (!error->empty()) *error += "\n";
    *error += source + ": " + text;
}

// Exact match, lowest layer first. Unnamed layers are skipped, so looking up an empty name gives
// -1 instead of the first gap.
int LayerByName(const PhysicsSettings& s, const std::string& name) {
    for (int i = 0; i < PhysicsSettings::LayerCount; ++i)
        if (!s.layerNames[static_cast<size_t>(i)].empty() && s.layerNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

}  // namespace

PhysicsSettings::PhysicsSettings() {
    // The built-in layers every project has.
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[2] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
    // The array has no initial values of its own, so this fill is required. All bits set means
    // each layer collides with all 32, itself included.
    collisionMatrix.fill(0xFFFFFFFFu);
}

bool PhysicsSettings::LayersCollide(int a, int b) const {
    // The range test must come first: it guards the array index and also the shift, which is
    // undefined for 32 or more.
    if (a < 0 || a >= LayerCount || b < 0 || b >= LayerCount) return false;
    return (collisionMatrix[static_cast<size_t>(a)] & (1u << b)) != 0;
}

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= LayerCount || b < 0 || b >= LayerCount) return;
    // Both rows are changed so that the answer does not depend on argument order: switching off 1
    // and 4 clears bit 4 of row 1 and bit 1 of row 4. With a equal to b both references name the
    // same row, which does no harm.
    auto& ra = collisionMatrix[static_cast<size_t>(a)];
    auto& rb = collisionMatrix[static_cast<size_t>(b)];
    if (collide) {
        ra |= 1u << b;
        rb |= 1u << a;
    } else {
        ra &= ~(1u << b);
        rb &= ~(1u << a);
    }
}

PhysicsSettings PhysicsSettings::FromJson(const nlohmann::json& j, const std::string& source, std::string* error) {
    PhysicsSettings s;
    if (!j.is_object()) {
        AddError(error, source, "expected a JSON object");
        return s;
    }
    // Far beyond any sensible setting, and still well inside a float.
    constexpr double kMaxValue = 1e6;
    constexpr int kMaxIterations = 1000;
    auto number = [&](const char* key, float& out, float min) {
        if (!j.contains(key)) return;
        const auto& v = j[key];
        // The type is tested first because get throws on a value that is not a number. Both bounds
        // are inclusive and compared as double, before the value is narrowed to float.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min || v.get<double>() > kMaxValue) {
            AddError(error, source, std::string("'") + key + "' must be a number from " + std::to_string(min) +
                                        " to " + std::to_string(kMaxValue));
            return;
        }
        out = static_cast<float>(v.get<double>());
    };
    auto iterations = [&](const char* key, int& out, int min) {
        if (!j.contains(key)) return;
        const auto& v = j[key];
        // A value such as 20.0 is refused, as JSON holds it as a float. The range is checked in 64
        // bits because narrowing first could make a huge value look valid: 4294967297 would become
        // 1.
        if (v.is_number_integer() && v.get<int64_t>() >= min && v.get<int64_t>() <= kMaxIterations) {
            out = static_cast<int>(v.get<int64_t>());
            return;
        }
        AddError(error, source, std::string("'") + key + "' must be a whole number from " + std::to_string(min) +
                                    " to " + std::to_string(kMaxIterations) +
                                    (min == 0 ? " (0: as solverIterations)" : ""));
    };
    // The readers below look up only the names they know, so without this pass a misspelt key
    // would be ignored silently.
    for (const auto& [key, value] : j.items()) {
        static const char* known[] = {"gravity", "solverIterations", "jointSolverIterations", "sleepThreshold", "sleepTime",
                                      "maxAngularVelocity", "bounceThreshold", "queriesHitTriggers",
                                      "layers", "ignoredLayerPairs"};
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        if (!ok) AddError(error, source, "unknown key '" + key + "'");
        (void)value;
    }
    if (j.contains("gravity")) {
        const auto& g = j["gravity"];
        auto component = [](const nlohmann::json& c) {
            return c.is_number() && std::isfinite(c.get<double>()) && std::fabs(c.get<double>()) <= kMaxValue;
        };
        // Gravity is taken whole or not at all: one bad component keeps the default for all three.
        if (g.is_array() && g.size() == 3 && component(g[0]) && component(g[1]) && component(g[2]))
            s.gravity = {static_cast<float>(g[0].get<double>()), static_cast<float>(g[1].get<double>()),
                         static_cast<float>(g[2].get<double>())};
        else AddError(error, source, "'gravity' must be an array of three numbers, each within 1e6");
    }
    iterations("solverIterations", s.solverIterations, 1);
    // Zero is allowed here, unlike above, because BuildJoint overrides a joint's passes only when
    // this is greater than 0.
    iterations("jointSolverIterations", s.jointSolverIterations, 0);
    number("sleepThreshold", s.sleepThreshold, 0.0f);
    number("sleepTime", s.sleepTime, 0.0f);
    number("maxAngularVelocity", s.maxAngularVelocity, 0.001f);
    number("bounceThreshold", s.bounceThreshold, 0.0f);
    if (j.contains("queriesHitTriggers")) {
        if (j["queriesHitTriggers"].is_boolean()) s.queriesHitTriggers = j["queriesHitTriggers"].get<bool>();
        else AddError(error, source, "'queriesHitTriggers' must be true or false");
    }
    if (j.contains("layers")) {
        const auto& layers = j["layers"];
        // Checked before the names are cleared, so a malformed list leaves the built-in names in
        // place. The size limit also keeps the index below inside layerNames.
        if (!layers.is_array() || layers.size() > LayerCount) {
            AddError(error, source, "'layers' must be an array of at most 32 names");
        } else {
            // The list names every layer from 0 on; layers past its end are unnamed.
            for (auto& n : s.layerNames) n.clear();
            for (size_t i = 0; i < layers.size(); ++i) {
                if (!layers[i].is_string()) {
                    AddError(error, source, "layer " + std::to_string(i) + " must be a name (or \"\")");
                    // Skipping an entry does not shift the later ones: in ["A", 5, "B"], B is
                    // still layer 2.
                    continue;
                }
                const std::string name = layers[i].get<std::string>();
                // Only names already placed are seen, so the first use wins: ["Default", "Water",
                // "Water"] names layer 1 and leaves layer 2 unnamed.
                if (!name.empty() && LayerByName(s, name) >= 0) {
                    AddError(error, source, "layer name '" + name + "' is used twice; layer " + std::to_string(i) +
                                                " stays unnamed");
                    continue;
                }
                s.layerNames[i] = name;
            }
        }
    }
    // Must come after the layers block, since pairs are looked up by the names it set. Without a
    // layers list, the built-in names apply.
    if (j.contains("ignoredLayerPairs")) {
        const auto& pairs = j["ignoredLayerPairs"];
        if (!pairs.is_array()) {
            AddError(error, source, "'ignoredLayerPairs' must be an array of [name, name] pairs");
        } else {
            for (const auto& p : pairs) {
                if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
                    AddError(error, source, "each ignored layer pair must be [name, name], got " + p.dump());
                    continue;
                }
                const int a = LayerByName(s, p[0].get<std::string>());
                const int b = LayerByName(s, p[1].get<std::string>());
                if (a < 0 || b < 0) {
                    AddError(error, source, "ignored layer pair " + p.dump() + " names a layer that does not exist");
                    continue;
                }
                // A pair may name one layer twice, which stops that layer from colliding with
                // itself.
                s.SetLayersCollide(a, b, false);
            }
        }
    }
    return s;
}

// Adds to the error text without clearing it, so a caller that takes empty to mean success must
// pass in an empty string.
PhysicsSettings PhysicsSettings::LoadFile(const std::string& path, std::string* error) {
    std::string text, why;
    if (!FileAccess::ReadFile(path, TemplateCompiler::MaxFileBytes, text, why)) {
        AddError(error, path, "cannot be read (" + why + ")");
        return {};
    }
    nlohmann::json j;
    try {
        j = TemplateCompiler::Parse(text, path);
    } catch (const AssetError& e) {
        AddError(error, path, "is not valid JSON (" + e.Detail() + ")");
        return {};
    }
    return FromJson(j, path, error);
}

const PhysicsSettings& PhysicsSettings::Project() {
    auto& cached = Cached();
    if (!cached) {
        std::string error;
        // A chosen root is used without falling back to Resources: if its file cannot be read,
        // LoadFile gives the defaults and an error.
        std::string path = RootPath().empty() ? std::string() : RootPath() + "/ProjectSettings/Physics.json";
        if (path.empty()) {
            if (auto found = Resources::FindPath("ProjectSettings/Physics", {".json"})) path = found->string();
        }
        if (path.empty()) {
            // The defaults are cached as well, so a missing file is logged once and not searched
            // for again until the cache is dropped.
            cached = PhysicsSettings();
            Log::Error("Physics settings: ProjectSettings/Physics.json was not found in " +
                       Resources::SearchedRootsText() + "; built-in layers and defaults are used");
        } else {
            cached = LoadFile(path, &error);
            if (!error.empty()) Log::Error("Physics settings: " + error);
        }
        // The cache must be filled by now, because PublishLayerNames calls Project() again and
        // would otherwise recurse without end.
        PublishLayerNames();
    }
    return *cached;
}

void PhysicsSettings::PublishLayerNames() {
    const PhysicsSettings& s = Project();
    // Unnamed layers are written too, so names from earlier settings do not linger.
    for (int i = 0; i < LayerCount; ++i) LayerNames::SetName(i, s.layerNames[static_cast<size_t>(i)]);
}

void PhysicsSettings::SetAssetsRoot(const std::string& path) {
    RootPath() = path;
    // This destroys the cached object, so a reference taken from Project() must not be kept across
    // the call. LayerNames keeps the old names until the next load.
    Cached().reset();
}

const std::string& PhysicsSettings::AssetsRoot() { return RootPath(); }

void PhysicsSettings::SetProject(const PhysicsSettings& settings) {
    // Stores a copy, and later calls of Project() return it without reading a file until
    // SetAssetsRoot drops it.
    Cached() = settings;
    PublishLayerNames();
}

}  // namespace engine
