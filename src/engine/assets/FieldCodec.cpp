/*
 * Turns JSON values into field values and back, refusing bad input with a message that says what
 * was expected. Vectors, rotations, colours and keyframes share ReadNumbers, which accepts an
 * array or a keyed object and passes its elements through ReadNumber for the range check. The code
 * relies on ctx.Fail and ctx.WrongType not returning, since the lines after them assume valid
 * input. In the other direction, object references are written as scene paths.
 */
#include "engine/assets/FieldCodec.h"

#include <cstdlib>

#include "engine/scene/GameObject.h"

namespace engine::detail {

std::string EnumNameList(std::span<const EnumEntry> entries) {
    std::string out;
    for (const auto& e : entries) out += (out.empty() ? "" : ", ") + std::string(e.name);
    return out;
}

// The result is a 64-bit pattern: with an unsigned hi, a value above the long long range comes
// back negative and the caller must cast it to unsigned. For example, 2^64 - 1 returns as -1.
long long ReadInteger(const nlohmann::json& j, long long lo, unsigned long long hi, ReadContext& ctx) {
    const std::string range = "(" + std::to_string(lo) + ".." + std::to_string(hi) + ")";
    // This test must come first, because is_number_integer is also true for unsigned numbers, and
    // reading a large one as long long would change its value.
    if (j.is_number_unsigned()) {
        const auto v = j.get<unsigned long long>();
        if (v > hi) ctx.Fail("number " + j.dump() + " is out of range " + range);
        return static_cast<long long>(v);
    }
    if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        // The sign is tested before the cast, since a negative number cast to unsigned would look
        // larger than hi.
        if (v < lo || (v >= 0 && static_cast<unsigned long long>(v) > hi))
            ctx.Fail("number " + j.dump() + " is out of range " + range);
        return v;
    }
    if (j.is_number_float()) {
        // 3.0 is a whole number, written by tools that know only doubles.
        const double d = j.get<double>();
        if (d != std::floor(d)) ctx.WrongType("a whole number", j);
        // Compared in double, where hi may round up (2^64 - 1 reads as 2^64): the cast of
        // a value a long long cannot hold is undefined, so the top half goes through unsigned.
        constexpr double kTwo63 = 9223372036854775808.0, kTwo64 = 18446744073709551616.0;
        if (d < static_cast<double>(lo) || d >= kTwo64 || d > static_cast<double>(hi))
            ctx.Fail("number " + j.dump() + " is out of range " + range);
        const unsigned long long magnitude = d >= kTwo63 ? static_cast<unsigned long long>(d) : 0;
        // The exact comparison catches what rounding let through: with hi = 2^63 - 1, hi becomes
        // 2^63 as a double, so d = 2^63 passes the check above and is refused here.
        if (d >= kTwo63 && magnitude > hi) ctx.Fail("number " + j.dump() + " is out of range " + range);
        if (d >= kTwo63) return static_cast<long long>(magnitude);  // read back as unsigned by the caller
        const auto v = static_cast<long long>(d);
        if (v >= 0 && static_cast<unsigned long long>(v) > hi) ctx.Fail("number " + j.dump() + " is out of range " + range);
        return v;
    }
    ctx.WrongType("a whole number", j);
}

double ReadNumber(const nlohmann::json& j, double limit, ReadContext& ctx) {
    if (!j.is_number()) ctx.WrongType("a number", j);
    const double d = j.get<double>();
    // The limit is checked while the value is still a double. With the float maximum as limit,
    // 1e39 fails here instead of overflowing in the caller's cast to float.
    if (!std::isfinite(d) || std::fabs(d) > limit) ctx.Fail("number " + j.dump() + " is out of range");
    return d;
}

namespace {
constexpr const char* kAxis[] = {"x", "y", "z", "w"};
constexpr const char* kChannel[] = {"r", "g", "b", "a"};

std::string KeyList(const char* const* names, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
    return out;
}

// Reads [a, b, ...] of exactly count numbers, or an object with exactly the given keys.
void ReadNumbers(const nlohmann::json& j, float* out, int count, const char* const* names, int requiredKeys,
                 const std::string& expected, ReadContext& ctx) {
    constexpr double kFloatMax = static_cast<double>(std::numeric_limits<float>::max());
    // An array must have exactly count elements; requiredKeys applies to the object form alone,
    // which is why callers that have already seen an array may pass 0.
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != count) ctx.WrongType(expected, j);
        for (int i = 0; i < count; ++i) {
            auto idx = ctx.Index(static_cast<size_t>(i));
            out[i] = static_cast<float>(ReadNumber(j[static_cast<size_t>(i)], kFloatMax, ctx));
        }
        return;
    }
    if (!j.is_object()) ctx.WrongType(expected, j);
    for (const auto& [key, value] : j.items()) {
        // A key that matches no name leaves slot at -1 and fails, so a misspelt key is reported,
        // not ignored.
        int slot = -1;
        for (int i = 0; i < count; ++i)
            if (key == names[i]) slot = i;
        if (slot < 0) ctx.Fail("unknown key \"" + key + "\" (keys: " + KeyList(names, count) + ")");
        auto k = ctx.Field(key);
        out[slot] = static_cast<float>(ReadNumber(value, kFloatMax, ctx));
    }
    // The first requiredKeys names are mandatory. A later one may be absent, and its slot then
    // keeps the default the caller put in out.
    for (int i = 0; i < requiredKeys; ++i)
        if (!j.contains(names[i])) ctx.Fail("missing \"" + std::string(names[i]) + "\" (keys: " + KeyList(names, count) + ")");
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void ReadFloats(const nlohmann::json& j, float* out, int count, const char* what, ReadContext& ctx) {
    const std::string expected = "a " + std::string(what) + " ([" + std::string(count == 2 ? "x, y" : count == 3 ? "x, y, z" : "x, y, z, w") +
                                 "] or {" + KeyList(kAxis, count) + "})";
    ReadNumbers(j, out, count, kAxis, count, expected, ctx);
}

