#pragma once
// The scene's answer to "which camera is the player looking through now": the main
// camera found at creation, unless another camera has taken over with Register. The
// camera that took over is given back with Unregister. A UI canvas, when set, reports
// the current camera for its events.
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

class CameraManager : public engine::Behaviour {
public:
    ENGINE_COMPONENT(CameraManager)

    /// The manager created last, or null when none was ever created. Never cleared:
    /// once that manager is destroyed it reads as null through the weak reference.
    static CameraManager* Instance() { return _instance.Get(); }

    engine::Ref<engine::Canvas> uiCanvas;  ///< canvas whose world camera follows the current camera; may be null

    /// The registered camera while it lives, else the main camera found at creation;
    /// may be null.
    engine::Camera* Current() const;
    /// Makes cam the current camera and switches the main camera's component off (unless
    /// cam is the main camera itself). cam may be null (Current then falls back).
    void Register(engine::Camera* cam);
    /// Gives the view back to the main camera, only when cam is the registered camera.
    void Unregister(engine::Camera* cam);

    /// The main camera found at creation (may be null).
    engine::Camera* MainCamera() const { return _mainCamera.Get(); }

    /// Becomes the instance and finds the main camera (and the canvas's own camera).
    void Awake() override;

private:
    static inline engine::Ref<CameraManager> _instance;
    engine::Ref<engine::Camera> _override;
    engine::Ref<engine::Camera> _mainCamera;
    engine::Ref<engine::Camera> _originalCanvasCamera;
};
