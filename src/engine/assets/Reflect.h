#pragma once
// Serialised fields: every component type and settings record declares its fields
// once, and the template loader, the settings loader, the object cloner and the tools
// all read that one table.
//
//   // Rigidbody.h
//   class Rigidbody : public engine::Component {
//   public:
//       ENGINE_COMPONENT(Rigidbody)
//       float mass = 1.0f;  ///< kg
//       ...
//   };
//   // Rigidbody.cpp
//   ENGINE_REGISTER_COMPONENT(Rigidbody) {
//       t.Field("mass", &Rigidbody::mass);
//       t.Property("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetKinematic);
//   }
//
// Plain records (settings assets, nested value structs) use ENGINE_RECORD /
// ENGINE_REGISTER_RECORD the same way. The registration body may name private
// members. Types whose short name is taken by another type (the same class name in
// two namespaces) use ENGINE_COMPONENT_NAMED(Type, "Namespace.Type").
//
// A field's value type needs a FieldCodec<V> (FieldCodec.h lists the ones provided:
// numbers, strings, enums, vectors, quaternions, colours, curves, lists, optionals,
// maps, nested records, Ref<T> inside templates, std::shared_ptr<const T> assets).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/ReadContext.h"
#include "engine/core/Assert.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"

namespace engine {

/// Applies a prepared field value to an owner (component or record) once the
/// template's objects exist; the resolver answers references.
using FieldSetter = std::function<void(void* owner, const RefResolver& refs)>;
/// Original -> copy, for the objects and components of a cloned tree.
using CloneMap = std::unordered_map<const Object*, Object*>;

/// One serialised field. `instance` points at the owning object as its own type.
struct FieldInfo {
    std::string name;
    std::string typeName;  ///< for messages: "float", "Vector3", "Ref<Rigidbody>", ...
    /// Decodes a JSON value now (all errors are raised here) and returns what sets it later.
    std::function<FieldSetter(const nlohmann::json& value, ReadContext& ctx)> prepare;
    /// Decodes a JSON value straight into an instance (settings records, nested values).
    std::function<void(void* instance, const nlohmann::json& value, ReadContext& ctx)> read;
    std::function<nlohmann::json(const void* instance)> write;
    /// Copies the value from src to dst, pointing references into a cloned tree at the copies.
    std::function<void(void* dst, const void* src, const CloneMap& map)> clone;
    /// Address of the value inside an instance; empty for properties.
    std::function<void*(void* instance)> address;
    /// Set when the value is a reflected record (sub-fields can be addressed "field.sub").
    std::optional<std::type_index> recordType;
};

/// Field table of one type.
struct TypeInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::type_index type = std::type_index(typeid(void));
    bool isComponent = false;
    bool isBehaviour = false;
    /// A default instance as its own type (new T); records are freed with destroy.
    void* (*create)() = nullptr;
    void (*destroy)(void*) = nullptr;
    /// Components: a default instance, not yet attached to an object.
    Component* (*createComponent)() = nullptr;
    /// Components: the component as its own type (for the field functions).
    void* (*instanceOf)(Component*) = nullptr;

