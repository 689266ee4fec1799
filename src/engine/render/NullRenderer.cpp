/*
 * Runs a frame without drawing. Render zeroes the stats, has the one reused RenderQueue built for
 * each camera in turn and adds up its counts, then lets expired debug lines go. The screenshot and
 * pixel-reading calls report failure or return nothing.
 */
#include "engine/render/NullRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture.h"

namespace engine {

void NullRenderer::Render(Scene& scene) {
    _stats = {};
    const RenderPipelineSettings& settings = *RenderPipelineSettings::Active();
    const float now = Time::TimeSinceStart();
    RenderWorld* world = _gatherStats ? scene.FindSystem<RenderWorld>() : nullptr;
    if (world) {
        for (const Camera* cam : world->Cameras()) {
            // A camera with a target texture keeps its exact pixel size; the others are scaled, so
            // 1920 pixels at scale 0.5 become 960, with at least 1 so that the target is never
            // empty.
            const int w = cam->targetTexture ? cam->PixelWidth()
                                             : std::max(1, static_cast<int>(cam->PixelWidth() * settings.EffectiveRenderScale()));
            const int h = cam->targetTexture ? cam->PixelHeight()
                                             : std::max(1, static_cast<int>(cam->PixelHeight() * settings.EffectiveRenderScale()));
            _queue.Build(*world, *cam, w, h, settings, now);
            ++_stats.cameras;
            _stats.visible += _queue.stats.visible;
            _stats.culled += _queue.stats.culled;
            _stats.shadowCasters += _queue.stats.shadowCasters;
            _stats.triangles += _queue.stats.triangles;
            _stats.particles += static_cast<int>(_queue.particles.size());
            // With several cameras that have no target texture, the last one sets the reported
            // scene size.
            if (!cam->targetTexture) {
                _stats.sceneWidth = w;
                _stats.sceneHeight = h;
            }
        }
    }
    DebugDraw::Expire(now);
}

bool NullRenderer::Screenshot(const std::string& path) {
    Log::Error("screenshot '" + path + "' not taken: running headless (no window to read)");
    return false;
}

std::vector<uint8_t> NullRenderer::ReadPixels(int& width, int& height) {
    // Zero size and an empty buffer tell the caller that there is no image.
    width = height = 0;
    return {};
}

std::vector<uint8_t> NullRenderer::ReadTexturePixels(const RenderTexture&, int& width, int& height) {
    width = height = 0;
    return {};
}

}  // namespace engine
