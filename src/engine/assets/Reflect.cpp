#include "engine/assets/Reflect.h"

namespace engine {

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry r;
    return r;
}

void TypeRegistry::Register(TypeInfo info) { _types.push_back(std::make_unique<TypeInfo>(std::move(info))); }

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    for (const auto& t : _types)
        if (t->name == name) return t.get();
    return nullptr;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& t : _types) out.push_back(t->name);
    return out;
}

}  // namespace engine
