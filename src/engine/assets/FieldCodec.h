/*
 * Converts C++ field values to and from JSON, choosing a FieldCodec specialisation by the static
 * type of the field. Containers delegate to the codec of their element, so nested types compose,
 * and the harder parsing is passed to non-template functions in detail. Problems are reported
 * through ReadContext, whose Fail and WrongType throw, so the lines after a check may rely on it.
 * References are not set while reading: a Ref records a fixup, and the locator steps pushed by the
 * containers around it later find its final address. Remap re-points references after a copy.
 */
#pragma once
// The value types a serialised field may have, and how each reads from JSON:
//
//   bool                      true / false
//   int, other integers       whole numbers (range-checked)
//   float, double             numbers
//   std::string               strings (UTF-8, kept byte for byte)
//   enums                     a name declared with ENGINE_ENUM, or a number
//   Vector2/3/4               [x, y(, z(, w))] or {"x": .., "y": .., ...}
//   Quaternion                Euler degrees [x, y, z] or {"x", "y", "z", "w"}
//   Color                     [r, g, b(, a)] in 0..1, "#RRGGBB", "#RRGGBBAA" or {"r", "g", "b"(, "a")}
//   Keyframe, AnimationCurve  {"time", "value", "inTangent", "outTangent"} or [t, v(, in, out)]; a curve is a list
//   std::vector<T>            a list (replaces the whole list)
//   std::optional<T>          null or a value
//   std::map<std::string, T>  an object
//   records                   an object of the record's fields (ENGINE_RECORD)
//   engine::Ref<T>            inside templates: "Path/To/Object" or
//                             {"ref": "Path/To/Object", "component": "Rigidbody", "index": 0}; null
//   std::shared_ptr<const T>  an asset by name ("AppSettings"); null. T is a record type (a settings
//                             asset) or Template; other asset types specialise AssetLoader<T>.
//
// Enums name their values once, next to the enum:
//   enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
//   ENGINE_ENUM(ForceMode, Force, Acceleration, Impulse, VelocityChange)
// (inside a class, for a nested enum: ENGINE_NESTED_ENUM(Kind, A, B)).
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

// The forward declaration is enough here, because the codecs handle a Template only through
// shared_ptr and never look inside it.
class Template;

// ---- enums ------------------------------------------------------------------

struct EnumEntry {
    // Values are widened to long long so that one entry type serves enums of different underlying
    // types; comparisons with an enum value cast it the same way.
    long long value;
    const char* name;
};

// True for an enum for which argument-dependent lookup finds an EngineEnumEntries overload taking
// E*. Both macros at the end of the header provide one, as a free function or as a friend of the
// enclosing class. The macro must come before the first use of the enum's codec, or the enum may
// be taken as having no names.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E* p) {
    { EngineEnumEntries(p) } -> std::convertible_to<std::span<const EnumEntry>>;
};

/// The declared names of an enum (empty when it has none).
template <class E>
std::span<const EnumEntry> EnumEntries() {
    // The null pointer only selects the overload and is never dereferenced. The returned span
    // stays valid for the rest of the program, as the macros keep the entries in a static array.
    if constexpr (NamedEnum<E>) return EngineEnumEntries(static_cast<E*>(nullptr));
    else return {};
}
/// Name of a value, or null when it has none.
template <class E>
const char* EnumName(E value) {
    // Searches in declaration order, so when two names share one value the name listed first in
    // the macro is returned, and that is the one that gets written.
    for (const auto& e : EnumEntries<E>())
        if (e.value == static_cast<long long>(value)) return e.name;
    return nullptr;
}
/// Value of a name (exact, case-sensitive), or nullopt.
template <class E>
std::optional<E> EnumParse(std::string_view name) {
    // An enum without names gives an empty span, so the loop does not run and the result is
    // nullopt for whatever text was given.
    for (const auto& e : EnumEntries<E>())
        if (name == e.name) return static_cast<E>(e.value);
    return std::nullopt;
}

