/*
 * Implements the parts of a scene node that need the scene or the transform: adding components,
 * switching activity and asking for destruction. The tree itself lives in the transforms, so
 * parent and child queries go through them. Attaching, activating and destroying all end in the
 * owning scene, which runs the component hooks and keeps the destroy queue.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string name) : _scene(scene) { _name = std::move(name); }

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    ENGINE_ASSERT(layer >= 0 && layer < 32, "layer must be 0..31, got " + std::to_string(layer));
    // Clamps even if execution goes on past the assertion: 40 is stored as 31, -3 as 0.
    _layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

GameObject* GameObject::Parent() const {
    return _transform && _transform->Parent() ? _transform->Parent()->gameObject() : nullptr;
}

int GameObject::ChildObjectCount() const { return _transform ? _transform->ChildCount() : 0; }

GameObject* GameObject::ChildObject(int index) const { return _transform->GetChild(index)->gameObject(); }

Component* GameObject::AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    ENGINE_ASSERT(component != nullptr, "AddComponent with a null component");
    if (!component) return nullptr;
    Component* c = component.get();
    const bool isTransform = dynamic_cast<Transform*>(c) != nullptr;
    if (isTransform && _transform != nullptr) {
        ENGINE_ASSERT(false, "'" + Name() + "' already has a Transform; a game object has exactly one");
        // Returning here deletes the refused component, since the parameter still owns it.
        return nullptr;
    }
    if (_destroying) {
        ENGINE_ASSERT(false, "Cannot add a " + std::string(c->TypeName()) + " to '" + Name() +
                                 "' while it is being destroyed");
        return nullptr;
    }
    // The owner, the list and the cleared lookups must be in place before the scene is told: it
    // may run Awake and OnEnable at once, and those may call GetComponent or add more components.
    c->_gameObject = this;
    if (isTransform) _transform = static_cast<Transform*>(c);
    _components.push_back(std::move(component));
    ComponentsChanged();
    _scene->OnComponentAdded(c);
    return c;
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
    // Inactive objects are included, otherwise a switched-off subtree could never be turned on
    // again.
    VisitPreOrder(true, [&](const GameObject* cgo) {
        auto* go = const_cast<GameObject*>(cgo);
        const GameObject* parent = go->Parent();
        // The parent's flag is already final here. A child whose own switch is off stays inactive
        // when its parent comes back, and gets no hooks.
        const bool now = go->_activeSelf && (parent == nullptr || parent->_activeInHierarchy);
        if (now != go->_activeInHierarchy) {
            go->_activeInHierarchy = now;
            changed.emplace_back(go);
        }
        return true;
    });
    // Pass 2: Awake/OnEnable or OnDisable, object by object in hierarchy order.
    for (auto& ref : changed) {
        // An earlier object's hook may have destroyed this one.
        GameObject* go = ref.Get();
        if (!go) continue;
        // Routines end before OnDisable runs, so reactivating the object does not resume them.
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
    // A target that is neither a game object nor a component is ignored.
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
