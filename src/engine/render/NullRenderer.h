#pragma once
// The headless renderer: every frame it gathers each camera's queue exactly as the GL
// renderer would (culling, batching, shadow fitting, trails, particles, debug lines),
// so stats and costs are real, and then draws nothing. Screenshots are refused.
#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    void Render(Scene& scene) override;
    bool Screenshot(const std::string& path) override;
    std::vector<uint8_t> ReadPixels(int& width, int& height) override;
    void* OverlayTextureHandle(const Texture&, bool& flipV) override {
        flipV = false;
        return nullptr;
    }
    bool IsHeadless() const override { return true; }
};

}  // namespace engine
