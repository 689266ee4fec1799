#pragma once
// A colour gradient over 0..1: colour keys and alpha keys, each blended linearly
// between neighbouring keys and held constant outside them (trail colours).
// JSON form: {"colorKeys": [{"color": [r, g, b], "time": 0}], "alphaKeys": [{"alpha": 1, "time": 0}]}.
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Color.h"

namespace engine {

struct GradientColorKey {
    Color color = Color::White();
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

class Gradient {
public:
    /// White and opaque everywhere.
    Gradient();
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

    /// Replaces both key lists (each sorted by time; an empty list means white / opaque).
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& ColorKeys() const { return _colorKeys; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return _alphaKeys; }
    /// Colour and alpha at time t (clamped to the keys' range).
    Color Evaluate(float t) const;

private:
    std::vector<GradientColorKey> _colorKeys;
    std::vector<GradientAlphaKey> _alphaKeys;
};

template <>
struct FieldCodec<Gradient> {
    static std::string Name() { return "Gradient"; }
    static void Read(const nlohmann::json& j, Gradient& v, ReadContext& ctx);
    static nlohmann::json Write(const Gradient& v);
};

}  // namespace engine