namespace detail {
std::string EnumNameList(std::span<const EnumEntry> entries);
// The caller supplies room for count floats; the vector codecs pass a local array of exactly that
// size.
void ReadFloats(const nlohmann::json& j, float* out, int count, const char* what, ReadContext& ctx);
nlohmann::json WriteFloats(const float* values, int count);
void ReadQuaternion(const nlohmann::json& j, Quaternion& out, ReadContext& ctx);
void ReadColor(const nlohmann::json& j, Color& out, ReadContext& ctx);
void ReadKeyframe(const nlohmann::json& j, Keyframe& out, ReadContext& ctx);
nlohmann::json WriteKeyframe(const Keyframe& k);
// The lower bound is signed and the upper one unsigned, so one function covers both extremes: a
// 64-bit unsigned field passes 0 and 18446744073709551615, an 8-bit signed one passes -128 and
// 127.
long long ReadInteger(const nlohmann::json& j, long long lo, unsigned long long hi, ReadContext& ctx);
double ReadNumber(const nlohmann::json& j, double limit, ReadContext& ctx);
/// "Root/Child/Object" of a live object, for writing references.
std::string ScenePathOf(const GameObject* go);
nlohmann::json WriteRef(const Object* target);
// Asset loading for asset-reference fields (Resources.cpp); failures go through ctx.
std::shared_ptr<const void> LoadRecordAsset(std::type_index type, const char* typeName, const std::string& name,
                                            ReadContext& ctx);
std::shared_ptr<const Template> LoadTemplateAsset(const std::string& name, ReadContext& ctx);
/// Name under which an asset is cached, or empty.
std::string AssetNameOf(const void* asset);
}  // namespace detail

// ---- scalars ------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
    static std::string Name() { return "bool"; }
    static void Read(const nlohmann::json& j, bool& out, ReadContext& ctx) {
        // WrongType throws, so the conversion below is reached only with a boolean; numbers such
        // as 0 and 1 are not accepted as flags.
        if (!j.is_boolean()) ctx.WrongType("true or false", j);
        out = j.get<bool>();
    }
    static nlohmann::json Write(bool v) { return v; }
};

// Covers the integral types except bool, which has its own codec and is excluded here so that a
// flag is never read as a number.
template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static std::string Name() { return std::is_signed_v<I> ? "int" : "unsigned int"; }
    static void Read(const nlohmann::json& j, I& out, ReadContext& ctx) {
        out = static_cast<I>(detail::ReadInteger(j, static_cast<long long>(std::numeric_limits<I>::min()),
                                                 static_cast<unsigned long long>(std::numeric_limits<I>::max()), ctx));
    }
    static nlohmann::json Write(I v) { return v; }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static std::string Name() { return std::is_same_v<F, float> ? "float" : "double"; }
    static void Read(const nlohmann::json& j, F& out, ReadContext& ctx) {
        // The largest finite value of F goes along as the limit, because the number arrives as a
        // double and may be too large for a float field.
        out = static_cast<F>(detail::ReadNumber(j, static_cast<double>(std::numeric_limits<F>::max()), ctx));
    }
    static nlohmann::json Write(F v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static std::string Name() { return "string"; }
    static void Read(const nlohmann::json& j, std::string& out, ReadContext& ctx) {
        if (!j.is_string()) ctx.WrongType("a string", j);
        out = j.get<std::string>();
    }
    static nlohmann::json Write(const std::string& v) { return v; }
};

