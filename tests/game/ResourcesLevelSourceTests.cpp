// Levels from templates in the packaged resources, alone and under the driver.
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "game/GameFlowWorld.h"
#include "game/Main.h"
#include "game/ResourcesLevelSource.h"
#include "game/TestLevels.h"
#include "services/SystemService.h"

namespace {

// Resource roots and the template cache are static state shared by the whole process, so each test
// registers its own root and leaves neither roots nor cached templates behind.
class ResourcesLevelSourceTest : public testsupport::GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        // Clearing first makes the test data folder the one root in use, whatever ran before.
        engine::Resources::ResetRoots();
        engine::Resources::AddRoot(WOBBLE_TEST_DATA "/resources");
        parent = Create("Parent");
    }
    void TearDown() override {
        GameFlowWorld::TearDown();
        // Without this, the IsLoaded checks of a later test could see templates that this one
        // loaded.
        engine::Resources::ClearCache();
        engine::Resources::ResetRoots();
    }
    ResourcesLevelSource source;
    engine::GameObject* parent = nullptr;
};

}  // namespace

TEST_F(ResourcesLevelSourceTest, CopiesTheTemplateUnderTheParentWithItsPlacement) {
    Level* level = source.InstantiateLevel("GameFlowTest/Course", parent->transform());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->transform()->Parent(), parent->transform());
    EXPECT_EQ(level->transform()->LocalPosition(), (engine::Vector3{0, -2, 10}));
    ASSERT_NE(level->appSettings, nullptr);
    EXPECT_EQ(level->appSettings->retryDelay, 1.0f);
    const auto* switcher = level->GetComponent<PlayerVariantSwitcher>();
    ASSERT_NE(switcher, nullptr);
    EXPECT_EQ(switcher->Count(), 2);
    EXPECT_EQ(switcher->GetLabel(1), "Cube");
}

TEST_F(ResourcesLevelSourceTest, NoTemplateOrNoLevelGivesNothing) {
    EXPECT_EQ(source.InstantiateLevel("GameFlowTest/Missing", parent->transform()), nullptr);
    // The capture starts after the call for the missing template, so the error it checks for
    // belongs to the template without a Level.
    engine::LogCapture log;
    EXPECT_EQ(source.InstantiateLevel("GameFlowTest/NoLevel", parent->transform()), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "has no Level at its root"));
    // The child count is read after a step, so a copy whose destruction waits for the frame counts
    // as gone too.
    Step();
    EXPECT_EQ(parent->ChildObjectCount(), 0);  // the copy is gone
}

TEST_F(ResourcesLevelSourceTest, ReleaseCompletesOnALaterFrame) {
    // The result is a callable to poll: false in the frame of the request, true one step later.
    auto done = source.ReleaseUnusedAssets();
    EXPECT_FALSE(done());
    Step();
    EXPECT_TRUE(done());
}

TEST_F(ResourcesLevelSourceTest, ReleaseKeepsTheTemplatesOfTheLastLevelsMade) {
    // A failed ASSERT inside a lambda returns from the lambda alone; the test itself runs on.
    auto release = [this](ResourcesLevelSource& s) {
        auto done = s.ReleaseUnusedAssets();
        Step();
        ASSERT_TRUE(done());
    };
    // With a bound of 1, Course survives the first release as the last level made; once NextCourse
    // takes the single place, the second release unloads Course.
    ResourcesLevelSource one(1);
    ASSERT_NE(one.InstantiateLevel("GameFlowTest/Course", parent->transform()), nullptr);
    release(one);
    EXPECT_TRUE(engine::Resources::IsLoaded("GameFlowTest/Course"));  // a retry copies it again
    ASSERT_NE(one.InstantiateLevel("GameFlowTest/NextCourse", parent->transform()), nullptr);
    release(one);
    EXPECT_FALSE(engine::Resources::IsLoaded("GameFlowTest/Course"));  // past the bound
    EXPECT_TRUE(engine::Resources::IsLoaded("GameFlowTest/NextCourse"));

    // The default keeps the level before the current one too; a template without a
    // Level is not kept.
    ASSERT_NE(source.InstantiateLevel("GameFlowTest/Course", parent->transform()), nullptr);
    ASSERT_NE(source.InstantiateLevel("GameFlowTest/NextCourse", parent->transform()), nullptr);
    engine::LogCapture log;
    // The failing call comes last on purpose: if it took a place among the two kept templates,
    // Course would be pushed out and the check below would fail.
    EXPECT_EQ(source.InstantiateLevel("GameFlowTest/NoLevel", parent->transform()), nullptr);
    release(source);
    EXPECT_TRUE(engine::Resources::IsLoaded("GameFlowTest/Course"));
    EXPECT_TRUE(engine::Resources::IsLoaded("GameFlowTest/NextCourse"));
    EXPECT_FALSE(engine::Resources::IsLoaded("GameFlowTest/NoLevel"));
}

TEST_F(ResourcesLevelSourceTest, DriverPlaysTemplateLevelsWithTheirRetryDelay) {
    engine::GameObject* game = Create("Game");
    auto* hub = Create("SystemService", game)->AddComponent<Ovelto::HyperCasual::SystemService>();
    Main* main = Create("Main", game)->AddComponent<Main>();
    // The hub and the level names have to be in place before the first Step, since the level is
    // expected right after it.
    main->systemService = hub;
    main->levelNames = {"GameFlowTest/Course"};
    Step();
    Level* first = main->CurrentLevel();
    ASSERT_NE(first, nullptr);
    // Variant 0: the skater is the rider; the cube stays inactive.
    EXPECT_EQ(first->Player()->gameObject()->Name(), "Skater");
    first->GetComponentInChildren<testsupport::TestRagdoll>()->Kill();
    // 1.1 s is just past the template's retryDelay of 1.0 s, and the extra step leaves a frame for
    // the new level to appear.
    StepSeconds(1.1f);
    Step();
    ASSERT_NE(main->CurrentLevel(), nullptr);
    EXPECT_NE(main->CurrentLevel(), first);  // retried after the level's 1 s delay
    EXPECT_EQ(main->LevelIndex(), 0);
}
