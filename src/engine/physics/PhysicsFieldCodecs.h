#pragma once
// Field codecs for the value types the physics components serialise: float (numbers,
// or "Infinity" / "-Infinity" for unlimited break forces), bool, int, Vector3 as
// [x, y, z], Quaternion as Euler degrees [x, y, z], and enums as their integer value.
//
// Stand-in until the assets module's codecs land: when they do, this header goes
// and the physics registrations include theirs instead.
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/assets/Reflect.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

template <>
struct FieldCodec<float> {
    static std::string Name() { return "float"; }
    static void Read(const nlohmann::json& j, float& out, ReadContext&) {
        if (j.is_number()) {
            out = j.get<float>();
        } else if (j.is_string() && (j == "Infinity" || j == "-Infinity")) {
            out = j == "Infinity" ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        } else {
            throw std::invalid_argument("expected a number, got " + j.dump());
        }
    }
    static nlohmann::json Write(float v) {
        if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
        return v;
    }
};

template <>
struct FieldCodec<bool> {
    static std::string Name() { return "bool"; }
    static void Read(const nlohmann::json& j, bool& out, ReadContext&) {
        if (!j.is_boolean()) throw std::invalid_argument("expected true or false, got " + j.dump());
        out = j.get<bool>();
    }
    static nlohmann::json Write(bool v) { return v; }
};

template <>
struct FieldCodec<int> {
    static std::string Name() { return "int"; }
    static void Read(const nlohmann::json& j, int& out, ReadContext&) {
        if (!j.is_number_integer()) throw std::invalid_argument("expected an integer, got " + j.dump());
        out = j.get<int>();
    }
    static nlohmann::json Write(int v) { return v; }
};

template <>
struct FieldCodec<Vector3> {
    static std::string Name() { return "Vector3"; }
    static void Read(const nlohmann::json& j, Vector3& out, ReadContext&) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
            throw std::invalid_argument("expected [x, y, z], got " + j.dump());
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }
    static nlohmann::json Write(const Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Quaternion> {
    static std::string Name() { return "Quaternion"; }
    static void Read(const nlohmann::json& j, Quaternion& out, ReadContext& ctx) {
        Vector3 euler;
        FieldCodec<Vector3>::Read(j, euler, ctx);
        out = Quaternion::Euler(euler);
    }
    static nlohmann::json Write(const Quaternion& q) { return FieldCodec<Vector3>::Write(q.EulerAngles()); }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Name() { return "enum"; }
    static void Read(const nlohmann::json& j, E& out, ReadContext&) {
        if (!j.is_number_integer()) throw std::invalid_argument("expected an integer enum value, got " + j.dump());
        out = static_cast<E>(j.get<int>());
    }
    static nlohmann::json Write(E v) { return static_cast<int>(v); }
};

}  // namespace engine
