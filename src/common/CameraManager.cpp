/*
 * Holds two weak references, an override and the main camera captured in Awake, and keeps the
 * canvas pointed at whichever one is in use. Awake has to run before Register, because Unregister
 * restores what Awake captured.
 */
#include "common/CameraManager.h"

#include "engine/assets/FieldCodec.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

ENGINE_REGISTER_COMPONENT(CameraManager) { t.Field("uiCanvas", &CameraManager::uiCanvas); }

void CameraManager::Awake() {
    _instance = this;
    _mainCamera = engine::Camera::Main();
    if (engine::Canvas* canvas = uiCanvas.Get()) _originalCanvasCamera = canvas->worldCamera;
}

engine::Camera* CameraManager::Current() const {
    if (engine::Camera* cam = _override.Get()) return cam;
    return _mainCamera.Get();
}

void CameraManager::Register(engine::Camera* cam) {
    _override = cam;
    if (engine::Canvas* canvas = uiCanvas.Get()) canvas->worldCamera = cam;
    engine::Camera* main = _mainCamera.Get();
    if (main && main != cam) main->SetEnabled(false);
}

void CameraManager::Unregister(engine::Camera* cam) {
    // After Register(A) then Register(B), Unregister(A) does nothing, and Unregister(B) returns to
    // the main camera, not to A.
    if (_override.Get() != cam) return;
    _override = nullptr;
    if (engine::Canvas* canvas = uiCanvas.Get()) canvas->worldCamera = _originalCanvasCamera;
    if (engine::Camera* main = _mainCamera.Get()) main->SetEnabled(true);
}