// Reads an enum by name or by number. With ForceMode as in the header's example, "Impulse" and 2
// both give ForceMode::Impulse. An unknown name fails with the list of valid ones, or with a hint
// to use a number when the enum declares none.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static std::string Name() { return "enum"; }
    static void Read(const nlohmann::json& j, E& out, ReadContext& ctx) {
        const auto entries = EnumEntries<E>();
        if (j.is_string()) {
            const std::string name = j.get<std::string>();
            if (auto v = EnumParse<E>(name)) {
                out = *v;
                return;
            }
            ctx.Fail("unknown enum value \"" + name + "\"" +
                     (entries.empty() ? std::string(" (this enum has no names; use a number)")
                                      : " (one of: " + detail::EnumNameList(entries) + ")"));
        }
        if (!j.is_number()) ctx.WrongType(entries.empty() ? "a number" : "a name or a number", j);
        // The number is checked against the range of the underlying type, not against the declared
        // names, so a value without a name is accepted here.
        out = static_cast<E>(detail::ReadInteger(j, static_cast<long long>(std::numeric_limits<U>::min()),
                                                 static_cast<unsigned long long>(std::numeric_limits<U>::max()), ctx));
    }
    static nlohmann::json Write(E v) {
        // Prefers the name, so that files stay readable and survive renumbering. A value without a
        // name is written as its number, which Read accepts as well.
        if (const char* n = EnumName(v)) return n;
        return static_cast<U>(v);
    }
};

// ---- math values ---------------------------------------------------------------

template <>
struct FieldCodec<Vector2> {
    static std::string Name() { return "Vector2"; }
    static void Read(const nlohmann::json& j, Vector2& out, ReadContext& ctx) {
        float v[2];
        // The components go to a local array first, so out keeps its old value when reading
        // throws.
        detail::ReadFloats(j, v, 2, "Vector2", ctx);
        out = {v[0], v[1]};
    }
    // A braced list of plain numbers becomes a JSON array, which is the list form Read accepts.
    static nlohmann::json Write(const Vector2& v) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Vector3> {
    static std::string Name() { return "Vector3"; }
    static void Read(const nlohmann::json& j, Vector3& out, ReadContext& ctx) {
        float v[3];
        detail::ReadFloats(j, v, 3, "Vector3", ctx);
        out = {v[0], v[1], v[2]};
    }
    static nlohmann::json Write(const Vector3& v) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldCodec<Vector4> {
    static std::string Name() { return "Vector4"; }
    static void Read(const nlohmann::json& j, Vector4& out, ReadContext& ctx) {
        float v[4];
        detail::ReadFloats(j, v, 4, "Vector4", ctx);
        out = {v[0], v[1], v[2], v[3]};
    }
    static nlohmann::json Write(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
};

template <>
struct FieldCodec<Quaternion> {
    static std::string Name() { return "Quaternion"; }
    // A list is taken as Euler degrees and an object as raw components, which is why Write
    // produces the object form: its values can't be mistaken for angles.
    static void Read(const nlohmann::json& j, Quaternion& out, ReadContext& ctx) { detail::ReadQuaternion(j, out, ctx); }
    /// Written exactly, as components; Euler degrees are for hand-written files.
    static nlohmann::json Write(const Quaternion& q) { return {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}}; }
};

template <>
struct FieldCodec<Color> {
    static std::string Name() { return "Color"; }
    static void Read(const nlohmann::json& j, Color& out, ReadContext& ctx) { detail::ReadColor(j, out, ctx); }
    // Alpha is written even when it is 1, so the output is a list of four numbers.
    static nlohmann::json Write(const Color& c) { return {c.r, c.g, c.b, c.a}; }
};

template <>
struct FieldCodec<Keyframe> {
    static std::string Name() { return "Keyframe"; }
    static void Read(const nlohmann::json& j, Keyframe& out, ReadContext& ctx) { detail::ReadKeyframe(j, out, ctx); }
    static nlohmann::json Write(const Keyframe& k) { return detail::WriteKeyframe(k); }
};

template <>
struct FieldCodec<AnimationCurve> {
    static std::string Name() { return "AnimationCurve"; }
    static void Read(const nlohmann::json& j, AnimationCurve& out, ReadContext& ctx) {
        if (!j.is_array()) ctx.WrongType("a list of keys", j);
        // The keys are read into a separate vector and the curve is replaced at the end, so a bad
        // key leaves the old curve in place. The Index scope adds the position, such as [2], to
        // the error path.
        std::vector<Keyframe> keys(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            auto idx = ctx.Index(i);
            detail::ReadKeyframe(j[i], keys[i], ctx);
        }
        out = AnimationCurve(std::move(keys));
    }
    static nlohmann::json Write(const AnimationCurve& c) {
        // Starts from an explicit array, because a default json value is null: a curve without
        // keys must be written as [] for Read to take it back.
        nlohmann::json out = nlohmann::json::array();
        for (const auto& k : c.Keys()) out.push_back(detail::WriteKeyframe(k));
        return out;
    }
};

// ---- containers ------------------------------------------------------------------

template <class U>
struct FieldCodec<std::vector<U>> {
    static std::string Name() { return "list of " + FieldCodec<U>::Name(); }
    // Replaces the list instead of merging into it: each element starts from U{}, so nothing
    // carries over from the old element at the same position. When an element fails, out is left
    // holding the elements read before it.
    static void Read(const nlohmann::json& j, std::vector<U>& out, ReadContext& ctx) {
        if (!j.is_array()) ctx.WrongType("a list", j);
        out.clear();
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            auto idx = ctx.Index(i);
            U item{};
            // std::vector<bool> packs its elements and has no address for a single one, so no
            // locator step can be formed. None is needed, since a bool can't contain a reference.
            if constexpr (std::is_same_v<U, bool>) {
                FieldCodec<U>::Read(j[i], item, ctx);
            } else {
                // The item is still a local here and moves when it is pushed, so its present
                // address is useless to a fixup. The step instead says how to reach element i from
                // the finished vector. It captures i by value because the fixup keeps a copy of
                // the step beyond this loop.
                auto loc = ctx.Locate([i](void* p) -> void* { return &(*static_cast<std::vector<U>*>(p))[i]; });
                FieldCodec<U>::Read(j[i], item, ctx);
            }
            out.push_back(std::move(item));
        }
    }
    static nlohmann::json Write(const std::vector<U>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& item : v) out.push_back(FieldCodec<U>::Write(item));
        return out;
    }
    // Exists only when the element codec has a Remap, so a list of Ref<T> or a list of such lists
    // gets one, while a list of ints does not. Code can test for it with a requires expression.
    static void Remap(std::vector<U>& v, const CloneMap& map)
        requires requires(U& u) { FieldCodec<U>::Remap(u, map); }
    {
        for (auto& item : v) FieldCodec<U>::Remap(item, map);
    }
};

