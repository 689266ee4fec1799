#pragma once
// A scene owns its game objects and runs their hooks. The frame loop calls, per frame:
//   FixedStep() 0..n times (pending Starts, FixedUpdate in script order, then each
//               system's AfterFixedUpdate: physics reports contacts there)
//   Update()    (pending Starts, Update, routines, delayed calls)
//   LateUpdate(), OnGUI(), EndFrame() (destruction requested during the frame; the
//               frame's end for routine waits)
// One scene is the active one: Instantiate without a parent and scene-wide finds
// use it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"

namespace engine {

/// A per-scene engine service (physics world, renderer lists) with frame-loop hooks.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// After every component's FixedUpdate in one physics step.
    virtual void AfterFixedUpdate(Scene&) {}
    /// Before Update each frame (input-driven systems).
    virtual void BeforeUpdate(Scene&) {}
    /// After LateUpdate each frame (render-side syncing).
    virtual void AfterLateUpdate(Scene&) {}
    /// A game object of this scene is about to be destroyed.
    virtual void OnObjectDestroyed(Scene&, GameObject*) {}
};

class Scene {
public:
    explicit Scene(std::string name = "Scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The active scene, or null when none exists. The first scene made becomes active.
    static Scene* Active() { return _active; }
    void MakeActive() { _active = this; }
    /// The name given at creation (for logs).
    const std::string& Name() const { return _name; }

    /// Creates an object (under parent, keeping local placement at identity). Its
    /// components awake as they are added when the object is active in the hierarchy.
    /// A parent of another scene, or one being destroyed, asserts and the object is made
    /// at the root instead.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    /// Root objects in order.
    const std::vector<Transform*>& Roots() const { return _roots; }
    /// Number of live (not yet destroyed) objects.
    int ObjectCount() const { return static_cast<int>(_objects.size()); }

    /// While a construction scope is open, added components wait (SetActive and SetEnabled
    /// only record the switch); when the outermost scope closes, they awake (and enable)
    /// object by object in hierarchy order, each object's components in the order added.
    /// Templates build in one.
    class ConstructionScope {
    public:
        explicit ConstructionScope(Scene& s) : _s(s) { ++_s._constructionDepth; }
        ~ConstructionScope() { _s.EndConstruction(); }
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        Scene& _s;
    };
    /// A construction scope is open (added components wait).
    bool IsConstructing() const { return _constructionDepth > 0; }

    // ---- scene-wide finds (hierarchy order) ----
    /// First component of type (or interface) T over the roots in order, depth first; null when none.
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (Transform* r : _roots)
            if (T* t = r->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    /// Every component of type (or interface) T, in hierarchy order.
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Transform* r : _roots)
            for (T* t : r->gameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
        return out;
    }
    /// Active object by name (or path "A/B" from a root); null when absent.
    GameObject* Find(const std::string& nameOrPath) const;

    // ---- systems ----
    /// The scene's system of type S, made (from the scene) on first use; systems run in that order.
    template <class S> S& GetSystem() {
        auto it = _systems.find(std::type_index(typeid(S)));
        if (it == _systems.end()) {
            auto owned = std::make_unique<S>(*this);
            S* raw = owned.get();
            _systems.emplace(std::type_index(typeid(S)), std::move(owned));
            _systemOrder.push_back(raw);
            return *raw;
        }
        return static_cast<S&>(*it->second);
    }
    /// The scene's system of type S, or null when it was never made.
    template <class S> S* FindSystem() const {
        auto it = _systems.find(std::type_index(typeid(S)));
        return it == _systems.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    // ---- frame phases (called by the frame loop; tests call them directly) ----
    /// One physics step: pending Starts, FixedUpdate in script order, then AfterFixedUpdate of each system.
    void FixedStep();
    /// BeforeUpdate of each system, pending Starts, Update in script order, routines, delayed calls.
    void Update();
    /// LateUpdate in script order, then AfterLateUpdate of each system.
    void LateUpdate();
    /// OnGUI in script order.
    void OnGUI();
    /// Due delayed destroys, then every destruction requested this frame (and by its OnDestroys).
    void EndFrame();
    /// One whole frame without physics steps: Update, LateUpdate, OnGUI, EndFrame.
    void StepFrameNoPhysics();

    /// The scheduler of this scene's routines.
    RoutineScheduler& Routines() { return _routines; }

    // ---- used by GameObject and Component ----
    /// Queues target (object or component) for the end of the frame, or after delaySeconds of game time.
    void RequestDestroy(Object* target, float delaySeconds);
    /// Destroys target now; a target already being torn down is left to its teardown.
    void DestroyNow(Object* target);
    /// Registers a component just attached to one of this scene's objects.
    void OnComponentAdded(Component* c);
    /// Brings a component's hook state in line with its object's and its own switch.
    void RefreshComponent(Component* c);
    /// Schedules fn for owner after delay s of game time, then every repeat s when repeat > 0.
    void AddInvoke(Component* owner, const std::string& name, float delay, std::function<void()> fn, float repeat);
    /// Cancels owner's delayed calls named *name, or all of them when name is null.
    void CancelInvoke(const Component* owner, const std::string* name);
    /// Whether owner has a pending delayed call named name.
    bool IsInvoking(const Component* owner, const std::string& name) const;
    /// Appends t to the roots.
    void AddRoot(Transform* t);
    /// Takes t out of the roots (no effect when it is not one).
    void RemoveRoot(Transform* t);
    /// Moves a root to index among the roots (clamped).
    void SetRootIndex(Transform* t, int index);
    /// Components with hooks, in script order (for tools and tests). The order is read once,
    /// when a component is added: ExecutionOrder() must not change over a component's life.
    std::vector<Component*> OrderedComponents();

private:
    friend class GameObject;
    void EndConstruction();
    void RunPendingStarts();
    void SortIfNeeded();
    /// Drops the slots of destroyed components and renumbers the rest.
    void CompactOrder();
    /// Takes a dying component out of the hook order (O(1)).
    void Unlink(Component* c);
    /// Deletes a game object whose components are already gone.
    void ReleaseObject(GameObject* go);
    /// Script order: ExecutionOrder, then creation.
    static bool RunsBefore(const Component* a, const Component* b);
    template <class F> void ForEachEnabled(F&& f);
    void DestroyObjectTree(GameObject* go);
    void DestroyComponent(Component* c);
    void ProcessDelayedDestroys();
    void ProcessInvokes();

    static inline Scene* _active = nullptr;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Transform*> _roots;
    std::vector<Component*> _ordered;          // hook order; null slots compacted at frame end
    std::vector<Component*> _added;            // registered since the last sort, merged in at the next
    std::vector<Ref<Component>> _pendingStart;
    std::vector<Ref<Component>> _constructed;  // components added under a construction scope
    std::vector<Ref<Object>> _destroyQueue;
    struct DelayedDestroy {
        Ref<Object> target;
        float time;
    };
    std::vector<DelayedDestroy> _delayedDestroys;
    struct InvokeEntry {
        Ref<Component> owner;
        std::string name;
        float time;
        float repeat;
        std::function<void()> fn;
        bool cancelled = false;
    };
    std::vector<InvokeEntry> _invokes;
    std::map<std::type_index, std::unique_ptr<SceneSystem>> _systems;
    std::vector<SceneSystem*> _systemOrder;
    RoutineScheduler _routines;
    uint64_t _nextSequence = 1;
    int _constructionDepth = 0;
    int _iterating = 0;  // hook passes running: the order may not be re-sorted under them
    bool _orderDirty = false;
    bool _hasNullSlots = false;
};

}  // namespace engine
