#pragma once
// The renderer draws a scene's cameras: each into its target texture, or into the
// screen image, which is then scaled into the window (see Screen). Two implementations
// share this interface: GLRenderer (OpenGL ES 3.0 in the window's context) and
// NullRenderer (headless: builds the same per-camera queues, draws nothing).
//
// Per frame, after LateUpdate:  renderer.Render(scene);  then the overlay draws over
// the window's back buffer;  then Screenshot(path) may read it back;  then the window
// swaps buffers.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderQueue.h"

namespace engine {

class RenderTexture;
class Scene;
class Texture;

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int instances = 0;     ///< mesh instances drawn (all passes)
    int triangles = 0;     ///< in camera passes
    int visible = 0;       ///< mesh renderers in view
    int culled = 0;
    int shadowCasters = 0;
    int particles = 0;
    int sceneWidth = 0, sceneHeight = 0;  ///< pixels of the screen camera image (render scale applied)
};

class Renderer {
public:
    virtual ~Renderer();

    /// The renderer created last, or null once it is destroyed.
    static Renderer* Current() { return _current; }

    /// Draws every enabled camera of the scene in depth order; the screen shows the
    /// result scaled to the window. Without a camera the screen is cleared to black.
    virtual void Render(Scene& scene) = 0;
    /// Writes the window's back buffer as it is now (scene and anything drawn over it)
    /// to a PNG file. Returns false, with an error logged, when there is nothing to read
    /// (headless) or the file cannot be written.
    virtual bool Screenshot(const std::string& path) = 0;
    /// The back buffer's pixels, RGBA rows from the top; empty headless.
    virtual std::vector<uint8_t> ReadPixels(int& width, int& height) = 0;
    /// The pixels a camera last drew into texture, RGBA rows from the top, at the size the
    /// renderer made it; empty (0 x 0) headless or before any camera drew into it.
    virtual std::vector<uint8_t> ReadTexturePixels(const RenderTexture& texture, int& width, int& height) = 0;
    /// A handle the overlay can draw a texture with (an ImTextureID), or null when the
    /// texture cannot be shown (headless). flipV is set when rows start at the bottom.
    virtual void* OverlayTextureHandle(const Texture& texture, bool& flipV) = 0;
    /// True for the null renderer.
    virtual bool IsHeadless() const = 0;
    /// Counters of the last Render.
    const RenderStats& Stats() const { return _stats; }
    /// The queue of the last camera drawn (tests and tools).
    const RenderQueue& LastQueue() const { return _queue; }

protected:
    Renderer();
    RenderStats _stats;
    RenderQueue _queue;

private:
    static inline Renderer* _current = nullptr;
};

}  // namespace engine
