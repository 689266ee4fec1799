/*
 * Draws a scene's cameras with OpenGL into off-screen targets, then copies the screen image into
 * the window's back buffer. Render makes sure a camera's target exists, and RenderCamera rebuilds
 * the shared draw queue for it, uploads the instances, fills the shadow map, and draws opaque,
 * transparent and overlay content in that order. The passes share GL state and the queue, so their
 * order matters: several rely on what the previous one left bound or enabled. GPU copies of meshes
 * and textures are made on first use, refreshed when the source's version changes and freed by a
 * periodic purge. All of it, the destructor included, needs the window's GL context to be current.
 */
#include "engine/render/GLRenderer.h"

#include <GLES3/gl3.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/GLShaderSources.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// In this code the value enters only the depth bias. The cascade matrices arrive ready-made in the
// queue, so a change here must agree with the depth range they were built with.
constexpr float kCasterReach = 80.0f;   // m behind a cascade (towards the light) that casters may stand
// Applies to textures and render targets; meshes are freed when their source object is gone,
// however long they went undrawn.
constexpr uint64_t kPurgeFrames = 300;  // unused GPU copies are freed after this many frames

// Turns a display colour into linear light with a 2.2 power, so 0.5 becomes about 0.22. Negative
// channels are raised to 0 first, because pow of a negative base with a fractional exponent is
// NaN. The scale is applied after the power, so doubling an intensity doubles the light; results
// above 1 are kept.
Vector3 Linear(const Color& c, float scale = 1.0f) {
    return {std::pow(std::max(c.r, 0.0f), 2.2f) * scale, std::pow(std::max(c.g, 0.0f), 2.2f) * scale,
            std::pow(std::max(c.b, 0.0f), 2.2f) * scale};
}

void Uniform3(int loc, const Vector3& v) { glUniform3f(loc, v.x, v.y, v.z); }

// With a buffer bound, GL reads this pointer argument as a byte offset into the buffer, not as an
// address.
void* OffsetPtr(size_t bytes) { return reinterpret_cast<void*>(bytes); }

// Grows (or orphans) a streaming buffer and uploads data into it.
void Upload(GLenum target, unsigned buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        // Growing by half leaves room for later frames: 10000 bytes reserve 15000, and anything
        // that works out below 4096 reserves 4096.
        capacity = std::max(bytes + bytes / 2, static_cast<size_t>(4096));
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Asking for fresh storage of the same size lets the driver keep the old block for draws
        // still in flight, instead of stalling until they finish. The buffer's name stays the
        // same, so vertex arrays that refer to it remain valid.
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Instance attributes 3..8 (model matrix columns, colour, emission) from an offset.
void PointInstanceAttributes(size_t firstInstance) {
    // GL ES 3.0 and GL 3.3 have no draw call that takes a first instance, so a batch starting
    // further into the buffer is reached by moving the attribute pointers. The caller must have
    // the mesh's vertex array and the instance buffer bound, since both are captured by these
    // calls.
    const size_t base = firstInstance * sizeof(GpuInstance);
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance), OffsetPtr(base + 16 * i));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance), OffsetPtr(base + offsetof(GpuInstance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance), OffsetPtr(base + offsetof(GpuInstance, emission)));
}

}  // namespace

// ---- render targets ----------------------------------------------------------------

