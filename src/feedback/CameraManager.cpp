/*
 * Lets one registered camera take over from the main camera found in Awake: Register disables the
 * main camera, and unregistering the current override enables it again.
 */
#include "feedback/CameraManager.h"

#include "engine/render/Camera.h"

ENGINE_REGISTER_COMPONENT(CameraManager) {}

void CameraManager::Awake() {
    _instance = this;
    _mainCamera = engine::Camera::Main();
}

engine::Camera* CameraManager::Current() const {
    if (engine::Camera* cam = _override.Get()) return cam;
    return _mainCamera.Get();
}

void CameraManager::Register(engine::Camera* cam) {
    _override = cam;
    engine::Camera* main = _mainCamera.Get();
    if (main && main != cam) main->SetEnabled(false);
}

void CameraManager::Unregister(engine::Camera* cam) {
    // A camera already replaced by a later Register must not clear its successor.
    if (_override.Get() != cam) return;
    _override = nullptr;
    if (engine::Camera* main = _mainCamera.Get()) main->SetEnabled(true);
}
