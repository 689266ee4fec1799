#pragma once
// Serialised fields: every component type and settings record declares its fields
// once, and the template loader, the cloner and the tools all read that one table.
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
// ENGINE_REGISTER_RECORD the same way.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Component;
class ReadContext;

/// One serialised field: name, how to read it from JSON into an instance, how to
/// write it back. `instance` points at the owning object (component or record).
struct FieldInfo {
    std::string name;
    std::string typeName;  ///< for messages: "float", "Vector3", "Ref<Rigidbody>", ...
    std::function<void(void* instance, const nlohmann::json& value, ReadContext& ctx)> read;
    std::function<nlohmann::json(const void* instance)> write;
};

/// Field table of one type.
struct TypeInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    /// Makes a default instance (components: not yet attached to an object).
    std::function<void*()> create;
    bool isComponent = false;
    const FieldInfo* FindField(const std::string& n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

/// Name -> type table, filled by static registration at start-up.
class TypeRegistry {
public:
    static TypeRegistry& Instance();
    void Register(TypeInfo info);
    const TypeInfo* Find(const std::string& name) const;
    std::vector<std::string> Names() const;

private:
    std::vector<std::unique_ptr<TypeInfo>> _types;
};

/// Converts one field value between JSON and C++. Specialised by the assets module for
/// numbers, strings, vectors, quaternions (Euler degrees), colours, curves, enums,
/// lists, nested records, references inside a template and asset references.
template <class V, class Enable = void>
struct FieldCodec;

/// Builder handed to a type's registration body.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <class V>
    TypeBuilder& Field(const std::string& name, V T::*member) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<V>::Name();
        f.read = [member](void* inst, const nlohmann::json& j, ReadContext& ctx) {
            FieldCodec<V>::Read(j, static_cast<T*>(inst)->*member, ctx);
        };
        f.write = [member](const void* inst) { return FieldCodec<V>::Write(static_cast<const T*>(inst)->*member); };
        _info.fields.push_back(std::move(f));
        return *this;
    }

    /// A field behind a getter and a setter (values that need work when set).
    template <class G, class S>
    TypeBuilder& Property(const std::string& name, G getter, S setter) {
        using V = std::decay_t<decltype((std::declval<const T&>().*getter)())>;
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<V>::Name();
        f.read = [setter](void* inst, const nlohmann::json& j, ReadContext& ctx) {
            V v{};
            FieldCodec<V>::Read(j, v, ctx);
            (static_cast<T*>(inst)->*setter)(v);
        };
        f.write = [getter](const void* inst) { return FieldCodec<V>::Write((static_cast<const T*>(inst)->*getter)()); };
        _info.fields.push_back(std::move(f));
        return *this;
    }

private:
    TypeInfo& _info;
};

namespace detail {
template <class T, bool IsComponent>
struct Registrar {
    explicit Registrar(const char* name, void (*body)(TypeBuilder<T>&)) {
        TypeInfo info;
        info.name = name;
        info.isComponent = IsComponent;
        info.create = []() -> void* { return new T(); };
        TypeBuilder<T> b(info);
        body(b);
        TypeRegistry::Instance().Register(std::move(info));
    }
};
}  // namespace detail

}  // namespace engine

/// Inside a component class: names the type for logs and templates.
#define ENGINE_COMPONENT(Type) \
    static constexpr const char* StaticTypeName() { return #Type; } \
    const char* TypeName() const override { return #Type; }

/// Inside a plain record (settings asset, nested struct).
#define ENGINE_RECORD(Type) \
    static constexpr const char* StaticTypeName() { return #Type; }

#define ENGINE_REGISTER_IMPL(Type, IsComp)                                                        \
    static void Type##_Reflect(::engine::TypeBuilder<Type>& t);                                    \
    static const ::engine::detail::Registrar<Type, IsComp> Type##_registrar(#Type, &Type##_Reflect); \
    static void Type##_Reflect([[maybe_unused]] ::engine::TypeBuilder<Type>& t)

/// In the component's .cpp: registers the type and opens the body that declares fields.
#define ENGINE_REGISTER_COMPONENT(Type) ENGINE_REGISTER_IMPL(Type, true)
#define ENGINE_REGISTER_RECORD(Type) ENGINE_REGISTER_IMPL(Type, false)