template <class U>
struct FieldCodec<std::optional<U>> {
    static std::string Name() { return "optional " + FieldCodec<U>::Name(); }
    static void Read(const nlohmann::json& j, std::optional<U>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        // An existing value is kept and read into, so an optional record merges: with a = 1 and b
        // = 2 held, {"b": 3} gives a = 1 and b = 3. An empty optional is filled with a default
        // first, as Read needs an object to write to.
        if (!out) out.emplace();
        // Steps from the optional to the value inside it. The optional must still hold a value
        // when the fixup runs, because the step dereferences it without a check.
        auto loc = ctx.Locate([](void* p) -> void* { return &**static_cast<std::optional<U>*>(p); });
        FieldCodec<U>::Read(j, *out, ctx);
    }
    static nlohmann::json Write(const std::optional<U>& v) { return v ? FieldCodec<U>::Write(*v) : nlohmann::json(); }
    static void Remap(std::optional<U>& v, const CloneMap& map)
        requires requires(U& u) { FieldCodec<U>::Remap(u, map); }
    {
        if (v) FieldCodec<U>::Remap(*v, map);
    }
};

template <class U>
struct FieldCodec<std::map<std::string, U>> {
    static std::string Name() { return "map of " + FieldCodec<U>::Name(); }
    // Replaces the whole map. Each value starts from U{} and is inserted only after it was read,
    // so a failure leaves the entries that came before it.
    static void Read(const nlohmann::json& j, std::map<std::string, U>& out, ReadContext& ctx) {
        if (!j.is_object()) ctx.WrongType("an object", j);
        out.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string key = it.key();
            const nlohmann::json& value = it.value();
            auto k = ctx.Key(key);
            U item{};
            // Looks the entry up again by key when the fixup runs, since the item is a local until
            // emplace. The key is captured as a copy, because the fixup outlives this iteration;
            // at() throws if the entry has been removed by then.
            auto loc = ctx.Locate([key](void* p) -> void* { return &static_cast<std::map<std::string, U>*>(p)->at(key); });
            FieldCodec<U>::Read(value, item, ctx);
            out.emplace(key, std::move(item));
        }
    }
    static nlohmann::json Write(const std::map<std::string, U>& v) {
        // An explicit object keeps an empty map as {}, where a default json value would be null
        // and be rejected by Read.
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, item] : v) out[key] = FieldCodec<U>::Write(item);
        return out;
    }
    static void Remap(std::map<std::string, U>& v, const CloneMap& map)
        requires requires(U& u) { FieldCodec<U>::Remap(u, map); }
    {
        for (auto& [key, item] : v) FieldCodec<U>::Remap(item, map);
    }
};

