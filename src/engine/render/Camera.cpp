/*
 * Finds the main camera and converts between world space, view space and pixels. The conversions
 * share PixelWidth, PixelHeight and Aspect, so a change of target or viewport reaches them all at
 * once. OnEnable and OnDisable keep the camera in the scene's RenderWorld, whose list Main
 * searches, so a disabled camera is not found.
 */
#include "engine/render/Camera.h"

#include "engine/assets/FieldCodec.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"

namespace engine {

Camera* Camera::Main() {
    Scene* scene = Scene::Active();
    if (!scene) return nullptr;
    const RenderWorld* world = scene->FindSystem<RenderWorld>();
    if (!world) return nullptr;
    for (Camera* c : world->Cameras())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

int Camera::PixelWidth() const {
    const int w = targetTexture ? targetTexture->Width() : Screen::Width();
    // A viewport share outside 0..1 is clamped, and the result is at least 1 pixel, so Aspect and
    // ScreenToWorldPoint never divide by zero. A width of 540 with rect.width 0.5 gives 270.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * Mathf::Clamp01(rect.width))));
}

int Camera::PixelHeight() const {
    const int h = targetTexture ? targetTexture->Height() : Screen::Height();
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * Mathf::Clamp01(rect.height))));
}

float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Matrix4x4 Camera::WorldToCameraMatrix() const {
    // The scale is fixed at one so that scaling the camera's object does not distort the view;
    // ScreenToWorldPoint likewise applies position and rotation alone.
    return Matrix4x4::TRS(transform()->Position(), transform()->Rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    // Keeps near above zero and far beyond near, whatever the fields hold, since equal planes
    // would make the projection divide by zero.
    const float n = std::max(1e-4f, nearClipPlane);
    const float f = std::max(n + 1e-3f, farClipPlane);
    if (orthographic) {
        // With orthographicSize 5 and an aspect of 0.5625 the view reaches 5 up and down and
        // 2.8125 to each side.
        const float h = orthographicSize, w = h * Aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, n, f);
    }
    return Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 1.0f, 179.0f), Aspect(), n, f);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 view = WorldToCameraMatrix().MultiplyPoint3x4(world);
    const Vector4 clip = ProjectionMatrix() * Vector4(view, 1.0f);
    // Avoids dividing by zero for a point level with the camera. Points behind it still get an x
    // and y, so callers should check that the returned z is positive.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const float ndcX = clip.x / w, ndcY = clip.y / w;
    return {(ndcX * 0.5f + 0.5f) * static_cast<float>(PixelWidth()), (ndcY * 0.5f + 0.5f) * static_cast<float>(PixelHeight()),
            view.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const float ndcX = screen.x / static_cast<float>(PixelWidth()) * 2.0f - 1.0f;
    const float ndcY = screen.y / static_cast<float>(PixelHeight()) * 2.0f - 1.0f;
    Vector3 view;
    if (orthographic) {
        view = {ndcX * orthographicSize * Aspect(), ndcY * orthographicSize, screen.z};
    } else {
        // Half the view height at distance 1, about 0.577 for 60 degrees. The top edge of the
        // screen (ndcY 1) at z 10 is therefore about 5.77 above the axis.
        const float t = std::tan(Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
        view = {ndcX * t * Aspect() * screen.z, ndcY * t * screen.z, screen.z};
    }
    return transform()->Position() + transform()->Rotation() * view;
}

void Camera::ScreenPointToRay(const Vector2& screen, Vector3& outOrigin, Vector3& outDirection) const {
    const Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    // Two depths under the same pixel give the direction for both lenses: parallel rays when
    // orthographic, spreading ones in perspective.
    const Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1.0f});
    outOrigin = nearPoint;
    outDirection = (farPoint - nearPoint).Normalized();
}

void Camera::OnEnable() { scene()->GetSystem<RenderWorld>().Add(this); }

void Camera::OnDisable() { scene()->GetSystem<RenderWorld>().Remove(this); }

}  // namespace engine

using engine::Camera;
ENGINE_REGISTER_COMPONENT(Camera) {
    // The quoted names are independent of the members, so renaming a member does not rename its
    // field.
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("orthographic", &Camera::orthographic);
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("depth", &Camera::depth);
    t.Field("clearFlags", &Camera::clearFlags);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("cullingMask", &Camera::cullingMask);
}
