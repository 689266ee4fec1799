#pragma once
// The OpenGL ES 3.0 renderer (it also runs on a desktop GL 3.3 core context).
//
// Each camera: fit the shadow cascades and draw the casters into the shadow map, clear
// (sky gradient, colour or depth), draw opaque batches instanced, debug lines, then the
// transparent things back to front: trails, transparent meshes, particles. Screen
// cameras draw into a scene image of the screen's size times the render scale, with
// MSAA; that image is resolved and scaled into the window, letterboxed to the screen's
// aspect. Cameras with a target texture draw into it instead.
//
// Needs the window's GL context current for its whole life.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/GLShaderProgram.h"
#include "engine/render/Renderer.h"

namespace engine {

class Window;
class Mesh;

class GLRenderer : public Renderer {
public:
    /// Builds the shaders in the current context; null with *error set when that fails.
    static std::unique_ptr<GLRenderer> Create(const Window& window, std::string* error = nullptr);
    ~GLRenderer() override;

    void Render(Scene& scene) override;
    bool Screenshot(const std::string& path) override;
    std::vector<uint8_t> ReadPixels(int& width, int& height) override;
    std::vector<uint8_t> ReadTexturePixels(const RenderTexture& texture, int& width, int& height) override;
    void* OverlayTextureHandle(const Texture& texture, bool& flipV) override;
    bool IsHeadless() const override { return false; }

    /// Whether the context is OpenGL ES (else desktop core).
    bool IsES() const { return _es; }
    /// Largest MSAA sample count the driver offers.
    int MaxSamples() const { return _maxSamples; }

private:
    struct Target {
        int width = 0, height = 0, samples = 1;
        unsigned drawFbo = 0, colorRb = 0, depthRb = 0;  ///< where cameras draw
        unsigned resolveFbo = 0, colorTex = 0;          ///< single-sampled colour
        uint64_t lastUsedFrame = 0;
        bool Ensure(int w, int h, int samples, bool depth);
        void Resolve() const;
        unsigned ReadFbo() const { return samples > 1 ? resolveFbo : drawFbo; }
        void Release();
    };
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        uint64_t version = 0;
        std::weak_ptr<const Mesh> source;
    };
    struct GpuTexture {
        unsigned tex = 0;
        uint64_t version = 0;
        uint64_t lastUsedFrame = 0;
    };

    GLRenderer() = default;
    bool Init(const Window& window, std::string& error);
    void RenderCamera(const class Camera& camera, const class RenderWorld& world, Target& target, float now);
    void RenderShadowMap();
    void SetFrameUniforms(GLShaderProgram& p);
    void DrawBatches(const std::vector<InstanceBatch>& batches, bool depthOnly);
    void DrawTrails();
    void DrawParticles();
    void DrawLines(const std::vector<ColorVertex>& lines, bool depthTest);
    GpuMesh* MeshFor(const Mesh* mesh);
    void EnsureShadowMap(int resolution, int cascades);
    void Purge();

    bool _es = true;
    int _maxSamples = 4;
    int _maxTextureSize = 4096;
    uint64_t _frame = 0;
    GLShaderProgram _lit, _depth, _sky, _color, _particle;
    unsigned _emptyVao = 0;
    unsigned _instanceVbo = 0;
    size_t _instanceCapacity = 0;
    unsigned _dynamicVao = 0, _dynamicVbo = 0;
    size_t _dynamicCapacity = 0;
    unsigned _particleVao = 0, _particleVbo = 0;
    size_t _particleCapacity = 0;
    unsigned _shadowFbo = 0, _shadowTex = 0;
    int _shadowWidth = 0, _shadowHeight = 0;
    Target _screen;
    std::unordered_map<uint64_t, Target> _textureTargets;
    std::unordered_map<uint64_t, GpuMesh> _meshes;
    std::unordered_map<uint64_t, GpuTexture> _textures;
};

}  // namespace engine
