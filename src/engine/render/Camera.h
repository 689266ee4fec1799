#pragma once
// A camera: where the scene is seen from (its object's position and rotation, looking
// along +Z), the lens (vertical field of view or orthographic size, clipping planes),
// what it clears to, which layers it draws and where it draws: a RenderTexture, or the
// screen when targetTexture is null. Cameras draw in order of depth (lower first); the
// main camera is the first enabled camera tagged "MainCamera" in the active scene.
#include <memory>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
ENGINE_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

class Camera : public Behaviour {
public:
    ENGINE_COMPONENT(Camera)

    float fieldOfView = 60.0f;       ///< vertical, degrees (1..179)
    float nearClipPlane = 0.3f;      ///< m
    float farClipPlane = 1000.0f;    ///< m
    bool orthographic = false;
    float orthographicSize = 5.0f;   ///< half the view height in m, when orthographic
    float depth = 0.0f;              ///< draw order among cameras: lower draws first
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color::FromBytes(49, 77, 121);  ///< for SolidColor
    int cullingMask = -1;            ///< bit n set: layer n is drawn
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};  ///< viewport, fractions of the target
    std::shared_ptr<RenderTexture> targetTexture;  ///< null: the screen

    /// The main camera of the active scene, or null.
    static Camera* Main();

    /// Pixel size of the viewport in the target (the screen or the target texture).
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;
    /// World to view space (view looks along +Z, left-handed).
    Matrix4x4 WorldToCameraMatrix() const;
    /// View to GL clip space.
    Matrix4x4 ProjectionMatrix() const;
    /// Screen pixels (origin bottom-left of the target) and, in z, the distance in front
    /// of the camera along its forward axis.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// The world point at screen pixel (x, y) and distance z in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    /// The ray through a screen pixel: origin on the near plane, unit direction.
    void ScreenPointToRay(const Vector2& screen, Vector3& outOrigin, Vector3& outDirection) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