/// Nested records: an object of the record's fields; fields not given keep their values.
template <ReflectedRecord R>
struct FieldCodec<R> {
    static std::string Name() { return R::StaticTypeName(); }
    static void Read(const nlohmann::json& j, R& out, ReadContext& ctx) {
        // The record is passed on as an untyped address, so the type info looked up from typeid(R)
        // must describe exactly this object; the field table is applied to it.
        ReadRecordFields(RequireRecordType(typeid(R), R::StaticTypeName(), ctx), &out, j, ctx);
    }
    static nlohmann::json Write(const R& v) {
        // A record type that isn't registered has no field table and is written as an empty
        // object.
        const TypeInfo* info = TypeRegistry::Instance().Find<R>();
        return info ? WriteRecordFields(*info, &v) : nlohmann::json::object();
    }
    // Runs each field's clone with v as both source and destination, so a clone function must
    // tolerate the two being the same object. A type that isn't registered is left as it is.
    static void Remap(R& v, const CloneMap& map) {
        if (const TypeInfo* info = TypeRegistry::Instance().Find<R>())
            for (const auto& f : info->fields) f.clone(&v, &v, map);
    }
};

// ---- references inside templates ---------------------------------------------------

template <class T>
struct FieldCodec<Ref<T>> {
    static_assert(std::is_base_of_v<Object, T>, "Ref<T> fields point at game objects or components");
    // Name of the target type for messages and for the request. Types without a StaticTypeName,
    // other than GameObject and Component, fall back to the typeid name, whose spelling depends on
    // the compiler.
    static std::string TargetName() {
        if constexpr (std::is_same_v<T, GameObject>) return "GameObject";
        else if constexpr (requires { T::StaticTypeName(); }) return T::StaticTypeName();
        else if constexpr (std::is_same_v<T, Component>) return "Component";
        else return typeid(T).name();
    }
    static std::string Name() { return "Ref<" + TargetName() + ">"; }
    static void Read(const nlohmann::json& j, Ref<T>& out, ReadContext& ctx) {
        // Cleared at once, so null gives an empty reference and a non-null one stays empty until
        // its fixup is applied.
        out.Reset();
        if (j.is_null()) return;
        RefRequest req;
        if (j.is_string()) {
            req.path = j.get<std::string>();
        } else if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                const std::string& key = it.key();
                const nlohmann::json& value = it.value();
                if (key == "ref") {
                    if (!value.is_string()) ctx.WrongType("a path string in \"ref\"", value);
                    req.path = value.get<std::string>();
                } else if (key == "component") {
                    if (!value.is_string()) ctx.WrongType("a component type name in \"component\"", value);
                    req.component = value.get<std::string>();
                } else if (key == "index") {
                    // Accepts whole numbers from 0 to 1048576, so the cast to int can't overflow.
                    req.index = static_cast<int>(detail::ReadInteger(value, 0, 1 << 20, ctx));
                } else {
                    ctx.Fail("unknown key \"" + key + "\" in a reference (keys: ref, component, index)");
                }
            }
            // Checked after the loop because keys may come in any order, and "component" or
            // "index" alone don't say which object is meant.
            if (!j.contains("ref")) ctx.Fail("a reference needs \"ref\": the path of the object");
        } else {
            ctx.WrongType("a reference (\"Path/To/Object\" or {\"ref\": ..., \"component\": ...}) or null", j);
        }
        req.gameObject = std::is_same_v<T, GameObject>;
        // True when a Transform can be held by a Ref<T>, that is when T is Transform itself or one
        // of its bases.
        req.acceptsTransform = std::is_base_of_v<T, Transform>;
        if constexpr (!std::is_same_v<T, GameObject>)
            req.accepts = [](Component* c) { return dynamic_cast<T*>(c) != nullptr; };
        req.targetType = TargetName();
        if (req.gameObject && !req.component.empty())
            ctx.Fail("a Ref<GameObject> points at an object; leave out \"component\"");
        // Registers the reference instead of setting it. AddReference stores the target with a
        // copy of the current locator, and RefFixup::Apply later walks that path and calls Assign
        // on the Ref it arrives at.
        ctx.AddReference(req, &Assign);
    }
    static nlohmann::json Write(const Ref<T>& v) { return detail::WriteRef(v.Get()); }
    static void Remap(Ref<T>& v, const CloneMap& map) {
        if (!v) return;
        // The map is keyed by Object address, hence the cast before the lookup. A target inside
        // the copied tree is found and swapped for its copy; one outside isn't found, and the
        // reference stays unchanged.
        auto it = map.find(static_cast<const Object*>(v.Get()));
        if (it != map.end()) v = Ref<T>(dynamic_cast<T*>(it->second));
    }

