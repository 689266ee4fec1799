#pragma once
// The ride world drawn offscreen: a hidden GL view of the app's size and its renderer,
// and a place for an overlay the test sets up. Skipped where no GL context can be made.
// Rendered<World> draws any fixture built on RideWorld (the cube board's, say).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/GLRenderer.h"
#include "engine/ui/Overlay.h"
#include "rider/OffscreenView.h"
#include "rider/RideWorld.h"

namespace testsupport {

template <class World>
class Rendered : public World {
protected:
    void SetUp() override {
        World::SetUp();
        std::string error;
        if (!view.Open(World::ScreenWidth, World::ScreenHeight, error))
            GTEST_SKIP() << "no GL context can be created here: " << error;
        ASSERT_NE(renderer, nullptr) << error;
    }
    void TearDown() override {
        overlay.reset();
        view.Close();
        World::TearDown();
    }
    /// Renders the scene as it is now and reads the frame back (RGBA rows from the top).
    std::vector<uint8_t> DrawAndRead(int& w, int& h) {
        renderer->Render(this->scene);
        return renderer->ReadPixels(w, h);
    }

    OffscreenView view;
    std::unique_ptr<engine::GLRenderer>& renderer = view.renderer;
    std::unique_ptr<engine::Overlay> overlay;
};

using RenderedRideWorld = Rendered<RideWorld>;

}  // namespace testsupport
