#pragma once
// Minimal field codecs for the plain value types the render, audio and UI components
// declare: bool, int, float, string, Vector2, Vector3, Color and AnimationCurve.
// JSON forms: numbers and strings as themselves, vectors as [x, y(, z)], colours as
// [r, g, b(, a)] (0..1), curves as [{"time", "value", "inTangent", "outTangent"}].
// A value of the wrong JSON type throws std::invalid_argument naming what was expected;
// the template loader adds the file, object path and field to the message.
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Reflect.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

namespace codec_detail {
inline float Number(const nlohmann::json& j, const char* what) {
    if (!j.is_number()) throw std::invalid_argument(std::string("expected a number for ") + what + ", got " + j.dump());
    return j.get<float>();
}
inline const nlohmann::json& Array(const nlohmann::json& j, size_t minSize, size_t maxSize, const char* what) {
    if (!j.is_array() || j.size() < minSize || j.size() > maxSize)
        throw std::invalid_argument(std::string("expected ") + what + ", got " + j.dump());
    return j;
}
}  // namespace codec_detail

template <>
struct FieldCodec<bool> {
    static const char* Name() { return "bool"; }
    static void Read(const nlohmann::json& j, bool& v, ReadContext&) {
        if (!j.is_boolean()) throw std::invalid_argument("expected true or false, got " + j.dump());
        v = j.get<bool>();
    }
    static nlohmann::json Write(bool v) { return v; }
};

template <>
struct FieldCodec<int> {
    static const char* Name() { return "int"; }
    static void Read(const nlohmann::json& j, int& v, ReadContext&) {
        if (!j.is_number_integer()) throw std::invalid_argument("expected an integer, got " + j.dump());
        v = j.get<int>();
    }
    static nlohmann::json Write(int v) { return v; }
};

template <>
struct FieldCodec<float> {
    static const char* Name() { return "float"; }
    static void Read(const nlohmann::json& j, float& v, ReadContext&) { v = codec_detail::Number(j, "a float"); }
    static nlohmann::json Write(float v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static const char* Name() { return "string"; }
    static void Read(const nlohmann::json& j, std::string& v, ReadContext&) {
        if (!j.is_string()) throw std::invalid_argument("expected a string, got " + j.dump());
        v = j.get<std::string>();
    }
    static nlohmann::json Write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vector2> {
    static const char* Name() { return "Vector2"; }
    static void Read(const nlohmann::json& j, Vector2& v, ReadContext&) {
        codec_detail::Array(j, 2, 2, "[x, y]");
        v = {codec_detail::Number(j[0], "x"), codec_detail::Number(j[1], "y")};
    }
    static nlohmann::json Write(const Vector2& v) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Vector3> {
    static const char* Name() { return "Vector3"; }
    static void Read(const nlohmann::json& j, Vector3& v, ReadContext&) {
        codec_detail::Array(j, 3, 3, "[x, y, z]");
        v = {codec_detail::Number(j[0], "x"), codec_detail::Number(j[1], "y"), codec_detail::Number(j[2], "z")};
    }
    static nlohmann::json Write(const Vector3& v) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldCodec<Color> {
    static const char* Name() { return "Color"; }
    static void Read(const nlohmann::json& j, Color& v, ReadContext&) {
        codec_detail::Array(j, 3, 4, "[r, g, b] or [r, g, b, a]");
        v = {codec_detail::Number(j[0], "r"), codec_detail::Number(j[1], "g"), codec_detail::Number(j[2], "b"),
             j.size() > 3 ? codec_detail::Number(j[3], "a") : 1.0f};
    }
    static nlohmann::json Write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};

template <>
struct FieldCodec<AnimationCurve> {
    static const char* Name() { return "AnimationCurve"; }
    static void Read(const nlohmann::json& j, AnimationCurve& v, ReadContext&) {
        if (!j.is_array()) throw std::invalid_argument("expected a list of curve keys, got " + j.dump());
        std::vector<Keyframe> keys;
        for (const auto& k : j) {
            if (!k.is_object() || !k.contains("time") || !k.contains("value"))
                throw std::invalid_argument("expected a key {\"time\", \"value\"}, got " + k.dump());
            Keyframe f;
            f.time = codec_detail::Number(k["time"], "time");
            f.value = codec_detail::Number(k["value"], "value");
            if (k.contains("inTangent")) f.inTangent = codec_detail::Number(k["inTangent"], "inTangent");
            if (k.contains("outTangent")) f.outTangent = codec_detail::Number(k["outTangent"], "outTangent");
            keys.push_back(f);
        }
        v = AnimationCurve(std::move(keys));
    }
    static nlohmann::json Write(const AnimationCurve& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& k : v.Keys())
            out.push_back({{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
        return out;
    }
};

}  // namespace engine