private:
    // Gives the fixup a plain function pointer with T erased. The address must be that of a
    // Ref<T>; a target of another type makes the dynamic_cast null and so empties the reference.
    static void Assign(void* ref, Object* target) { *static_cast<Ref<T>*>(ref) = Ref<T>(dynamic_cast<T*>(target)); }
};

// ---- assets by name ------------------------------------------------------------------

/// How an asset type is found by name. Specialise for new asset kinds (audio clips):
///   static std::shared_ptr<const T> Load(const std::string& name, ReadContext& ctx);  // fails through ctx
///   static std::string Kind();
template <class T>
struct AssetLoader;

template <ReflectedRecord T>
struct AssetLoader<T> {
    static std::string Kind() { return T::StaticTypeName(); }
    static std::shared_ptr<const T> Load(const std::string& name, ReadContext& ctx) {
        // The cast shares ownership with the pointer it came from. It checks nothing at run time
        // and is right only because the type passed along is that of T.
        return std::static_pointer_cast<const T>(
            detail::LoadRecordAsset(std::type_index(typeid(T)), T::StaticTypeName(), name, ctx));
    }
};

template <>
struct AssetLoader<Template> {
    static std::string Kind() { return "Template"; }
    static std::shared_ptr<const Template> Load(const std::string& name, ReadContext& ctx) {
        return detail::LoadTemplateAsset(name, ctx);
    }
};