bool GLRenderer::Target::Ensure(int w, int h, int s, bool depth) {
    // Called for each camera on each frame, so the usual case must cost nothing. A zero drawFbo
    // means nothing has been built yet, or that the last attempt failed and was released.
    if (w == width && h == height && s == samples && drawFbo) return true;
    Release();
    width = w;
    height = h;
    samples = s;
    glGenTextures(1, &colorTex);
    glBindTexture(GL_TEXTURE_2D, colorTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &drawFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    // A multisampled target draws into renderbuffers, which cannot be sampled as a texture. Its
    // colour texture hangs on a second framebuffer and gets its content in Resolve; with one
    // sample the texture is drawn into directly.
    if (s > 1) {
        glGenRenderbuffers(1, &colorRb);
        glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
    }
    if (depth) {
        glGenRenderbuffers(1, &depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        if (s > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
        else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (s > 1) {
        glGenFramebuffers(1, &resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
        // Both framebuffers have to be complete; a failure of either one gives up the whole
        // target.
        ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Error("renderer: a " + std::to_string(w) + "x" + std::to_string(h) + " target with " + std::to_string(s) +
                   " samples is not supported by the driver");
        // Releasing sets the ids back to 0, so no half-built target is mistaken for a usable one,
        // and the caller skips the camera.
        Release();
    }
    return ok;
}

void GLRenderer::Target::Resolve() const {
    if (samples <= 1) return;
    // A blit is clipped by the scissor rectangle, so a leftover camera viewport would leave part
    // of the image unresolved.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    // Source and destination rectangles must be identical for a multisampled blit in GL ES 3.0, so
    // scaling to the window is left to a second blit in Render.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLRenderer::Target::Release() {
    if (drawFbo) glDeleteFramebuffers(1, &drawFbo);
    if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
    if (colorRb) glDeleteRenderbuffers(1, &colorRb);
    if (depthRb) glDeleteRenderbuffers(1, &depthRb);
    if (colorTex) glDeleteTextures(1, &colorTex);
    // Zeroed ids make a second Release harmless and force the next Ensure to build again.
    drawFbo = resolveFbo = colorRb = depthRb = colorTex = 0;
    width = height = 0;
}

// ---- set-up ------------------------------------------------------------------------

std::unique_ptr<GLRenderer> GLRenderer::Create(const Window& window, std::string* error) {
    // If Init fails, the unique_ptr destroys the half-initialised renderer, and its destructor
    // frees whatever had been created by then.
    std::unique_ptr<GLRenderer> r(new GLRenderer());
    std::string e;
    if (!r->Init(window, e)) {
        if (error) *error = e;
        Log::Error("renderer: " + e);
        return nullptr;
    }
    return r;
}

bool GLRenderer::Init(const Window& window, std::string& error) {
    if (!window.IsOpen()) {
        error = "the window has no GL context";
        return false;
    }
    // Api() reports the API in use, and anything but the desktop core profile gets the ES header.
    // ES fragment shaders have no default precision for floats or for shadow samplers, so the
    // prefix has to declare both.
    _es = window.Api() != GraphicsApi::GL33Core;
    const std::string prefix = _es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                     "precision highp sampler2DShadow;\n"
                                   : "#version 330 core\n";
    const std::string common = glsl::kCommon;
    // The first program that fails to build ends the set-up, with Build filling in the error text.
    if (!_lit.Build("lit", prefix, common + glsl::kLitVertex, common + glsl::kLitFragment, error)) return false;
    if (!_depth.Build("depth", prefix, glsl::kDepthVertex, glsl::kDepthFragment, error)) return false;
    if (!_sky.Build("sky", prefix, glsl::kSkyVertex, common + glsl::kSkyFragment, error)) return false;
    if (!_color.Build("color", prefix, common + glsl::kColorVertex, common + glsl::kColorFragment, error)) return false;
    if (!_particle.Build("particle", prefix, common + glsl::kParticleVertex, common + glsl::kParticleFragment, error))
        return false;
    glGetIntegerv(GL_MAX_SAMPLES, &_maxSamples);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &_maxTextureSize);
    // Keeps later min() calls from yielding fewer than one sample, whatever the driver reports.
    _maxSamples = std::max(1, _maxSamples);

    // Holds no attributes; the sky is drawn from the vertex index alone, but a core profile still
    // demands a bound vertex array.
    glGenVertexArrays(1, &_emptyVao);
    glGenBuffers(1, &_instanceVbo);
    // Lines and trails: position and colour per vertex.
    glGenVertexArrays(1, &_dynamicVao);
    glGenBuffers(1, &_dynamicVbo);
    glBindVertexArray(_dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // The pointers are recorded in the vertex array together with the buffer bound now, so trails
    // and lines later need only refill the buffer and bind the array.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), OffsetPtr(0));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), OffsetPtr(offsetof(ColorVertex, color)));
    // Particles: one instance per particle, corners from the vertex index.
    glGenVertexArrays(1, &_particleVao);
    glGenBuffers(1, &_particleVbo);
    glBindVertexArray(_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, _particleVbo);
    // Divisor 1 advances these attributes once per particle, not once per corner. Their pointers
    // are left to DrawParticles, because the offset differs from batch to batch.
    for (int a = 1; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // GL keeps an error flag until it is read, so this one check covers the object set-up above.
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "GL error " + std::to_string(err) + " while setting up";
        return false;
    }
    return true;
}

// Must run while the GL context still exists, so the renderer has to go before the window is
// closed. Deleting the id 0 is ignored by GL, which covers objects that were never made.
GLRenderer::~GLRenderer() {
    _screen.Release();
    for (auto& [id, t] : _textureTargets) t.Release();
    for (auto& [id, m] : _meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : _textures) glDeleteTextures(1, &t.tex);
    const unsigned vaos[] = {_emptyVao, _dynamicVao, _particleVao};
    const unsigned buffers[] = {_instanceVbo, _dynamicVbo, _particleVbo};
    glDeleteVertexArrays(3, vaos);
    glDeleteBuffers(3, buffers);
    if (_shadowFbo) glDeleteFramebuffers(1, &_shadowFbo);
    if (_shadowTex) glDeleteTextures(1, &_shadowTex);
}

// ---- meshes and textures ---------------------------------------------------------------

GLRenderer::GpuMesh* GLRenderer::MeshFor(const Mesh* mesh) {
    auto& gm = _meshes[mesh->Id()];
    if (gm.vao && gm.version == mesh->Version()) return &gm;
    if (!gm.vao) {
        glGenVertexArrays(1, &gm.vao);
        glGenBuffers(1, &gm.vbo);
        glGenBuffers(1, &gm.ibo);
    }
    auto shared = _queue.meshes.find(mesh->Id());
    // Keeps a non-owning link to the shared mesh, which Purge tests to learn that the mesh is
    // gone. The queue is where the shared pointer is found, as the caller passes only a raw one.
    if (shared != _queue.meshes.end()) gm.source = shared->second;
    gm.version = mesh->Version();
    // Interleaved: position, normal, colour bytes (28 bytes a vertex).
    struct Vertex {
        float p[3];
        float n[3];
        uint8_t c[4];
    };
    const auto& P = mesh->Positions();
    const auto& N = mesh->Normals();
    const auto& C = mesh->Colors();
    std::vector<Vertex> vertices(P.size());
    for (size_t i = 0; i < P.size(); ++i) {
        Vertex& v = vertices[i];
        v.p[0] = P[i].x;
        v.p[1] = P[i].y;
        v.p[2] = P[i].z;
        // Normals and colours may be shorter than the positions; the gaps are filled with an
        // upward normal and white, so each vertex is fully defined.
        const Vector3 n = i < N.size() ? N[i] : Vector3::Up();
        v.n[0] = n.x;
        v.n[1] = n.y;
        v.n[2] = n.z;
        const Color c = i < C.size() ? C[i] : Color::White();
        // Clamped and rounded to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and anything above
        // 1 gives 255.
        v.c[0] = static_cast<uint8_t>(Mathf::Clamp01(c.r) * 255.0f + 0.5f);
        v.c[1] = static_cast<uint8_t>(Mathf::Clamp01(c.g) * 255.0f + 0.5f);
        v.c[2] = static_cast<uint8_t>(Mathf::Clamp01(c.b) * 255.0f + 0.5f);
        v.c[3] = static_cast<uint8_t>(Mathf::Clamp01(c.a) * 255.0f + 0.5f);
    }
    glBindVertexArray(gm.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), OffsetPtr(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), OffsetPtr(12));
    // Starts after two groups of three floats (12 + 12 bytes); GL_TRUE maps the bytes 0..255 back
    // to 0..1 in the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), OffsetPtr(24));
    // The index buffer binding is part of the vertex array's state, so it has to be bound while
    // gm.vao is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Indices().size() * sizeof(uint32_t)),
                 mesh->Indices().data(), GL_STATIC_DRAW);
    // Switches on the per-instance attributes; DrawBatches points them at the instance buffer
    // before each draw.
    for (int a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return &gm;
}

// Gives the GL texture name wrapped as a pointer, for code that draws textures over the scene. A
// render texture yields its camera target, or null while no camera has drawn into it; a Texture2D
// is uploaded here on first use or after a version change. flipV tells the caller to turn the
// image upside down. Asking also marks the copy as used, which keeps it from the purge, so a
// handle should be fetched anew and not stored.
void* GLRenderer::OverlayTextureHandle(const Texture& texture, bool& flipV) {
    flipV = false;
    if (dynamic_cast<const RenderTexture*>(&texture)) {
        auto it = _textureTargets.find(texture.Id());
        if (it == _textureTargets.end() || !it->second.colorTex) return nullptr;
        it->second.lastUsedFrame = _frame;
        flipV = true;  // GL rows start at the bottom
        return reinterpret_cast<void*>(static_cast<intptr_t>(it->second.colorTex));
    }
    const auto* t2d = dynamic_cast<const Texture2D*>(&texture);
    if (!t2d) return nullptr;
    GpuTexture& gt = _textures[texture.Id()];
    gt.lastUsedFrame = _frame;
    if (!gt.tex || gt.version != texture.Version()) {
        if (!gt.tex) glGenTextures(1, &gt.tex);
        glBindTexture(GL_TEXTURE_2D, gt.tex);
        // Rows are handed over without padding, so the alignment is set to 1 instead of GL's
        // default of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2d->Width(), t2d->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t2d->Pixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gt.version = texture.Version();
    }
    return reinterpret_cast<void*>(static_cast<intptr_t>(gt.tex));
}

// Frees GPU copies whose source has expired or that went unused for too long. It runs on every
// 120th frame, so the age limit is coarse: a texture last used on frame 10 is kept at frame 240
// (age 230) and freed at frame 360 (age 350).
void GLRenderer::Purge() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            // erase returns the next element, so the loop advances only in the other branch.
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (_frame - it->second.lastUsedFrame > kPurgeFrames) {
            glDeleteTextures(1, &it->second.tex);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _textureTargets.begin(); it != _textureTargets.end();) {
        if (_frame - it->second.lastUsedFrame > kPurgeFrames) {
            it->second.Release();
            it = _textureTargets.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- frame ---------------------------------------------------------------------------

void GLRenderer::Render(Scene& scene) {
    ++_frame;
    _stats = {};
    // Comes before this frame's draws; targets in steady use were stamped on the previous frame
    // and so have an age of 1.
    if (_frame % 120 == 0) Purge();
    const RenderPipelineSettings& settings = *RenderPipelineSettings::Active();
    const float now = Time::TimeSinceStart();
    const float scale = settings.EffectiveRenderScale();
    // A screen 1080 wide at scale 0.75 gives 810. The clamp keeps a tiny scale from producing a
    // size of 0 and a large one from passing the driver's texture limit.
    const int sceneW = std::clamp(static_cast<int>(std::lround(Screen::Width() * scale)), 1, _maxTextureSize);
    const int sceneH = std::clamp(static_cast<int>(std::lround(Screen::Height() * scale)), 1, _maxTextureSize);
    const int samples = std::min(settings.EffectiveMsaa(), _maxSamples);
    bool screenDrawn = false;

    // Without a RenderWorld no camera is drawn, and the window still gets its black clear below.
    if (RenderWorld* world = scene.FindSystem<RenderWorld>()) {
        for (const Camera* cam : world->Cameras()) {
            if (cam->targetTexture) {
                const RenderTexture& rt = *cam->targetTexture;
                Target& t = _textureTargets[rt.Id()];
                t.lastUsedFrame = _frame;
                // If the driver refuses the target, this camera is skipped and the others still
                // draw.
                if (!t.Ensure(rt.Width(), rt.Height(), std::min(rt.AntiAliasing(), _maxSamples), rt.DepthBits() > 0))
                    continue;
                RenderCamera(*cam, *world, t, now);
                // Resolved straight after its camera, so that cameras later in the list and the
                // overlay find the finished image in the texture.
                t.Resolve();
            } else {
                // Screen cameras share one target and draw on top of each other in list order,
                // which is why it is resolved once, after the loop.
                if (!_screen.Ensure(sceneW, sceneH, samples, true)) continue;
                RenderCamera(*cam, *world, _screen, now);
                screenDrawn = true;
                _stats.sceneWidth = sceneW;
                _stats.sceneHeight = sceneH;
            }
        }
    }

    // Into the window: black bars around the screen image when the aspects differ.
    glDisable(GL_SCISSOR_TEST);
    // The scissor test was turned off just before, as it would also limit this clear.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::WindowWidth(), Screen::WindowHeight());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (screenDrawn) {
        _screen.Resolve();
        const RectInt v = Screen::ViewportInWindow();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _screen.ReadFbo());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // At equal sizes the copy is pixel for pixel; linear filtering is needed only when the
        // render scale or the size limit makes the image differ from its place in the window.
        const bool same = v.width == _screen.width && v.height == _screen.height;
        glBlitFramebuffer(0, 0, _screen.width, _screen.height, v.x, v.y, v.x + v.width, v.y + v.height,
                          GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Runs after the camera loop, with the same time the queues were built with, so no line is
    // dropped between two cameras of one frame.
    DebugDraw::Expire(now);
}

void GLRenderer::RenderCamera(const Camera& cam, const RenderWorld& world, Target& target, float now) {
    // The camera's rect becomes whole pixels inside the target. With a target 1000 wide, x = 0.75
    // and width = 0.5 give vx = 750 and vw = min(250, 500) = 250. The width and height are at
    // least 1, so the queue never gets an empty viewport.
    const int vx = static_cast<int>(std::lround(Mathf::Clamp01(cam.rect.x) * static_cast<float>(target.width)));
    const int vy = static_cast<int>(std::lround(Mathf::Clamp01(cam.rect.y) * static_cast<float>(target.height)));
    const int vw = std::max(1, std::min(target.width - vx, static_cast<int>(std::lround(Mathf::Clamp01(cam.rect.width) * static_cast<float>(target.width)))));
    const int vh = std::max(1, std::min(target.height - vy, static_cast<int>(std::lround(Mathf::Clamp01(cam.rect.height) * static_cast<float>(target.height)))));
    // Replaces the previous camera's queue, so everything below belongs to this camera alone. The
    // counters are therefore added up here, and an object seen by two cameras counts twice.
    _queue.Build(world, cam, vw, vh, *RenderPipelineSettings::Active(), now);
    ++_stats.cameras;
    _stats.visible += _queue.stats.visible;
    _stats.culled += _queue.stats.culled;
    _stats.shadowCasters += _queue.stats.shadowCasters;
    _stats.triangles += _queue.stats.triangles;
    _stats.particles += static_cast<int>(_queue.particles.size());

    // One upload serves the shadow, opaque and transparent passes, whose batches are ranges within
    // this buffer.
    Upload(GL_ARRAY_BUFFER, _instanceVbo, _instanceCapacity, _queue.instances.data(),
           _queue.instances.size() * sizeof(GpuInstance));
    // Has to come before the target is bound, as it changes the framebuffer, viewport, scissor,
    // culling and depth state; all of these are set again below.
    if (_queue.cascades.count > 0) RenderShadowMap();

    glBindFramebuffer(GL_FRAMEBUFFER, target.drawFbo);
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport but obeys the scissor, so this keeps a camera with a partial
    // rect from wiping its neighbours.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    // glClear also obeys the write masks; with depth writes off, the depth clear below would do
    // nothing.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            // Colour needs no clear because the sky triangle covers the whole viewport. It is
            // drawn without depth testing, which also leaves the cleared depth untouched.
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            _sky.Use();
            SetFrameUniforms(_sky);
            // The inverse matrix lets the shader turn a point on the screen back into a direction
            // in the world.
            glUniformMatrix4fv(_sky.Uniform("uInvViewProj"), 1, GL_FALSE, _queue.viewProjection.Inverse().m);
            glBindVertexArray(_emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++_stats.drawCalls;
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }

    // Opaque meshes.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Triangles that run clockwise on the screen are the front ones; GL's own default is the
    // opposite and would cull the visible side.
    glFrontFace(GL_CW);
    _lit.Use();
    SetFrameUniforms(_lit);
    glActiveTexture(GL_TEXTURE0);
    // Without cascades texture 0 is bound, so no map left from an earlier camera stays attached to
    // the unit.
    glBindTexture(GL_TEXTURE_2D, _queue.cascades.count > 0 ? _shadowTex : 0);
    glUniform1i(_lit.Uniform("uShadowMap"), 0);
    DrawBatches(_queue.opaqueBatches, false);
    DrawLines(_queue.lines, true);

    // Transparent: trails, meshes, particles, far to near within each kind.
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over an opaque 1 gives 0.5 + 0.5 =
    // 1, whereas using the colour factors for it would give 0.75 and leave holes in a render
    // texture.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against the opaque depth but do not write their own,
    // so they cannot hide one another.
    glDepthMask(GL_FALSE);
    DrawTrails();
    if (!_queue.transparentBatches.empty()) {
        // DrawTrails turns culling off and switches programs, so both are put back. The uniforms
        // of _lit need no second upload, as a program keeps its values while others are in use.
        glEnable(GL_CULL_FACE);
        _lit.Use();
        DrawBatches(_queue.transparentBatches, false);
    }
    DrawParticles();
    // Restored before the next camera, whose depth clear depends on it.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    DrawLines(_queue.overlayLines, false);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

// Fills the per-camera uniforms of a program from the queue. The program must already be in use,
// since glUniform calls act on the current one. It has to be called again for each camera, and
// after RenderShadowMap, which settles the map size used at the end.
void GLRenderer::SetFrameUniforms(GLShaderProgram& p) {
    const FrameLighting& L = _queue.lighting;
    glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, _queue.viewProjection.m);
    Uniform3(p.Uniform("uCameraPos"), _queue.cameraPosition);
    Uniform3(p.Uniform("uCameraForward"), _queue.cameraForward);
    Uniform3(p.Uniform("uSkyZenith"), Linear(L.skyZenith));
    Uniform3(p.Uniform("uSkyHorizon"), Linear(L.skyHorizon));
    Uniform3(p.Uniform("uSkyGround"), Linear(L.ground));
    Uniform3(p.Uniform("uToSun"), L.toSun);
    // With no sun, its colour and size are sent as zero, so the shader needs no separate flag for
    // it.
    Uniform3(p.Uniform("uSunColor"), Linear(L.sunColor, L.hasSun ? L.sunIntensity : 0.0f));
    glUniform1f(p.Uniform("uSunSize"), L.hasSun ? L.sunSize : 0.0f);
    glUniform4f(p.Uniform("uFog"), L.fogStart, L.fogEnd, L.fog ? 1.0f : 0.0f, 0.0f);
    Uniform3(p.Uniform("uAmbientSky"), Linear(L.ambientSky, L.ambientIntensity));
    Uniform3(p.Uniform("uAmbientGround"), Linear(L.ambientGround, L.ambientIntensity));
    const ShadowCascades& c = _queue.cascades;
    // Holds the cascade count, strength, soft flag and the distance at which the last cascade
    // ends. A count of 0 stands for no shadows, and the remaining shadow uniforms are then not
    // set.
    glUniform4f(p.Uniform("uShadowParams"), static_cast<float>(c.count), L.shadowStrength, L.softShadows ? 1.0f : 0.0f,
                c.count > 0 ? c.splitDistance[c.count - 1] : 0.0f);
    if (c.count > 0) {
        glUniformMatrix4fv(p.Uniform("uShadowMatrix0"), 1, GL_FALSE, c.textureMatrix[0].m);
        // The shader has two cascade slots. With a single cascade the second slot repeats the
        // first, so it never holds stale values.
        glUniformMatrix4fv(p.Uniform("uShadowMatrix1"), 1, GL_FALSE, c.textureMatrix[c.count > 1 ? 1 : 0].m);
        glUniform2f(p.Uniform("uCascadeSplit"), c.splitDistance[0], c.splitDistance[c.count > 1 ? 1 : 0]);
        // Depth bias in map units: the cascade's depth range is 2r plus the caster reach.
        auto depthBias = [&](int i) { return L.shadowBias / (2.0f * c.radius[i] + kCasterReach); };
        // A bias in metres is divided by the depth range: with 0.05 and a radius of 10 it is 0.05
        // / (20 + 80) = 0.0005.
        glUniform2f(p.Uniform("uDepthBias"), depthBias(0), depthBias(c.count > 1 ? 1 : 0));
        // Scales with the size of a shadow texel in the world, so coarser cascades push the lookup
        // further along the normal.
        glUniform2f(p.Uniform("uNormalBias"), L.shadowNormalBias * c.texelSize[0] * 1.5f,
                    L.shadowNormalBias * c.texelSize[c.count > 1 ? 1 : 0] * 1.5f);
        glUniform2f(p.Uniform("uShadowTexel"), 1.0f / static_cast<float>(std::max(_shadowWidth, 1)),
                    1.0f / static_cast<float>(std::max(_shadowHeight, 1)));
    }
}

// Makes one depth texture with the cascades side by side, rebuilding it only when the size
// changes. cascades must be at least 1, as it divides here. The width is the limit: with a maximum
// of 4096 and two cascades, a request for 4096 becomes 2048 each, in a 4096 x 2048 map.
void GLRenderer::EnsureShadowMap(int resolution, int cascades) {
    resolution = std::min(resolution, _maxTextureSize / cascades);
    const int w = resolution * cascades, h = resolution;
    if (_shadowTex && w == _shadowWidth && h == _shadowHeight) return;
    if (!_shadowTex) glGenTextures(1, &_shadowTex);
    if (!_shadowFbo) glGenFramebuffers(1, &_shadowFbo);
    glBindTexture(GL_TEXTURE_2D, _shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes lookups through a shadow sampler return the result of a depth comparison; together
    // with linear filtering, neighbouring results can be blended into a softer edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTex, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has no colour attachment, so colour drawing and reading are switched off;
    // desktop GL 3.3 would otherwise treat it as incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("renderer: the shadow map target is not supported by the driver");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    _shadowWidth = w;
    _shadowHeight = h;
}

void GLRenderer::RenderShadowMap() {
    const ShadowCascades& c = _queue.cascades;
    EnsureShadowMap(_queue.shadowResolution, c.count);
    // The real size of a cascade, which may be smaller than the resolution asked for; the map is
    // one cascade high.
    const int res = _shadowHeight;
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, _shadowWidth, _shadowHeight);
    glDepthMask(GL_TRUE);
    // Clears the strip once for all cascades. It must stay outside the loop, where a clear would
    // erase the cascades already drawn, as the viewport does not limit it.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both faces cast: thin and open meshes shadow too; the slope offset fights acne.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    _depth.Use();
    for (int i = 0; i < c.count; ++i) {
        // Cascade i gets its own square: with res 2048, the second one starts at x = 2048.
        glViewport(i * res, 0, res, res);
        glUniformMatrix4fv(_depth.Uniform("uViewProj"), 1, GL_FALSE, c.viewProjection[i].m);
        DrawBatches(_queue.casterBatches, true);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws each batch as one instanced call over a range of the instance buffer. The program, its
// uniforms and the render state must be set by the caller, which lets the shadow and colour passes
// share this code. Its counters include the shadow draws, once for each cascade.
void GLRenderer::DrawBatches(const std::vector<InstanceBatch>& batches, bool depthOnly) {
    for (const InstanceBatch& b : batches) {
        // Comes before the vertex array is bound, because an upload inside it leaves array 0
        // bound.
        GpuMesh* gm = MeshFor(b.mesh);
        const auto& subs = b.mesh->SubMeshes();
        // A batch that names a submesh the mesh does not have, or an empty one, is skipped.
        if (b.subMesh >= subs.size() || subs[b.subMesh].indexCount == 0) continue;
        glBindVertexArray(gm->vao);
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        PointInstanceAttributes(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(subs[b.subMesh].indexCount), GL_UNSIGNED_INT,
                                OffsetPtr(subs[b.subMesh].firstIndex * sizeof(uint32_t)), static_cast<GLsizei>(b.count));
        ++_stats.drawCalls;
        _stats.instances += static_cast<int>(b.count);
        (void)depthOnly;
    }
}

// Draws the trails as a plain triangle list, with fog and with both sides visible. It leaves
// culling off.
void GLRenderer::DrawTrails() {
    if (_queue.trailVertices.empty()) return;
    glDisable(GL_CULL_FACE);
    _color.Use();
    SetFrameUniforms(_color);
    glUniform1f(_color.Uniform("uUseFog"), 1.0f);
    // Lines use this same buffer, so its content is valid only until the next DrawLines; the draw
    // has to follow the upload directly.
    Upload(GL_ARRAY_BUFFER, _dynamicVbo, _dynamicCapacity, _queue.trailVertices.data(),
           _queue.trailVertices.size() * sizeof(ColorVertex));
    glBindVertexArray(_dynamicVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_queue.trailVertices.size()));
    ++_stats.drawCalls;
}

void GLRenderer::DrawParticles() {
    if (_queue.particles.empty()) return;
    glDisable(GL_CULL_FACE);
    _particle.Use();
    SetFrameUniforms(_particle);
    // Leaves the particle buffer bound as the array buffer, which the attribute pointers in the
    // loop rely on; binding a vertex array does not change that binding.
    Upload(GL_ARRAY_BUFFER, _particleVbo, _particleCapacity, _queue.particles.data(),
           _queue.particles.size() * sizeof(ParticleInstance));
    glBindVertexArray(_particleVao);
    for (const ParticleBatch& b : _queue.particleBatches) {
        // As with mesh instances, the start of a batch is reached by shifting the pointers. A
        // batch with first = 3 begins three whole ParticleInstance records into the buffer.
        const size_t base = b.first * sizeof(ParticleInstance);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), OffsetPtr(base));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              OffsetPtr(base + offsetof(ParticleInstance, color)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              OffsetPtr(base + offsetof(ParticleInstance, velocity)));
        glUniform1f(_particle.Uniform("uAdditive"), b.additive ? 1.0f : 0.0f);
        // Additive particles simply add to what is there, so the blend mode is chosen anew for
        // every batch.
        if (b.additive) glBlendFunc(GL_ONE, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Six vertices make the two triangles of one particle.
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(b.count));
        ++_stats.drawCalls;
    }
    // The last batch may have been additive, so the normal blending is put back.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Draws each pair of vertices as one line, without fog. Without the depth test lines show through
// geometry, and GL then writes no depth either. Testing is switched on again at the end, as the
// transparent passes that follow the first call count on it.
void GLRenderer::DrawLines(const std::vector<ColorVertex>& lines, bool depthTest) {
    if (lines.empty()) return;
    if (depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    _color.Use();
    SetFrameUniforms(_color);
    glUniform1f(_color.Uniform("uUseFog"), 0.0f);
    Upload(GL_ARRAY_BUFFER, _dynamicVbo, _dynamicCapacity, lines.data(), lines.size() * sizeof(ColorVertex));
    glBindVertexArray(_dynamicVao);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size()));
    ++_stats.drawCalls;
    glEnable(GL_DEPTH_TEST);
}

// ---- read-back -------------------------------------------------------------------------

namespace {

/// The pixels of the framebuffer bound for reading, rows from the top.
std::vector<uint8_t> ReadBoundFramebuffer(int width, int height) {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows are packed without padding, matching the stride of width * 4 used below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL gives the bottom row first; images start at the top.
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> line(stride);
    // Swaps rows from the outside in. Five rows swap 0 with 4 and 1 with 3, and the middle one
    // stays where it is.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rows.data() + static_cast<size_t>(y) * stride;
        uint8_t* b = rows.data() + static_cast<size_t>(height - 1 - y) * stride;
        std::memcpy(line.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, line.data(), stride);
    }
    return rows;
}

}  // namespace

// Returns the window's image as RGBA, top row first. It has to be called after Render and before
// SwapBuffers, since the content of the back buffer is undefined once it has been swapped.
std::vector<uint8_t> GLRenderer::ReadPixels(int& width, int& height) {
    width = Screen::WindowWidth();
    height = Screen::WindowHeight();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    std::vector<uint8_t> rows = ReadBoundFramebuffer(width, height);
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;  // the window is opaque
    return rows;
}

std::vector<uint8_t> GLRenderer::ReadTexturePixels(const RenderTexture& texture, int& width, int& height) {
    // Both sizes stay 0 and the result is empty when no camera has drawn into the texture, or when
    // its target has been purged.
    width = height = 0;
    const auto it = _textureTargets.find(texture.Id());
    if (it == _textureTargets.end() || !it->second.colorTex) return {};
    const Target& t = it->second;
    width = t.width;
    height = t.height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.ReadFbo());
    // An off-screen framebuffer has no back buffer, so its colour attachment is named as the
    // source. Unlike in ReadPixels, alpha is returned as drawn.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    std::vector<uint8_t> rows = ReadBoundFramebuffer(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return rows;
}

bool GLRenderer::Screenshot(const std::string& path) {
    int w = 0, h = 0;
    const std::vector<uint8_t> pixels = ReadPixels(w, h);
    // The case of a window with zero width or height.
    if (pixels.empty()) {
        Log::Error("screenshot '" + path + "' not taken: the window has no pixels");
        return false;
    }
    // The last argument is the length of a row in bytes; stb returns 0 when the file cannot be
    // written.
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
        Log::Error("screenshot '" + path + "' could not be written (check that the folder exists and is writable)");
        return false;
    }
    Log::Info("screenshot saved: " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    return true;
}

}  // namespace engine
