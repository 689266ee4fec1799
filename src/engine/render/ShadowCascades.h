#pragma once
// Fits the directional light's shadow cascades to a camera: the view out to the shadow
// distance is split into one or two slices, and each slice gets an orthographic light
// view that encloses its bounding sphere. The sphere keeps the fit the same size as
// the camera turns, and snapping its centre to whole shadow texels stops edges from
// crawling as the camera moves. Cascades sit side by side in one shadow map.
#include "engine/core/Matrix4x4.h"

namespace engine {

struct ShadowCascadeInput {
    Vector3 cameraPosition;
    Quaternion cameraRotation;
    float fieldOfView = 60.0f;   ///< vertical, degrees
    float aspect = 1.0f;
    float nearClip = 0.3f;
    float shadowDistance = 64.0f;  ///< m (already capped at the far plane)
    int cascadeCount = 1;          ///< 1 or 2
    Vector3 lightDirection{0, -1, 0};  ///< where the light travels (normalised here)
    int resolution = 2048;         ///< texels per cascade side
    float casterReach = 80.0f;     ///< m towards the light that casters may stand
};

struct ShadowCascades {
    int count = 0;
    /// World to light clip space of each cascade (x, y, z in -1..1).
    Matrix4x4 viewProjection[2];
    /// World to shadow-map coordinates (u over the whole map with cascades side by side, v, depth 0..1).
    Matrix4x4 textureMatrix[2];
    /// View depth (along the camera's forward axis) where each cascade ends.
    float splitDistance[2] = {0.0f, 0.0f};
    /// World size of one shadow texel in each cascade.
    float texelSize[2] = {0.0f, 0.0f};
    /// Centre and radius of each cascade's sphere (tests, debug drawing).
    Vector3 center[2];
    float radius[2] = {0.0f, 0.0f};

    static ShadowCascades Fit(const ShadowCascadeInput& in);
};

}  // namespace engine