template <class T>
struct FieldCodec<std::shared_ptr<const T>> {
    static std::string Name() { return "asset " + AssetLoader<T>::Kind(); }
    static void Read(const nlohmann::json& j, std::shared_ptr<const T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) ctx.WrongType("an asset name (\"Folder/Name\") or null", j);
        // Assigned after Load returns, so a failure that throws leaves the previous asset in the
        // field.
        out = AssetLoader<T>::Load(j.get<std::string>(), ctx);
    }
    static nlohmann::json Write(const std::shared_ptr<const T>& v) {
        if (!v) return nullptr;
        // An asset without a cached name can't be referred to in JSON and is written as null, the
        // same as an empty pointer.
        std::string name = detail::AssetNameOf(v.get());
        return name.empty() ? nlohmann::json() : nlohmann::json(name);
    }
};

}  // namespace engine

// ENGINE_ENUM(Type, A, B, C): names the values of an enum at namespace scope.
#define ENGINE_ENUM(Type, ...)                                                                  \
    [[maybe_unused]] inline std::span<const ::engine::EnumEntry> EngineEnumEntries(Type*) {     \
        static const ::engine::EnumEntry entries[] = {ENGINE_ENUM_FOR_EACH(Type, __VA_ARGS__)}; \
        return entries;                                                                         \
    }
// ENGINE_NESTED_ENUM(Kind, A, B): the same for an enum declared inside a class (in the class).
#define ENGINE_NESTED_ENUM(Type, ...)                                                           \
    friend std::span<const ::engine::EnumEntry> EngineEnumEntries(Type*) {                      \
        static const ::engine::EnumEntry entries[] = {ENGINE_ENUM_FOR_EACH(Type, __VA_ARGS__)}; \
        return entries;                                                                         \
    }

// Expands ENGINE_ENUM_ENTRY over up to 256 names.
#define ENGINE_ENUM_PARENS ()
// Forces repeated rescans, since one pass of the preprocessor emits a single entry. Each level
// applies the one below it four times: EXPAND2 makes 4 innermost passes, EXPAND3 16, EXPAND4 64
// and this one 256.
#define ENGINE_ENUM_EXPAND(...) ENGINE_ENUM_EXPAND4(ENGINE_ENUM_EXPAND4(ENGINE_ENUM_EXPAND4(ENGINE_ENUM_EXPAND4(__VA_ARGS__))))
#define ENGINE_ENUM_EXPAND4(...) ENGINE_ENUM_EXPAND3(ENGINE_ENUM_EXPAND3(ENGINE_ENUM_EXPAND3(ENGINE_ENUM_EXPAND3(__VA_ARGS__))))
#define ENGINE_ENUM_EXPAND3(...) ENGINE_ENUM_EXPAND2(ENGINE_ENUM_EXPAND2(ENGINE_ENUM_EXPAND2(ENGINE_ENUM_EXPAND2(__VA_ARGS__))))
#define ENGINE_ENUM_EXPAND2(...) ENGINE_ENUM_EXPAND1(ENGINE_ENUM_EXPAND1(ENGINE_ENUM_EXPAND1(ENGINE_ENUM_EXPAND1(__VA_ARGS__))))
#define ENGINE_ENUM_EXPAND1(...) __VA_ARGS__
#define ENGINE_ENUM_FOR_EACH(Type, ...) __VA_OPT__(ENGINE_ENUM_EXPAND(ENGINE_ENUM_HELPER(Type, __VA_ARGS__)))
// Emits one entry and leaves a deferred call for the remaining names. ENGINE_ENUM_AGAIN isn't
// followed directly by a parenthesis in this pass, so it expands only in the next one, which gets
// round the ban on recursive macros. For (Kind, A, B), the first pass gives the entry for A and
// the next the entry for B; then __VA_OPT__ is empty and the chain ends.
#define ENGINE_ENUM_HELPER(Type, name, ...) \
    {static_cast<long long>(Type::name), #name}, __VA_OPT__(ENGINE_ENUM_AGAIN ENGINE_ENUM_PARENS(Type, __VA_ARGS__))
#define ENGINE_ENUM_AGAIN() ENGINE_ENUM_HELPER
