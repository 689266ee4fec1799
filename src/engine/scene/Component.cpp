/*
 * Forwards a component's calls to its game object and, through that, to the scene, which runs the
 * routines and delayed calls. Before attachment both are null: lookups give null or an empty name,
 * and requests to stop, invoke or cancel do nothing. Behaviour's enable switch is here too and
 * leaves its follow-up to the scene.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

bool Component::IsDestroyed() const {
    // True from the request onward, even while hooks still run this frame.
    return _destroyRequested || _destroying || (_gameObject && _gameObject->IsDestroyed());
}

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }

Scene* Component::scene() const { return _gameObject ? _gameObject->scene() : nullptr; }

const std::string& Component::Name() const {
    // Static because the name is returned by reference and must outlive the call.
    static const std::string none;
    return _gameObject ? _gameObject->Name() : none;
}

void Component::SetName(std::string name) {
    if (_gameObject) _gameObject->SetName(std::move(name));
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Passing this test also proves there is an object to reach the scene through below.
    if (!_gameObject || !_gameObject->ActiveInHierarchy()) {
        Log::Error("Routine couldn't be started because the game object '" + Name() + "' is inactive", this);
        return {};
    }
    if (_destroying) {
        // Its OnDisable/OnDestroy is running: the routine would lose its owner at once.
        Log::Error("Routine couldn't be started because '" + Name() + "' is being destroyed", this);
        return {};
    }
    return scene()->Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (scene()) scene()->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (scene()) scene()->Routines().StopAll(this);
}

void Component::Invoke(const std::string& name, float delaySeconds, std::function<void()> fn, float repeatRate) {
    if (scene()) scene()->AddInvoke(this, name, delaySeconds, std::move(fn), repeatRate);
}

void Component::CancelInvoke(const std::string& name) {
    // The address limits the cancel to one name; the overload below passes null for all.
    if (scene()) scene()->CancelInvoke(this, &name);
}

void Component::CancelInvoke() {
    if (scene()) scene()->CancelInvoke(this, nullptr);
}

bool Component::IsInvoking(const std::string& name) const { return scene() && scene()->IsInvoking(this, name); }

void Behaviour::SetEnabled(bool enabled) {
    // Repeating the current value must not trigger a second refresh.
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The flag is already changed when the scene refreshes; before attachment only the flag
    // changes.
    if (gameObject() && scene()) scene()->RefreshComponent(this);
}

}  // namespace engine
