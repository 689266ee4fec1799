#include "engine/render/ShadowCascades.h"

#include <algorithm>
#include <cmath>

namespace engine {

ShadowCascades ShadowCascades::Fit(const ShadowCascadeInput& in) {
    ShadowCascades out;
    out.count = std::clamp(in.cascadeCount, 1, 2);
    const float nearClip = std::max(in.nearClip, 0.01f);
    const float dist = std::max(in.shadowDistance, nearClip + 0.1f);
    // Split: a blend of uniform and logarithmic, leaning logarithmic (near detail).
    float splits[3] = {nearClip, dist, dist};
    if (out.count == 2) {
        const float logSplit = nearClip * std::sqrt(dist / nearClip);
        const float uniSplit = nearClip + (dist - nearClip) * 0.5f;
        splits[1] = 0.75f * logSplit + 0.25f * uniSplit;
        splits[2] = dist;
    }
    const float tanHalf = std::tan(std::clamp(in.fieldOfView, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f);
    const Vector3 lightDir = in.lightDirection.Normalized().SqrMagnitude() > 0.5f ? in.lightDirection.Normalized()
                                                                                  : Vector3::Down();
    // Light space: +Z along the light; any up that is not parallel to it.
    const Vector3 up = std::fabs(lightDir.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
    const Quaternion lightRot = Quaternion::LookRotation(lightDir, up);
    const Matrix4x4 lightView = Matrix4x4::Rotate(lightRot).Inverse();
    const int res = std::max(16, in.resolution);

    for (int i = 0; i < out.count; ++i) {
        const float n = splits[i], f = splits[i + 1];
        // Bounding sphere of the slice, in view space on the view axis: the point on the
        // axis equidistant from the near and far corners (clamped into the slice).
        const float hn2 = (n * tanHalf) * (n * tanHalf) * (1.0f + in.aspect * in.aspect);
        const float hf2 = (f * tanHalf) * (f * tanHalf) * (1.0f + in.aspect * in.aspect);
        float zc = (f * f - n * n + hf2 - hn2) / (2.0f * (f - n));
        zc = std::clamp(zc, n, f);
        const float r = std::sqrt(std::max((f - zc) * (f - zc) + hf2, (zc - n) * (zc - n) + hn2));
        // Round the radius up a little so tiny float changes cannot change the texel size.
        const float radius = std::ceil(r * 16.0f) / 16.0f;
        const Vector3 centerWorld = in.cameraPosition + in.cameraRotation * Vector3{0.0f, 0.0f, zc};
        Vector3 c = lightView.MultiplyPoint3x4(centerWorld);
        const float texel = 2.0f * radius / static_cast<float>(res);
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
        const Matrix4x4 proj =
            Matrix4x4::Ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius - in.casterReach, c.z + radius);
        out.viewProjection[i] = proj * lightView;
        // Clip -1..1 to the cascade's tile of the map: u = (x * 0.5 + 0.5 + i) / count.
        Matrix4x4 tile;
        tile.Set(0, 0, 0.5f / static_cast<float>(out.count));
        tile.Set(0, 3, (0.5f + static_cast<float>(i)) / static_cast<float>(out.count));
        tile.Set(1, 1, 0.5f);
        tile.Set(1, 3, 0.5f);
        tile.Set(2, 2, 0.5f);
        tile.Set(2, 3, 0.5f);
        out.textureMatrix[i] = tile * out.viewProjection[i];
        out.splitDistance[i] = f;
        out.texelSize[i] = texel;
        out.center[i] = centerWorld;
        out.radius[i] = radius;
    }
    return out;
}

}  // namespace engine
