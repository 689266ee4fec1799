/*
 * Keeps colour and alpha as two independent key lists and samples each by itself, joining the
 * results in Evaluate. Both constructors and the JSON reader go through SetKeys, which leaves each
 * list sorted by time and with at least one key. Sample depends on both: it reads the first key
 * unasked and walks the times upwards.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

#include "engine/assets/ReadContext.h"

namespace engine {

Gradient::Gradient() : Gradient({{Color::White(), 0.0f}}, {{1.0f, 0.0f}}) {}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    if (colorKeys.empty()) colorKeys.push_back({Color::White(), 0.0f});
    if (alphaKeys.empty()) alphaKeys.push_back({1.0f, 0.0f});
    // A stable sort keeps keys of equal time in the order given, which makes hard steps possible:
    // with red and then blue at 0.5, t = 0.5 gives red and anything just above starts from blue.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    _colorKeys = std::move(colorKeys);
    _alphaKeys = std::move(alphaKeys);
}

namespace {
// Finds the first key at or after t and blends from the key before it. With 1 at 0.2 and 0 at 0.6,
// t = 0.3 gives f = 0.25 and a result of 0.75. Past the last key the loop runs out and that key's
// value holds.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, Get get) {
    if (t <= keys.front().time) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
        }
    }
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    Color c = Sample<GradientColorKey, Color>(_colorKeys, t, [](const GradientColorKey& k) { return k.color; });
    // Replaces the alpha blended from the colour keys, so the alpha inside a key's colour has no
    // effect on the result.
    c.a = Sample<GradientAlphaKey, float>(_alphaKeys, t, [](const GradientAlphaKey& k) { return k.alpha; });
    return c;
}

void FieldCodec<Gradient>::Read(const nlohmann::json& j, Gradient& v, ReadContext& ctx) {
    if (!j.is_object()) ctx.WrongType("a gradient {\"colorKeys\": [...], \"alphaKeys\": [...]}", j);
    // Unknown names are reported because a misspelt list would otherwise look absent and quietly
    // become white or opaque.
    for (const auto& [key, value] : j.items())
        if (key != "colorKeys" && key != "alphaKeys")
            ctx.Fail("unknown gradient entry '" + key + "' (expected colorKeys, alphaKeys)");
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    if (j.contains("colorKeys")) {
        if (!j["colorKeys"].is_array()) ctx.WrongType("a list of colour keys", j["colorKeys"]);
        for (const auto& k : j["colorKeys"]) {
            if (!k.is_object() || !k.contains("color") || !k.contains("time"))
                ctx.WrongType("a colour key {\"color\", \"time\"}", k);
            GradientColorKey ck;
            FieldCodec<Color>::Read(k["color"], ck.color, ctx);
            FieldCodec<float>::Read(k["time"], ck.time, ctx);
            colors.push_back(ck);
        }
    }
    if (j.contains("alphaKeys")) {
        if (!j["alphaKeys"].is_array()) ctx.WrongType("a list of alpha keys", j["alphaKeys"]);
        for (const auto& k : j["alphaKeys"]) {
            if (!k.is_object() || !k.contains("alpha") || !k.contains("time"))
                ctx.WrongType("an alpha key {\"alpha\", \"time\"}", k);
            GradientAlphaKey ak;
            FieldCodec<float>::Read(k["alpha"], ak.alpha, ctx);
            FieldCodec<float>::Read(k["time"], ak.time, ctx);
            alphas.push_back(ak);
        }
    }
    // A list absent from the JSON arrives here empty and gets its default key, so an empty object
    // reads as the default gradient.
    v.SetKeys(std::move(colors), std::move(alphas));
}

// Uses the entry names that Read accepts. Keys come out in time order, which may differ from the
// order they were first given in.
nlohmann::json FieldCodec<Gradient>::Write(const Gradient& v) {
    nlohmann::json colors = nlohmann::json::array(), alphas = nlohmann::json::array();
    for (const auto& k : v.ColorKeys()) colors.push_back({{"color", FieldCodec<Color>::Write(k.color)}, {"time", k.time}});
    for (const auto& k : v.AlphaKeys()) alphas.push_back({{"alpha", k.alpha}, {"time", k.time}});
    return {{"colorKeys", colors}, {"alphaKeys", alphas}};
}

}  // namespace engine