    const FieldInfo* FindField(std::string_view n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    /// "a, b, c" for messages.
    std::string FieldNames() const;
};

/// Name -> type table, filled by static registration at start-up.
class TypeRegistry {
public:
    static TypeRegistry& Instance();
    /// Adds a type; a second type with the same name makes that name ambiguous.
    void Register(TypeInfo info);
    /// By registered name; null when absent or ambiguous.
    const TypeInfo* Find(std::string_view name) const;
    /// By C++ type; null when not registered.
    const TypeInfo* Find(std::type_index type) const;
    template <class T> const TypeInfo* Find() const { return Find(std::type_index(typeid(T))); }
    /// Two types registered under this name.
    bool IsAmbiguous(std::string_view name) const;
    std::vector<std::string> Names() const;
    /// The registered name closest to a misspelt one (components or records), or empty.
    std::string Suggest(std::string_view name, bool components) const;

private:
    std::vector<std::unique_ptr<TypeInfo>> _types;
    std::unordered_map<std::string, const TypeInfo*> _byName;
    std::unordered_map<std::type_index, const TypeInfo*> _byType;
    std::vector<std::string> _ambiguous;
};

/// Converts one field value between JSON and C++. Provides static Name(), Read(j, out,
/// ctx) (out holds a default value; failures go through ctx.Fail), Write(value), and,
/// for values that can hold references, Remap(value, map).
template <class V, class Enable = void>
struct FieldCodec;

/// A plain struct registered with ENGINE_RECORD / ENGINE_REGISTER_RECORD.
template <class T>
concept ReflectedRecord = std::is_class_v<T> && !std::is_base_of_v<Component, T> && requires { T::StaticTypeName(); };

/// Points references inside a copied value at the copies of a cloned tree.
template <class V>
void RemapRefs(V& value, const CloneMap& map) {
    if constexpr (requires { FieldCodec<V>::Remap(value, map); }) FieldCodec<V>::Remap(value, map);
}

// ---- helpers shared by the builders and codecs (Reflect.cpp) ----

/// The registered table of a record type; fails (through ctx) when it was never registered.
const TypeInfo& RequireRecordType(std::type_index type, const char* name, ReadContext& ctx);
/// Declaration index of the field a key starts with (fields.size() when unknown).
size_t FieldIndex(const TypeInfo& owner, std::string_view key);
/// Prepares one field of owner by key; "a.b" reaches sub-field b of record field a.
FieldSetter PrepareFieldPath(const TypeInfo& owner, std::string_view key, const nlohmann::json& value, ReadContext& ctx);
/// Prepares the listed fields of a record (a JSON object); unlisted fields keep their values.
FieldSetter PrepareRecordPatch(const TypeInfo& record, const nlohmann::json& value, ReadContext& ctx);
/// Reads one field by key ("a.b" as above) straight into an instance.
void ReadFieldPath(const TypeInfo& owner, void* instance, std::string_view key, const nlohmann::json& value,
                   ReadContext& ctx);
/// Reads every key of a JSON object into the matching fields; unknown keys fail.
void ReadRecordFields(const TypeInfo& record, void* instance, const nlohmann::json& value, ReadContext& ctx);
/// Every field of an instance as a JSON object.
nlohmann::json WriteRecordFields(const TypeInfo& record, const void* instance);

/// Builder handed to a type's registration body.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    /// A data member (of T or a base of T).
    template <class V, class C>
    TypeBuilder& Field(const std::string& name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base");
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<V>::Name();
        f.address = [member](void* inst) -> void* { return &(static_cast<T*>(inst)->*member); };
        f.read = [member](void* inst, const nlohmann::json& j, ReadContext& ctx) {
            auto loc = ctx.Locate([member](void* p) -> void* { return &(static_cast<T*>(p)->*member); });
            FieldCodec<V>::Read(j, static_cast<T*>(inst)->*member, ctx);
        };
        f.prepare = [member](const nlohmann::json& j, ReadContext& ctx) -> FieldSetter {
            if constexpr (ReflectedRecord<V>) {
                // A record in a template is patched: unlisted sub-fields keep the owner's values.
                const TypeInfo& rt = RequireRecordType(typeid(V), V::StaticTypeName(), ctx);
                FieldSetter patch = PrepareRecordPatch(rt, j, ctx);
                return [member, patch](void* inst, const RefResolver& r) { patch(&(static_cast<T*>(inst)->*member), r); };
            } else {
                V staged{};
                std::vector<RefFixup> fixups;
                {
                    ReadContext::FixupSink sink(ctx, fixups);
                    FieldCodec<V>::Read(j, staged, ctx);
                }
                if (fixups.empty())
                    return [member, staged](void* inst, const RefResolver&) { static_cast<T*>(inst)->*member = staged; };
                return [member, staged, fixups](void* inst, const RefResolver& r) {
                    V& m = static_cast<T*>(inst)->*member;
                    m = staged;
                    for (const auto& fx : fixups) fx.Apply(&m, r);
                };
            }
        };
        f.write = [member](const void* inst) { return FieldCodec<V>::Write(static_cast<const T*>(inst)->*member); };
        f.clone = [member](void* dst, const void* src, const CloneMap& map) {
            V& d = static_cast<T*>(dst)->*member;
            d = static_cast<const T*>(src)->*member;
            RemapRefs(d, map);
        };
        if constexpr (ReflectedRecord<V>) f.recordType = std::type_index(typeid(V));
        Add(std::move(f));
        return *this;
    }

    /// A field behind a getter and a setter (values that need work when set).
    template <class G, class S>
    TypeBuilder& Property(const std::string& name, G getter, S setter) {
        using V = std::decay_t<decltype((std::declval<const T&>().*getter)())>;
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<V>::Name();
        f.read = [getter, setter](void* inst, const nlohmann::json& j, ReadContext& ctx) {
            T* t = static_cast<T*>(inst);
            V v = (static_cast<const T*>(t)->*getter)();
            {
                auto noRefs = ctx.NoLocator();
                FieldCodec<V>::Read(j, v, ctx);
            }
            (t->*setter)(std::move(v));
        };
        f.prepare = [getter, setter](const nlohmann::json& j, ReadContext& ctx) -> FieldSetter {
            if constexpr (ReflectedRecord<V>) {
                const TypeInfo& rt = RequireRecordType(typeid(V), V::StaticTypeName(), ctx);
                FieldSetter patch = PrepareRecordPatch(rt, j, ctx);
                return [getter, setter, patch](void* inst, const RefResolver& r) {
                    T* t = static_cast<T*>(inst);
                    V v = (static_cast<const T*>(t)->*getter)();
                    patch(&v, r);
                    (t->*setter)(std::move(v));
                };
            } else {
                V staged{};
                std::vector<RefFixup> fixups;
                {
                    ReadContext::FixupSink sink(ctx, fixups);
                    FieldCodec<V>::Read(j, staged, ctx);
                }
                return [setter, staged, fixups](void* inst, const RefResolver& r) {
                    V v = staged;
                    for (const auto& fx : fixups) fx.Apply(&v, r);
                    (static_cast<T*>(inst)->*setter)(std::move(v));
                };
            }
        };
        f.write = [getter](const void* inst) { return FieldCodec<V>::Write((static_cast<const T*>(inst)->*getter)()); };
        f.clone = [getter, setter](void* dst, const void* src, const CloneMap& map) {
            V v = (static_cast<const T*>(src)->*getter)();
            RemapRefs(v, map);
            (static_cast<T*>(dst)->*setter)(std::move(v));
        };
        if constexpr (ReflectedRecord<V>) f.recordType = std::type_index(typeid(V));
        Add(std::move(f));
        return *this;
    }

private:
    void Add(FieldInfo f) {
        // A field declared twice would make templates ambiguous; the later one is a mistake.
        ENGINE_ASSERT(_info.FindField(f.name) == nullptr, "field '" + f.name + "' declared twice on " + _info.name);
        _info.fields.push_back(std::move(f));
    }
    TypeInfo& _info;
};

