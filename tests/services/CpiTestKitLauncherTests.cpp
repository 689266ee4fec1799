// The launcher makes one kit from the packaged template, and none when one exists.
#include "services/CpiTestKitLauncher.h"

#include <gtest/gtest.h>

#include "engine/ScopedEnv.h"
#include "engine/scene/Scene.h"
#include "game/GameFlowWorld.h"
#include "services/CpiTestKit.h"

using namespace Ovelto::HyperCasual;

namespace {

class CpiTestKitLauncherTest : public testsupport::GameFlowWorld {};

size_t KitCount(engine::Scene& s) { return s.FindObjectsOfType<CpiTestKit>().size(); }

}  // namespace

TEST_F(CpiTestKitLauncherTest, MakesOneKitFromTheTemplateOnlyWhenNoneExists) {
    // The launcher's own component is no kit, so the first EnsureKit call has to make one.
    CpiTestKitLauncher* launcher = Create("Launcher")->AddComponent<CpiTestKitLauncher>();
    CpiTestKit* kit = launcher->EnsureKit();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->engagementEventInterval, 30.0f);
    // The kit is a root object, so its place in the scene does not hang on the launcher that made
    // it.
    EXPECT_EQ(kit->gameObject()->transform()->Parent(), nullptr);
    CpiTestKitLauncher* second = Create("Launcher2")->AddComponent<CpiTestKitLauncher>();
    // A second launcher must hand back the same object, not an equal copy. Counting after a frame
    // also catches a kit that appears only during the step.
    EXPECT_EQ(second->EnsureKit(), kit);
    Step();
    EXPECT_EQ(KitCount(scene), 1u);
    EXPECT_TRUE(kit->Started());  // the kit starts itself
}
