/*
 * Copies an object tree in three passes: list the sources and check their component types, build
 * the objects and components while recording source-to-copy pairs, then copy the fields with that
 * map. An exception while building or copying fields destroys the partial copy and is rethrown as
 * an AssetError naming the original.
 */
#include "engine/assets/ObjectCloner.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/assets/AssetError.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Assert.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject* ObjectCloner::Clone(const GameObject& original, Transform* parent) {
    Scene* scene = parent ? parent->scene() : original.scene();
    ENGINE_ASSERT(scene != nullptr, "cloning '" + original.Name() + "' with no scene");
    if (!scene) return nullptr;

    // The list is complete before anything is created, so a parent inside the original's own tree
    // does not make the copies get copied again.
    std::vector<const GameObject*> sources;
    original.VisitPreOrder(true, [&](const GameObject* go) {
        sources.push_back(go);
        return true;
    });
    // Every type must be known before anything is built.
    for (const GameObject* go : sources)
        for (const auto& c : go->Components()) {
            // Transforms are skipped here and in the build loop: a new object already has one, and
            // its values are set directly.
            if (dynamic_cast<const Transform*>(c.get())) continue;
            const Component& component = *c;
            if (!TypeRegistry::Instance().Find(std::type_index(typeid(component))))
                throw AssetError("", detail::ScenePathOf(go), c->TypeName(), "",
                                 "cannot copy: the component's type is not registered (ENGINE_REGISTER_COMPONENT)");
        }

    struct Pair {
        const TypeInfo* type;
        Component* source;
        Component* copy;
    };
    std::vector<Pair> pairs;
    CloneMap map;
    std::unordered_map<const GameObject*, GameObject*> copies;
    GameObject* root = nullptr;

    // Declared outside the try block, so the scope is still open while the handler destroys a
    // partial copy.
    Scene::ConstructionScope construction(*scene);
    try {
        for (const GameObject* src : sources) {
            // Pre-order puts a parent before its children, so the parent's copy is already in the
            // table. The original itself goes under the given parent.
            Transform* p = src == &original ? parent : copies.at(src->Parent())->transform();
            GameObject* go = scene->CreateGameObject(src->Name(), p);
            if (!root) root = go;
            copies[src] = go;
            if (!src->ActiveSelf()) go->SetActive(false);
            go->SetLayer(src->Layer());
            go->SetTag(src->Tag());
            Transform* t = go->transform();
            const Transform* st = src->transform();
            t->SetLocalPosition(st->LocalPosition());
            t->SetLocalRotation(st->LocalRotation());
            t->SetLocalScale(st->LocalScale());
            map[src] = go;
            map[st] = t;
            for (const auto& c : src->Components()) {
                if (dynamic_cast<const Transform*>(c.get())) continue;
                const Component& component = *c;
                const TypeInfo* type = TypeRegistry::Instance().Find(std::type_index(typeid(component)));
                std::unique_ptr<Component> made(type->createComponent());
                // The enabled state is set before the component is added to its object.
                if (type->isBehaviour)
                    static_cast<Behaviour*>(made.get())->SetEnabled(static_cast<const Behaviour*>(c.get())->Enabled());
                Component* added = go->AddComponent(std::move(made));
                map[c.get()] = added;
                pairs.push_back({type, c.get(), added});
            }
        }
        // Fields after every copy exists, so references inside the tree can be re-pointed.
        for (const Pair& pr : pairs) {
            void* dst = pr.type->instanceOf(pr.copy);
            const void* src = pr.type->instanceOf(pr.source);
            for (const FieldInfo& f : pr.type->fields) f.clone(dst, src, map);
        }
    } catch (const std::exception& e) {
        // root is still null if creating the first object threw.
        if (root) GameObject::DestroyImmediate(root);
        throw AssetError("", detail::ScenePathOf(&original), "", "", std::string("copying failed: ") + e.what());
    }
    return root;
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    ENGINE_ASSERT(original != nullptr, "Instantiate with a null original");
    return original ? ObjectCloner::Clone(*original, parent) : nullptr;
}

}  // namespace engine
