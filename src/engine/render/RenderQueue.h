#pragma once
// What one camera draws in one frame, gathered on the CPU and independent of the
// graphics API: culled and batched mesh instances (one batch per mesh and sub-mesh,
// whatever the colours), shadow casters and the cascades that fit them, transparent
// instances back to front, trail ribbons, particles and debug lines, and the light and
// environment values. The GL renderer uploads and draws it; the null renderer builds it
// too, so culling and batching behave the same headless.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/ShadowCascades.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

class Camera;
class Mesh;
class RenderWorld;
class RenderPipelineSettings;

/// Per-instance data as the GPU reads it: 96 bytes.
struct GpuInstance {
    float model[16];   ///< column-major local-to-world
    Color color;       ///< display colour, alpha
    Color emission;    ///< rgb emission; a = flags (1 receives shadows, 2 unlit)
};

struct InstanceBatch {
    const Mesh* mesh = nullptr;
    uint32_t subMesh = 0;
    uint32_t first = 0;   ///< first instance
    uint32_t count = 0;
};

/// One particle as the GPU reads it: 48 bytes.
struct ParticleInstance {
    Vector3 position;
    float size = 0.0f;
    Color color;
    Vector3 velocity;
    float stretch = 0.0f;  ///< s of travel the sprite spans (0: round billboard)
};

struct ParticleBatch {
    uint32_t first = 0;
    uint32_t count = 0;
    bool additive = false;
};

/// Light and surroundings of the frame, display colours.
struct FrameLighting {
    bool hasSun = false;
    Vector3 toSun{0.3f, 0.8f, -0.5f};  ///< unit vector towards the light
    Color sunColor = Color::White();
    float sunIntensity = 1.0f;
    bool shadows = false;
    bool softShadows = true;
    float shadowStrength = 1.0f;
    float shadowBias = 0.02f;
    float shadowNormalBias = 0.3f;
    Color skyZenith, skyHorizon, ground, ambientSky, ambientGround;
    float ambientIntensity = 1.0f;
    bool fog = true;
    float fogStart = 25.0f, fogEnd = 220.0f;
    float sunSize = 1.0f;
};

struct RenderQueueStats {
    int visible = 0;      ///< mesh renderers drawn
    int culled = 0;       ///< outside the view or masked by layer
    int shadowCasters = 0;
    int batches = 0;
    int triangles = 0;
};

class RenderQueue {
public:
    /// Gathers what camera draws into a target of width x height pixels (its viewport).
    void Build(const RenderWorld& world, const Camera& camera, int width, int height,
               const RenderPipelineSettings& settings, float now);

    // ---- view ----
    Matrix4x4 view, projection, viewProjection;
    Vector3 cameraPosition, cameraForward;
    float nearClip = 0.3f, farClip = 1000.0f;
    // ---- light ----
    FrameLighting lighting;
    ShadowCascades cascades;   ///< count 0 when nothing casts or receives shadows
    int shadowResolution = 2048;
    // ---- geometry ----
    std::vector<GpuInstance> instances;        ///< opaque, then transparent, then casters
    std::vector<InstanceBatch> opaqueBatches;
    std::vector<InstanceBatch> transparentBatches;  ///< back to front
    std::vector<InstanceBatch> casterBatches;
    std::vector<ColorVertex> trailVertices;    ///< triangles
    std::vector<ParticleInstance> particles;
    std::vector<ParticleBatch> particleBatches;
    std::vector<ColorVertex> lines;            ///< pairs, depth tested
    std::vector<ColorVertex> overlayLines;     ///< pairs, drawn over everything
    /// Meshes referenced by the batches, kept alive for the frame (keyed by Mesh::Id).
    std::unordered_map<uint64_t, std::shared_ptr<const Mesh>> meshes;
    RenderQueueStats stats;

private:
    struct Item {
        uint64_t key;
        float depth;
        uint32_t index;
        const Mesh* mesh;
    };
    std::vector<GpuInstance> _scratch;
    std::vector<Item> _opaqueItems, _transparentItems, _casterItems;
};

}  // namespace engine
