// The debug overlay switches: the packaged asset, and what a broken or missing one gives.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/TempFolder.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "common/DebugApp.h"

namespace {

TEST(DebugAppTest, ThePackagedSwitchesLoad) {
    engine::Resources::ClearCache();
    EXPECT_NE(DebugApp::LoadPackaged(nullptr), nullptr);
}

// A broken asset is logged once per load and counts as none: every overlay stays off,
// and the component asking goes on without its panels.
TEST(DebugAppTest, ABrokenAssetIsLoggedAndCountsAsNone) {
    testsupport::TempFolder dir;
    std::ofstream(dir / "DebugApp.json") << "{ \"showCameraDebugUI\": tru";
    engine::Resources::SetRoot(dir.Path());
    engine::Resources::ClearCache();
    std::shared_ptr<const DebugApp> loaded;
    {
        engine::LogCapture capture;
        loaded = DebugApp::LoadPackaged(nullptr);
        ASSERT_FALSE(capture.Entries().empty());
        EXPECT_NE(capture.Entries().front().message.find("DebugApp"), std::string::npos)
            << capture.Entries().front().message;
    }
    EXPECT_EQ(loaded, nullptr);
    engine::Resources::ResetRoots();
    engine::Resources::ClearCache();
}

TEST(DebugAppTest, AMissingAssetIsNone) {
    testsupport::TempFolder dir;
    engine::Resources::SetRoot(dir.Path());
    engine::Resources::ClearCache();
    EXPECT_EQ(DebugApp::LoadPackaged(nullptr), nullptr);
    engine::Resources::ResetRoots();
    engine::Resources::ClearCache();
}

}  // namespace
