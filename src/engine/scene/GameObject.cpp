#include "engine/scene/GameObject.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string name) : _scene(scene) { _name = std::move(name); }

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    ENGINE_ASSERT(layer >= 0 && layer < 32, "layer must be 0..31, got " + std::to_string(layer));
    _layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

GameObject* GameObject::Parent() const {
    return _transform && _transform->Parent() ? _transform->Parent()->gameObject() : nullptr;
}

int GameObject::ChildObjectCount() const { return _transform ? _transform->ChildCount() : 0; }

GameObject* GameObject::ChildObject(int index) const { return _transform->GetChild(index)->gameObject(); }

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    ENGINE_ASSERT(component != nullptr, "AddComponent with a null component");
    if (!component) return;
    Component* c = component.get();
    c->_gameObject = this;
    if (auto* t = dynamic_cast<Transform*>(c)) {
        ENGINE_ASSERT(_transform == nullptr, "a game object has exactly one Transform");
        _transform = t;
    }
    _components.push_back(std::move(component));
    _scene->OnComponentAdded(c);
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActive();
}

void GameObject::RefreshActive() {
    // Pass 1: hierarchy flags of the whole subtree (parents before children), so
    // hooks in pass 2 see the final state of every object.
    std::vector<Ref<GameObject>> changed;
    VisitPreOrder(true, [&](const GameObject* cgo) {
        auto* go = const_cast<GameObject*>(cgo);
        const GameObject* parent = go->Parent();
        const bool now = go->_activeSelf && (parent == nullptr || parent->_activeInHierarchy);
        if (now != go->_activeInHierarchy) {
            go->_activeInHierarchy = now;
            changed.emplace_back(go);
        }
        return true;
    });
    // Pass 2: Awake/OnEnable or OnDisable, object by object in hierarchy order.
    for (auto& ref : changed) {
        GameObject* go = ref.Get();
        if (!go) continue;
        if (!go->_activeInHierarchy)
            for (auto& c : go->_components) _scene->Routines().StopAll(c.get());
        // Index loop: hooks may add components to this object.
        for (size_t i = 0; i < go->_components.size(); ++i) _scene->RefreshComponent(go->_components[i].get());
    }
}

void GameObject::Destroy(Object* target, float delaySeconds) {
    if (!target) return;
    Scene* s = nullptr;
    if (auto* go = dynamic_cast<GameObject*>(target)) s = go->scene();
    else if (auto* c = dynamic_cast<Component*>(target)) s = c->scene();
    if (!s) return;
    s->RequestDestroy(target, delaySeconds);
}

void GameObject::DestroyImmediate(Object* target) {
    if (!target) return;
    Scene* s = nullptr;
    if (auto* go = dynamic_cast<GameObject*>(target)) s = go->scene();
    else if (auto* c = dynamic_cast<Component*>(target)) s = c->scene();
    if (s) s->DestroyNow(target);
}

}  // namespace engine
