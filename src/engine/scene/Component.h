#pragma once
// A component lives on a game object and receives the frame loop's hooks, in this
// order over its life:
//
//   Awake        once, when its object is first active in the hierarchy (after a whole
//                template has been built, so references inside it are set)
//   OnEnable     each time it becomes active and enabled
//   Start        once, before its first FixedUpdate or Update
//   FixedUpdate  every physics step, in script order
//   Update       every frame, in script order
//   LateUpdate   every frame, after all Updates (cameras)
//   OnGUI        every frame, overlay drawing
//   OnDisable    each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy    once, when destroyed, if it was ever awoken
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

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;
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
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    /// Calls fn after delaySeconds of game time (repeating every repeatRate s when > 0),
    /// under a name for CancelInvoke / IsInvoking. Cancelled when the component is destroyed.
    void Invoke(const std::string& name, float delaySeconds, std::function<void()> fn, float repeatRate = 0.0f);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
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
