#include <gtest/gtest.h>

#include "engine/render/ShadowCascades.h"

using namespace engine;

namespace {

ShadowCascadeInput Input(int cascades) {
    ShadowCascadeInput in;
    in.cameraPosition = {3, 5, -2};
    in.cameraRotation = Quaternion::Euler(20, 30, 0);
    in.fieldOfView = 60;
    in.aspect = 540.0f / 960.0f;
    in.nearClip = 0.3f;
    in.shadowDistance = 64;
    in.cascadeCount = cascades;
    in.lightDirection = Vector3{0.4f, -1.0f, 0.3f};
    in.resolution = 1024;
    return in;
}

// Every corner of the camera's slice [n, f] lands inside the cascade's clip box.
void ExpectSliceInside(const ShadowCascadeInput& in, const Matrix4x4& vp, float n, float f) {
    const float t = std::tan(in.fieldOfView * 0.5f * Mathf::Deg2Rad);
    for (float d : {n, f})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                const Vector3 view{sx * d * t * in.aspect, sy * d * t, d};
                const Vector3 world = in.cameraPosition + in.cameraRotation * view;
                const Vector3 clip = vp.MultiplyPoint(world);
                EXPECT_LE(std::fabs(clip.x), 1.0f + 1e-4f);
                EXPECT_LE(std::fabs(clip.y), 1.0f + 1e-4f);
                EXPECT_LE(std::fabs(clip.z), 1.0f + 1e-4f);
            }
}

TEST(ShadowCascadesTest, CascadesCoverTheirSlices) {
    for (int count : {1, 2}) {
        SCOPED_TRACE(count);
        const ShadowCascadeInput in = Input(count);
        const ShadowCascades c = ShadowCascades::Fit(in);
        ASSERT_EQ(c.count, count);
        EXPECT_FLOAT_EQ(c.splitDistance[count - 1], 64.0f);
        float n = in.nearClip;
        for (int i = 0; i < count; ++i) {
            ExpectSliceInside(in, c.viewProjection[i], n, c.splitDistance[i]);
            n = c.splitDistance[i];
        }
        if (count == 2) {
            EXPECT_LT(c.texelSize[0], c.texelSize[1]);  // near detail is finer
        }
    }
}

TEST(ShadowCascadesTest, CasterTowardsTheLightIsInsideTheDepthRange) {
    const ShadowCascadeInput in = Input(1);
    const ShadowCascades c = ShadowCascades::Fit(in);
    // A point 60 m up the light from the sphere's centre still maps inside the map.
    const Vector3 caster = c.center[0] - in.lightDirection.Normalized() * 60.0f;
    EXPECT_GE(c.viewProjection[0].MultiplyPoint(caster).z, -1.0f);
    // Texture coordinates of the second cascade sit in the right half of the map.
    const ShadowCascades two = ShadowCascades::Fit(Input(2));
    const Vector3 uv = two.textureMatrix[1].MultiplyPoint(two.center[1]);
    EXPECT_GT(uv.x, 0.5f);
    EXPECT_LT(uv.x, 1.0f);
}

TEST(ShadowCascadesTest, SmallCameraMovesKeepTheSizeAndSnapToTexels) {
    ShadowCascadeInput in = Input(1);
    const ShadowCascades a = ShadowCascades::Fit(in);
    in.cameraPosition += Vector3{0.003f, 0.0f, 0.002f};
    in.cameraRotation = Quaternion::Euler(21, 35, 0);
    const ShadowCascades b = ShadowCascades::Fit(in);
    EXPECT_FLOAT_EQ(a.radius[0], b.radius[0]);
    EXPECT_FLOAT_EQ(a.texelSize[0], b.texelSize[0]);
    // The projected world origin moves by whole texels only (2 / resolution in clip units).
    const float step = 2.0f / 1024.0f;
    const float dx = (b.viewProjection[0].MultiplyPoint({0, 0, 0}).x - a.viewProjection[0].MultiplyPoint({0, 0, 0}).x) / step;
    EXPECT_NEAR(dx, std::round(dx), 1e-2f);
}

}  // namespace