nlohmann::json WriteFloats(const float* values, int count) {
    nlohmann::json out = nlohmann::json::array();
    for (int i = 0; i < count; ++i) out.push_back(values[i]);
    return out;
}

void ReadQuaternion(const nlohmann::json& j, Quaternion& out, ReadContext& ctx) {
    const std::string expected = "a rotation (Euler degrees [x, y, z] or {\"x\", \"y\", \"z\", \"w\"})";
    if (j.is_array()) {
        // An array always means Euler degrees, so four elements are refused; a quaternion has to
        // use the keyed form.
        if (j.size() != 3) ctx.WrongType(expected, j);
        float e[3];
        ReadNumbers(j, e, 3, kAxis, 3, expected, ctx);
        out = Quaternion::Euler(e[0], e[1], e[2]);
        return;
    }
    float q[4] = {0, 0, 0, 1};
    ReadNumbers(j, q, 4, kAxis, 4, expected, ctx);
    const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // The components are divided by the length next, so a near-zero length is refused first. A w
    // of 2 with x, y and z at 0 is accepted and becomes w = 1.
    if (len < 1e-6f) ctx.Fail("a rotation quaternion of length 0");
    out = Quaternion(q[0] / len, q[1] / len, q[2] / len, q[3] / len);
}

void ReadColor(const nlohmann::json& j, Color& out, ReadContext& ctx) {
    const std::string expected = "a colour ([r, g, b, a] in 0..1, \"#RRGGBB\", \"#RRGGBBAA\" or {\"r\", \"g\", \"b\", \"a\"})";
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') ctx.WrongType(expected, j);
        int bytes[4] = {0, 0, 0, 255};
        // i steps over digit pairs and the + 1 skips the '#'. "#FF8000" runs i = 0, 2, 4 and gives
        // 255, 128, 0, while the fourth byte stays 255.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) ctx.WrongType(expected, j);
            bytes[i / 2] = hi * 16 + lo;
        }
        out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
        return;
    }
    // Alpha starts at 1, so three-element arrays and objects without "a" give an opaque colour.
    float c[4] = {0, 0, 0, 1};
    if (j.is_array()) {
        if (j.size() != 3 && j.size() != 4) ctx.WrongType(expected, j);
        ReadNumbers(j, c, static_cast<int>(j.size()), kChannel, 0, expected, ctx);
    } else {
        ReadNumbers(j, c, 4, kChannel, 3, expected, ctx);
    }
    for (int i = 0; i < 4; ++i)
        if (c[i] < 0.0f || c[i] > 1.0f)
            ctx.Fail("colour channel " + std::string(kChannel[i]) + " = " + std::to_string(c[i]) +
                     " is outside 0..1 (write bytes as \"#RRGGBB\")");
    out = Color(c[0], c[1], c[2], c[3]);
}

void ReadKeyframe(const nlohmann::json& j, Keyframe& out, ReadContext& ctx) {
    static constexpr const char* kKeys[] = {"time", "value", "inTangent", "outTangent"};
    const std::string expected = "a key ([time, value], [time, value, inTangent, outTangent] or {\"time\", \"value\", ...})";
    // Tangents left out stay 0, in the two-element array as in the object form.
    float k[4] = {0, 0, 0, 0};
    if (j.is_array()) {
        if (j.size() != 2 && j.size() != 4) ctx.WrongType(expected, j);
        ReadNumbers(j, k, static_cast<int>(j.size()), kKeys, 0, expected, ctx);
    } else {
        ReadNumbers(j, k, 4, kKeys, 2, expected, ctx);
    }
    out = Keyframe{k[0], k[1], k[2], k[3]};
}

nlohmann::json WriteKeyframe(const Keyframe& k) {
    return {{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}};
}

std::string ScenePathOf(const GameObject* go) {
    std::string path;
    // Walks from the object up to its root, putting each parent's name in front: "Hips",
    // "Rider/Hips", "Level0/Rider/Hips". A null object gives an empty path.
    for (const GameObject* g = go; g; g = g->Parent()) path = g->Name() + (path.empty() ? "" : "/" + path);
    return path;
}

nlohmann::json WriteRef(const Object* target) {
    if (!target) return nullptr;
    if (const auto* go = dynamic_cast<const GameObject*>(target)) return {{"ref", ScenePathOf(go)}};
    // A component is written as its owner's path plus its type name. A target that is neither an
    // object nor a component becomes null.
    if (const auto* c = dynamic_cast<const Component*>(target))
        return {{"ref", ScenePathOf(c->gameObject())}, {"component", c->TypeName()}};
    return nullptr;
}

}  // namespace engine::detail
