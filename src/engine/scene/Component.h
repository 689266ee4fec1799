#pragma once
// A component lives on a game object and receives the frame loop's hooks, in this
// order over its life:
//
//   Awake        once, when its object is first active in the hierarchy: at once in
//                AddComponent or SetActive, or, under a Scene::ConstructionScope, when the
//                outermost scope closes (object by object in hierarchy order), so that
//                references inside a whole template are set. Disabled behaviours awake too.
//   OnEnable     each time it becomes active and enabled (right after Awake the first time)
//   Start        once, before its first FixedUpdate or Update: every pending Start runs,
//                in script order, at the head of the next FixedStep or Update. A component
//                made during a frame gets no other hook that frame.
//   FixedUpdate  every physics step, in script order
//   Update       every frame, in script order; routines and delayed calls run after it
//   LateUpdate   every frame, after all Updates (cameras)
//   OnGUI        every frame, overlay drawing
//   OnDisable    each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy    once, when destroyed, if it was ever awoken
//
// Script order is ExecutionOrder(), then creation order. Destroy is deferred to the end
// of the frame: the target's remaining hooks that frame still run, then OnDisable and
// OnDestroy. For a tree (an object with descendants, or a deactivated parent) the hooks
// go in hierarchy order, parent first: OnDisable for the whole tree, then OnDestroy for
// the whole tree. While a tree is torn down it keeps its shape (no re-parenting into or
// out of it, no new components); destroying a part of it again is left to the teardown.
// An exception thrown by a hook is logged with the component as context and the frame
// goes on.
//
// Contacts, triggers and joint breaks are reported by the physics after each step.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collision;
class Collider;

class Component : public Object {
public:
    Component();
    ~Component() override;

    /// Its object (null only before it is attached).
    GameObject* gameObject() const { return _gameObject; }
    /// Its object's Transform (null before it is attached).
    Transform* transform() const;
    /// Its object's scene (null before it is attached).
    Scene* scene() const;
    /// The object's name (components have no name of their own).
    const std::string& Name() const override;
    void SetName(std::string name) override;

    /// Whether hooks run for this component when its object is active (Behaviours can be disabled).
    virtual bool IsEnabledSelf() const { return true; }
    /// Active in the hierarchy, enabled and not destroyed.
    bool IsActiveAndEnabled() const { return _enabledCalled; }
    /// Destroy was requested for this component or its object (it goes at the end of the frame).
    bool IsDestroyed() const;
    /// Script order: lower runs first within each hook; ties keep creation order. Read once,
    /// when the component is added, so it is a property of the type (or of its construction).
    virtual int ExecutionOrder() const { return 0; }
    /// Registered type name of this component ("Rigidbody", "Main"), for logs and templates.
    virtual const char* TypeName() const { return "Component"; }

    // ---- lookups (same as on the game object) ----
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    // ---- routines and delayed calls ----
    /// Starts a staged routine owned by this component and runs its first stage now.
    /// Logs an error and returns an empty handle when the object is inactive or being torn down.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops a routine (and the routine it is awaiting); no effect on an ended or empty handle.
    void StopRoutine(const RoutineHandle& handle);
    /// Stops every routine this component owns.
    void StopAllRoutines();
    /// Calls fn after delaySeconds of game time (repeating every repeatRate s when > 0),
    /// under a name for CancelInvoke / IsInvoking. Cancelled when the component is destroyed.
    void Invoke(const std::string& name, float delaySeconds, std::function<void()> fn, float repeatRate = 0.0f);
    /// Cancels the pending calls of this component named name.
    void CancelInvoke(const std::string& name);
    /// Cancels every pending call of this component.
    void CancelInvoke();
    /// Whether a call named name is pending (a repeating one stays pending until cancelled).
    bool IsInvoking(const std::string& name) const;

    // ---- hooks ----
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    /// A joint on this object broke with the given force (N); the joint is destroyed after.
    virtual void OnJointBreak(float /*breakForce*/) {}

private:
    friend class GameObject;
    friend class Scene;
    GameObject* _gameObject = nullptr;
    uint64_t _sequence = 0;             // creation order, ties in script order
    bool _awoken = false;
    bool _enabledCalled = false;        // OnEnable delivered, OnDisable pending
    bool _started = false;
    bool _startQueued = false;
    bool _destroyRequested = false;     // Destroy called; still live until the end of the frame
    bool _destroying = false;           // teardown begun: no more hooks but OnDisable/OnDestroy
    bool _awaitingConstruction = false; // added under a construction scope that is still open
    int _executionOrder = 0;            // ExecutionOrder(), read once when added
    int _orderSlot = -1;                // index in the scene's hook order, -1 when not in it
    int _addedSlot = -1;                // index in the scene's list of components added since the last sort
};

}  // namespace engine

#include "engine/scene/GameObject.h"

namespace engine {

template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const {
    return _gameObject->GetComponentInChildren<T>(inc);
}
template <class T> T* Component::GetComponentInParent(bool inc) const {
    return _gameObject->GetComponentInParent<T>(inc);
}
template <class T> std::vector<T*> Component::GetComponents() const { return _gameObject->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return _gameObject->GetComponentsInChildren<T>(inc);
}
template <class T> std::vector<T*> Component::GetComponentsInParent(bool inc) const {
    return _gameObject->GetComponentsInParent<T>(inc);
}

}  // namespace engine
