#pragma once
// A hidden window with the GL renderer, for tests that look at rendered frames of the
// game. Where no display exists it runs on SDL's offscreen driver.
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"

namespace testsupport {

struct OffscreenView {
    engine::Window window;
    std::unique_ptr<engine::GLRenderer> renderer;

    /// Opens a hidden width x height window and its renderer. False (with the reason in
    /// error) when no GL context can be made on this machine: the caller skips. True
    /// otherwise; renderer is null (with the reason in error) when it could not start.
    bool Open(int width, int height, std::string& error) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::Screen::Reset();
        engine::WindowSettings ws;
        ws.width = width;
        ws.height = height;
        ws.hidden = true;
        ws.vsync = false;
        if (!window.Open(ws)) {
            error = window.LastError();
            return false;
        }
        renderer = engine::GLRenderer::Create(window, &error);
        return true;
    }
    /// Renderer, window and screen state back to none.
    void Close() {
        renderer.reset();
        window.Close();
        engine::Screen::Reset();
    }
};

}  // namespace testsupport
