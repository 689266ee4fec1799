#pragma once
// The headless renderer: every frame it gathers each camera's queue exactly as the GL
// renderer would (culling, batching, shadow fitting, trails, particles, debug lines),
// so stats and costs are real, and then draws nothing. Screenshots are refused.
#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    /// gatherStats: build each camera's draw list every frame to fill Stats() (what a real
    /// renderer would draw). Off, Render only expires debug lines: a headless run that
    /// nobody looks at skips the culling and sorting work.
    explicit NullRenderer(bool gatherStats = true) : _gatherStats(gatherStats) {}
    void Render(Scene& scene) override;
    bool Screenshot(const std::string& path) override;
    std::vector<uint8_t> ReadPixels(int& width, int& height) override;
    std::vector<uint8_t> ReadTexturePixels(const RenderTexture& texture, int& width, int& height) override;
    void* OverlayTextureHandle(const Texture&, bool& flipV) override {
        flipV = false;
        return nullptr;
    }
    bool IsHeadless() const override { return true; }

private:
    bool _gatherStats;
};

}  // namespace engine