namespace detail {
template <class T, bool IsComponent>
struct Registrar {
    Registrar() {
        TypeInfo info;
        info.name = T::StaticTypeName();
        info.type = std::type_index(typeid(T));
        info.isComponent = IsComponent;
        info.create = []() -> void* { return new T(); };
        if constexpr (IsComponent) {
            static_assert(std::is_base_of_v<Component, T>, "ENGINE_REGISTER_COMPONENT needs a Component");
            info.isBehaviour = std::is_base_of_v<Behaviour, T>;
            info.createComponent = []() -> Component* { return new T(); };
            info.instanceOf = [](Component* c) -> void* { return static_cast<T*>(c); };
            info.destroy = [](void* p) { delete static_cast<T*>(p); };
        } else {
            info.destroy = [](void* p) { delete static_cast<T*>(p); };
        }
        TypeBuilder<T> b(info);
        T::EngineReflect(b);
        TypeRegistry::Instance().Register(std::move(info));
    }
};
}  // namespace detail

/// Decodes a settings-style JSON object into a record (unknown fields fail with the
/// source name in the message; missing fields keep their values).
template <ReflectedRecord T>
void ReadRecord(const nlohmann::json& value, T& out, const std::string& sourceName) {
    ReadContext ctx(sourceName);
    ReadRecordFields(RequireRecordType(typeid(T), T::StaticTypeName(), ctx), &out, value, ctx);
}

/// Every field of a record as a JSON object (field names as keys).
template <ReflectedRecord T>
nlohmann::json WriteRecord(const T& value) {
    const TypeInfo* info = TypeRegistry::Instance().Find<T>();
    ENGINE_ASSERT(info != nullptr, std::string("record type not registered: ") + T::StaticTypeName());
    return info ? WriteRecordFields(*info, &value) : nlohmann::json::object();
}

}  // namespace engine

#define ENGINE_REFLECT_CONCAT2(a, b) a##b
#define ENGINE_REFLECT_CONCAT(a, b) ENGINE_REFLECT_CONCAT2(a, b)

/// Inside a component class: names the type for logs and templates.
#define ENGINE_COMPONENT(Type) ENGINE_COMPONENT_NAMED(Type, #Type)
/// Same, with an explicit registered name ("PlayerCubeBoardV12.PlayerCubeBoardController").
#define ENGINE_COMPONENT_NAMED(Type, Name)                                  \
    static constexpr const char* StaticTypeName() { return Name; }          \
    const char* TypeName() const override { return Name; }                  \
    template <class, bool> friend struct ::engine::detail::Registrar;       \
    static void EngineReflect(::engine::TypeBuilder<Type>& t);

/// Inside a plain record (settings asset, nested struct).
#define ENGINE_RECORD(Type) ENGINE_RECORD_NAMED(Type, #Type)
#define ENGINE_RECORD_NAMED(Type, Name)                                     \
    static constexpr const char* StaticTypeName() { return Name; }          \
    template <class, bool> friend struct ::engine::detail::Registrar;       \
    static void EngineReflect(::engine::TypeBuilder<Type>& t);

#define ENGINE_REGISTER_IMPL(Type, IsComp)                                                               \
    static const ::engine::detail::Registrar<Type, IsComp> ENGINE_REFLECT_CONCAT(engineRegistrar_, __COUNTER__); \
    void Type::EngineReflect([[maybe_unused]] ::engine::TypeBuilder<Type>& t)

/// In the component's .cpp: registers the type and opens the body that declares fields.
#define ENGINE_REGISTER_COMPONENT(Type) ENGINE_REGISTER_IMPL(Type, true)
#define ENGINE_REGISTER_RECORD(Type) ENGINE_REGISTER_IMPL(Type, false)

#include "engine/assets/FieldCodec.h"
