#pragma once
// A node of the scene: a name, a layer, an active flag, a Transform (always its first
// component) and its other components in the order they were added.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;

class GameObject : public Object {
public:
    ~GameObject() override;

    /// Its Transform (never null).
    Transform* transform() const { return _transform; }
    /// The scene that owns it (never null).
    Scene* scene() const { return _scene; }

    /// Layer 0..31.
    int Layer() const { return _layer; }
    /// Layer 0..31 (physics and cameras filter by it).
    void SetLayer(int layer);
    /// Tag ("Untagged" by default).
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    /// Whether the tag equals tag.
    bool CompareTag(const std::string& tag) const { return _tag == tag; }

    /// Its own active switch (the object may still be inactive through an ancestor).
    bool ActiveSelf() const { return _activeSelf; }
    /// Active itself and every ancestor active.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    /// Activates or deactivates; Awake/OnEnable or OnDisable follow at once for the
    /// components of this object and of its descendants, in hierarchy order.
    void SetActive(bool active);
    /// Destroy was requested (the object goes at the end of the frame).
    bool IsDestroyed() const { return _destroyRequested || _destroying; }

    /// Adds a component of type T constructed from args. Awake and OnEnable run at once
    /// when the object is active (deferred while a construction scope is open). Null (with
    /// an assertion) for a second Transform or an object being torn down.
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    /// Adds an already constructed component (the template loader uses it); null when refused.
    Component* AddComponent(std::unique_ptr<Component> component);

    /// First component of type T (or implementing interface T) on this object, or null.
    /// Main thread only (the answers are remembered until the component list changes).
    template <class T> T* GetComponent() const {
        const std::vector<void*>& found = Lookup<T>();
        return found.empty() ? nullptr : static_cast<T*>(found.front());
    }
    /// Every component of type (or interface) T on this object, in the order added.
    template <class T> std::vector<T*> GetComponents() const {
        const std::vector<void*>& found = Lookup<T>();
        std::vector<T*> out;
        out.reserve(found.size());
        for (void* p : found) out.push_back(static_cast<T*>(p));
        return out;
    }
    /// This object first, then descendants depth first in child order. Inactive objects
    /// (and so their subtrees) are skipped unless includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitPreOrder(includeInactive, [&](const GameObject* go) {
            found = go->GetComponent<T>();
            return found == nullptr;  // keep walking while not found
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitPreOrder(includeInactive, [&](const GameObject* go) {
            for (T* t : go->GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    /// This object first, then its ancestors; inactive ones skipped unless includeInactive.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* go = this; go; go = go->Parent())
            if (includeInactive || go->ActiveInHierarchy())
                if (T* t = go->GetComponent<T>()) return t;
        return nullptr;
    }
    /// Every component of type (or interface) T on this object, then on each ancestor up to the root.
    template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* go = this; go; go = go->Parent())
            if (includeInactive || go->ActiveInHierarchy())
                for (T* t : go->GetComponents<T>()) out.push_back(t);
        return out;
    }
    /// Its components, the Transform first.
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    /// The parent object, or null at the root.
    GameObject* Parent() const;
    /// Number of direct children.
    int ChildObjectCount() const;
    /// Direct child at index (0..ChildObjectCount()-1; throws std::out_of_range otherwise).
    GameObject* ChildObject(int index) const;

    /// Requests destruction of an object (with its descendants) or a component at the
    /// end of the frame; with delay > 0, after that many seconds of game time.
    static void Destroy(Object* target, float delaySeconds = 0.0f);
    /// Destroys now; for tests and tools, never inside a hook of the target itself.
    static void DestroyImmediate(Object* target);

    /// Walks this object and its descendants depth first; visit returns false to stop.
    template <class F> bool VisitPreOrder(bool includeInactive, F&& visit) const;

private:
    friend class Scene;
    friend class Transform;
    GameObject(Scene* scene, std::string name);
    /// Takes ownership; returns the component, or null when refused (it is then deleted).
    Component* Attach(std::unique_ptr<Component> component);
    /// Recomputes the hierarchy-active flag of this subtree and delivers the hooks.
    void RefreshActive();
    /// Forgets the remembered lookups; called whenever the component list changes.
    void ComponentsChanged() const { _lookups.clear(); }

    // Type lookups are remembered per object: a failing dynamic_cast walks the class
    // graph comparing type names, and the UI and physics ask the same questions of the
    // same objects every frame. Each type gets a key of its own address.
    template <class T> static const void* TypeKey() {
        static const char key = 0;
        return &key;
    }
    struct TypeLookup {
        const void* key;
        std::vector<void*> found;  // the T* of each match, in component order
    };
    template <class T> const std::vector<void*>& Lookup() const {
        const void* key = TypeKey<T>();
        for (const TypeLookup& l : _lookups)
            if (l.key == key) return l.found;
        TypeLookup l{key, {}};
        for (const auto& c : _components)
            if (T* t = dynamic_cast<T*>(c.get())) l.found.push_back(const_cast<void*>(static_cast<const void*>(t)));
        _lookups.push_back(std::move(l));
        return _lookups.back().found;
    }

    Scene* _scene;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    mutable std::vector<TypeLookup> _lookups;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyRequested = false;
    bool _destroying = false;  // teardown begun: the tree may no longer change shape
    size_t _objectIndex = 0;   // place in the scene's object list
    bool _wakeListed = false;  // already in the list a closing construction scope wakes
};

}  // namespace engine

namespace engine {

template <class F> bool GameObject::VisitPreOrder(bool includeInactive, F&& visit) const {
    if (!includeInactive && !_activeInHierarchy) return true;
    if (!visit(this)) return false;
    const int n = ChildObjectCount();
    for (int i = 0; i < n; ++i)
        if (!ChildObject(i)->VisitPreOrder(includeInactive, visit)) return false;
    return true;
}

}  // namespace engine
