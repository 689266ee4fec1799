/*
 * Turns a scene's render lists and one camera into flat arrays ready for upload. Build first
 * derives the view and its frustum planes, then culls mesh renderers into scratch instances and
 * small sort items, and finally groups those items into batches that index one shared instance
 * array. Lighting must be filled before culling, because it decides whether casters are gathered,
 * and the cascades are fitted after batching, because they are skipped when no caster batch
 * exists. Trails, particles and debug lines follow independently and use only the view values.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {

// A point p is on the inner side when Dot(n, p) + d is zero or more; with n at unit length that
// value is the distance in world units.
struct Plane {
    Vector3 n;
    float d;
};

// Frustum planes of a GL clip-space matrix (Gribb & Hartmann), normals pointing in.
void FrustumPlanes(const Matrix4x4& m, Plane out[6]) {
    // Clip x is r0 · p and clip w is r3 · p, so the GL condition x >= -w becomes (r3 + r0) · p >=
    // 0, which is already a plane equation. The other five sides follow in the same way.
    auto row = [&](int r) { return Vector4{m.Get(r, 0), m.Get(r, 1), m.Get(r, 2), m.Get(r, 3)}; };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        // Both n and d are divided by the length of n, otherwise the sphere test could not compare
        // the result with a radius. A degenerate row divides by 1 instead of 0.
        const float len = p[i].XYZ().Magnitude();
        out[i] = {p[i].XYZ() / (len > 0 ? len : 1.0f), p[i].w / (len > 0 ? len : 1.0f)};
    }
}

// Rejects a sphere only when it lies wholly behind one plane: with radius 2, a centre 1.5 behind
// stays and one 2.5 behind is culled. A sphere just outside a corner can still pass, which costs a
// draw but loses nothing visible.
bool SphereVisible(const Plane planes[6], const Vector3& c, float r) {
    for (int i = 0; i < 6; ++i)
        if (Vector3::Dot(planes[i].n, c) + planes[i].d < -r) return false;
    return true;
}

void FillLighting(const RenderWorld& world, FrameLighting& L) {
    // A component that is never enabled, used only for its member defaults when the scene has no
    // environment.
    const RenderEnvironment defaults;
    const RenderEnvironment* env = world.Environment();
    const RenderEnvironment& e = env ? *env : defaults;
    L.skyZenith = e.skyZenithColor;
    L.skyHorizon = e.skyHorizonColor;
    L.ground = e.groundColor;
    L.ambientSky = e.ambientSkyColor;
    L.ambientGround = e.ambientGroundColor;
    L.ambientIntensity = e.ambientIntensity;
    L.fog = e.fog;
    L.fogStart = e.fogStart;
    // Keeps the fog range above zero: start 25 with end 10 gives an end of 25.01.
    L.fogEnd = std::max(e.fogEnd, e.fogStart + 0.01f);
    L.sunSize = e.sunSize;
    const Light* sun = world.Sun();
    L.hasSun = sun != nullptr;
    if (sun) {
        // Forward is the way the light travels, so it is negated to point at the light.
        L.toSun = -sun->transform()->Forward().Normalized();
        L.sunColor = sun->color;
        L.sunIntensity = sun->intensity;
        L.shadows = sun->shadows != LightShadows::None;
        L.softShadows = sun->shadows == LightShadows::Soft;
        L.shadowStrength = Mathf::Clamp01(sun->shadowStrength);
        L.shadowBias = sun->shadowBias;
        L.shadowNormalBias = sun->shadowNormalBias;
    } else {
        // Direction and colour keep their earlier values here, so readers must go by hasSun or the
        // zero intensity.
        L.sunIntensity = 0.0f;
        L.shadows = false;
    }
}

}  // namespace

void RenderQueue::Build(const RenderWorld& world, const Camera& camera, int width, int height,
                        const RenderPipelineSettings& settings, float now) {
    // The queue is reusable: everything gathered by the last Build is dropped, while the vectors
    // keep their capacity and so need few allocations once warmed up.
    instances.clear();
    opaqueBatches.clear();
    transparentBatches.clear();
    casterBatches.clear();
    trailVertices.clear();
    particles.clear();
    particleBatches.clear();
    lines.clear();
    overlayLines.clear();
    meshes.clear();
    stats = {};
    _scratch.clear();
    _opaqueItems.clear();
    _transparentItems.clear();
    _casterItems.clear();

    // ---- view ----
    const Transform* ct = camera.transform();
    cameraPosition = ct->Position();
    const Quaternion camRot = ct->Rotation();
    cameraForward = camRot * Vector3::Forward();
    // Unit scale is used in place of the transform's own, so scaling the camera object does not
    // distort the view.
    view = Matrix4x4::TRS(cameraPosition, camRot, Vector3::One()).Inverse();
    // A target of zero size counts as one pixel, which avoids a division by zero.
    const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    nearClip = std::max(1e-4f, camera.nearClipPlane);
    // Far stays beyond near even with bad camera values: 0 and 0 become 0.0001 and 0.0011.
    farClip = std::max(nearClip + 1e-3f, camera.farClipPlane);
    if (camera.orthographic) {
        // orthographicSize is half the height: size 5 at aspect 2 covers 20 by 10 units.
        const float h = camera.orthographicSize, w = h * aspect;
        projection = Matrix4x4::Ortho(-w, w, -h, h, nearClip, farClip);
    } else {
        projection = Matrix4x4::Perspective(Mathf::Clamp(camera.fieldOfView, 1.0f, 179.0f), aspect, nearClip, farClip);
    }
    viewProjection = projection * view;
    // Taken from the combined matrix, the planes are in world space, so world centres can be
    // tested directly.
    Plane planes[6];
    FrustumPlanes(viewProjection, planes);

    FillLighting(world, lighting);
    const float shadowDistance = std::min(settings.shadowDistance, farClip);
    const bool shadowsOn = lighting.shadows && shadowDistance > 0.0f;

    // ---- mesh renderers: cull, then key by mesh and sub-mesh ----
    for (const MeshRenderer* r : world.MeshRenderers()) {
        // The & 31 keeps the shift inside the mask's 32 bits. Layer 3 tests bit value 8. A masked
        // renderer leaves before the caster test, so it throws no shadow either.
        if ((camera.cullingMask & (1 << (r->gameObject()->Layer() & 31))) == 0) {
            ++stats.culled;
            continue;
        }
        const Mesh* mesh = r->ResolvedMesh();
        if (!mesh || mesh->Indices().empty()) continue;
        const Matrix4x4 M = r->transform()->LocalToWorldMatrix();
        const Bounds& lb = mesh->LocalBounds();
        const Vector3 c = M.MultiplyPoint3x4(lb.center);
        // Radius of the transformed box: its extents through the largest axis scale.
        const float sx = Vector3{M.Get(0, 0), M.Get(1, 0), M.Get(2, 0)}.Magnitude();
        const float sy = Vector3{M.Get(0, 1), M.Get(1, 1), M.Get(2, 1)}.Magnitude();
        const float sz = Vector3{M.Get(0, 2), M.Get(1, 2), M.Get(2, 2)}.Magnitude();
        // Extents (1, 1, 1) under scale (2, 1, 1) give a radius of √6, about 2.45, whatever the
        // rotation.
        const float radius = Vector3{lb.extents.x * sx, lb.extents.y * sy, lb.extents.z * sz}.Magnitude();
        const bool visible = SphereVisible(planes, c, radius);
        // Casters are chosen by distance and not by the frustum, since an object off screen can
        // throw its shadow into view.
        const bool caster = shadowsOn && r->castShadows &&
                            (c - cameraPosition).Magnitude() < shadowDistance + radius + 20.0f;
        if (!visible && !caster) {
            ++stats.culled;
            continue;
        }
        // Items and batches hold raw Mesh pointers; this shared reference keeps them valid until
        // the next Build.
        if (!meshes.count(mesh->Id())) meshes.emplace(mesh->Id(), r->ResolvedMeshShared());
        // Distance along the view direction, not straight-line distance; it orders the transparent
        // items.
        const float depth = Vector3::Dot(c - cameraPosition, cameraForward);
        const int subMeshes = std::max(1, mesh->SubMeshCount());
        // An off-screen caster counts both as culled and as a shadow caster.
        if (visible) ++stats.visible;
        else ++stats.culled;
        if (caster) ++stats.shadowCasters;
        for (int s = 0; s < subMeshes; ++s) {
            const Material* mat = r->MaterialFor(s);
            GpuInstance inst;
            std::memcpy(inst.model, M.m, sizeof inst.model);
            inst.color = mat ? mat->color : Color::White();
            inst.emission = mat ? mat->emission : Color::Black();
            const bool unlit = mat && mat->unlit;
            // The material's emission alpha is overwritten by the flags: a lit surface receiving
            // shadows gets 1, an unlit one that also receives them 3.
            inst.emission.a = (r->receiveShadows ? 1.0f : 0.0f) + (unlit ? 2.0f : 0.0f);
            const auto index = static_cast<uint32_t>(_scratch.size());
            _scratch.push_back(inst);
            // The low 8 bits hold the sub-mesh and the rest the mesh id: mesh 5, sub-mesh 2 gives
            // 1282. Equal keys can share one draw.
            const uint64_t key = (mesh->Id() << 8) | static_cast<uint64_t>(s & 0xff);
            if (visible) {
                if (mat && mat->transparent) _transparentItems.push_back({key, depth, index, mesh});
                else _opaqueItems.push_back({key, depth, index, mesh});
            }
            if (caster && !(mat && mat->transparent)) _casterItems.push_back({key, depth, index, mesh});
        }
    }

    // Sorted runs of equal keys become batches; instances are laid out batch by batch.
    auto emit = [&](std::vector<Item>& items, std::vector<InstanceBatch>& batches, bool keepOrder) {
        // With keepOrder the depth order has to survive, so only neighbours merge: keys A A B A
        // become three batches instead of two.
        if (!keepOrder) std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
        for (size_t i = 0; i < items.size();) {
            size_t j = i;
            InstanceBatch b;
            b.mesh = items[i].mesh;
            b.subMesh = static_cast<uint32_t>(items[i].key & 0xff);
            // The offset counts from the start of the shared array, so batches of all three lists
            // index the same buffer. An item both visible and casting is copied into it twice.
            b.first = static_cast<uint32_t>(instances.size());
            while (j < items.size() && items[j].key == items[i].key) instances.push_back(_scratch[items[j++].index]);
            b.count = static_cast<uint32_t>(j - i);
            const auto& sm = b.mesh->SubMeshes();
            // Caster batches add their triangles too: 36 indices times 10 instances add 120.
            if (b.subMesh < sm.size()) stats.triangles += static_cast<int>(sm[b.subMesh].indexCount / 3 * b.count);
            batches.push_back(b);
            i = j;
        }
    };
    emit(_opaqueItems, opaqueBatches, false);
    // Farthest first, so nearer surfaces blend over those behind them.
    std::stable_sort(_transparentItems.begin(), _transparentItems.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    emit(_transparentItems, transparentBatches, true);
    emit(_casterItems, casterBatches, false);
    stats.batches = static_cast<int>(opaqueBatches.size() + transparentBatches.size());

    // ---- shadows ----
    cascades = {};
    shadowResolution = settings.EffectiveShadowResolution();
    if (shadowsOn && !casterBatches.empty()) {
        ShadowCascadeInput in;
        in.cameraPosition = cameraPosition;
        in.cameraRotation = camRot;
        // An orthographic camera has no meaningful field of view, so the fit gets a fixed 60
        // degrees.
        in.fieldOfView = camera.orthographic ? 60.0f : camera.fieldOfView;
        in.aspect = aspect;
        in.nearClip = nearClip;
        in.shadowDistance = shadowDistance;
        in.cascadeCount = settings.EffectiveCascades();
        in.lightDirection = -lighting.toSun;
        in.resolution = shadowResolution;
        cascades = ShadowCascades::Fit(in);
    }

    // ---- trails ----
    for (const TrailRenderer* t : world.Trails())
        if (camera.cullingMask & (1 << (t->gameObject()->Layer() & 31))) t->BuildRibbon(cameraPosition, now, trailVertices);

    // ---- particles: far systems first so their blending layers right ----
    thread_local std::vector<std::pair<float, const ParticleSystem*>> systems;
    // The list outlives the call to reuse its memory, so pointers from the previous call must go
    // first.
    systems.clear();
    for (const ParticleSystem* p : world.ParticleSystems())
        if (p->ParticleCount() > 0 && (camera.cullingMask & (1 << (p->gameObject()->Layer() & 31))))
            systems.emplace_back(Vector3::Dot(p->transform()->Position() - cameraPosition, cameraForward), p);
    // Systems are ordered whole, by the depth of their transform; particles inside one keep their
    // own order.
    std::stable_sort(systems.begin(), systems.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (const auto& [depth, p] : systems) {
        ParticleBatch b;
        b.first = static_cast<uint32_t>(particles.size());
        b.additive = p->additive;
        const Matrix4x4 local = p->worldSpace ? Matrix4x4::Identity() : p->transform()->LocalToWorldMatrix();
        for (const ParticleSystem::Particle& q : p->Particles()) {
            ParticleInstance pi;
            // World-space particles already hold final positions; applying the transform would
            // move them twice.
            pi.position = p->worldSpace ? q.position : local.MultiplyPoint3x4(q.position);
            pi.velocity = p->worldSpace ? q.velocity : local.MultiplyVector(q.velocity);
            pi.size = p->SizeOf(q);
            pi.color = p->ColorOf(q);
            pi.stretch = p->stretched ? p->lengthScale : 0.0f;
            particles.push_back(pi);
        }
        b.count = static_cast<uint32_t>(particles.size()) - b.first;
        particleBatches.push_back(b);
    }

    // ---- debug lines ----
    for (const DebugDraw::Line& l : DebugDraw::Lines()) {
        // Each line adds two vertices in a row, which keeps both lists in pairs.
        auto& dst = l.depthTest ? lines : overlayLines;
        dst.push_back({l.start, l.color});
        dst.push_back({l.end, l.color});
    }
}

}  // namespace engine
