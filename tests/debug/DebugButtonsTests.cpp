// The two small debug buttons: opening the menu without the gesture, and switching the
// rider variant.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/Main.h"
#include "game/TestLevels.h"
#include "debug/DebugMenuWorld.h"
#include "debug/ShowHCDebugButton.h"
#include "debug/UIDebugABTestButton.h"

using Ovelto::HyperCasual::ShowHCDebugButton;

namespace {

// Places the button on the hub's own canvas, so that taps reach it through the event system like
// those on the menu.
class ShowHCDebugButtonTest : public testsupport::DebugMenuWorld {
protected:
    ShowHCDebugButton* MakeButton() {
        engine::GameObject* go = Create("ShowDebug", canvasObject);
        // A 100 x 100 square in the top-right corner: on the 540 x 960 screen it starts at {440,
        // 860}.
        go->AddComponent<engine::RectTransform>()->AnchorAt({1, 1}, {-100, -100}, {100, 100});
        go->AddComponent<engine::Image>();
        button = go->AddComponent<engine::Button>();
        return go->AddComponent<ShowHCDebugButton>();
    }
    engine::Button* button = nullptr;
};

// Runs a Main on levels from a TestLevelSource, so each test chooses how many rider variants its
// level has.
class UIDebugABTestButtonTest : public testsupport::GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        hub = Create("SystemService")->AddComponent<Ovelto::HyperCasual::SystemService>();
        main = Create("Main")->AddComponent<Main>();
        main->systemService = hub;
        levels = std::make_shared<testsupport::TestLevelSource>();
        main->SetLevelSource(levels);
        // An empty simulation step, since these tests need only the loading of levels and the
        // notifications.
        main->SetPhysicsSimulation([](float) {});
    }
    // Each call points button and label at the newest object, so a test that makes two buttons
    // checks the second one afterwards.
    UIDebugABTestButton* MakeButton(Main* driver) {
        engine::GameObject* go = Create("ABTest");
        // Kept inactive until main and indexText are set, so that the component becomes active
        // with both in place.
        go->SetActive(false);
        button = go->AddComponent<engine::Button>();
        label = Create("Label", go)->AddComponent<engine::Text>();
        auto* ab = go->AddComponent<UIDebugABTestButton>();
        ab->main = driver;
        ab->indexText = label;
        go->SetActive(true);
        return ab;
    }
    Ovelto::HyperCasual::SystemService* hub = nullptr;
    Main* main = nullptr;
    std::shared_ptr<testsupport::TestLevelSource> levels;
    engine::Button* button = nullptr;
    engine::Text* label = nullptr;
};

}  // namespace

TEST_F(ShowHCDebugButtonTest, OpensTheMenuAndHidesWhileItIsOpen) {
    StartHub();
    ShowHCDebugButton* show = MakeButton();
    show->Initialize(hub, command);
    // Initialize registers the button with the hub as a lasting piece of debug UI. That is why the
    // hub's update leaves the canvas enabled while no menu is open.
    EXPECT_TRUE(hub->HasPersistentDebugUI());
    hub->ManualUpdate(0.0f);
    EXPECT_TRUE(canvas->IsEnabledSelf()) << "the button keeps the canvas drawn";

    Tap(CentreOf(button));
    ASSERT_NE(hub->DebugMenu(), nullptr);
    EXPECT_TRUE(hub->DebugMenu()->Visible());
    // The button follows the menu's visibility: opening the menu deactivates its object and
    // closing the menu brings it back.
    EXPECT_FALSE(show->gameObject()->ActiveSelf());
    Tap(CentreOf(dynamic_cast<Ovelto::DebugMenuBase*>(hub->DebugMenu())->closeButton.Get()));
    EXPECT_TRUE(show->gameObject()->ActiveSelf());

    // Destroyed before the menu is shown again: a handler still registered would then run on an
    // object that is gone. Getting past the next call is the whole check.
    engine::GameObject::DestroyImmediate(show->gameObject());
    hub->ShowDebugMenu();  // the gone button's handlers were removed
    SUCCEED();
}

TEST_F(ShowHCDebugButtonTest, WithoutAHiddenCommandItWarnsAndTurnsOff) {
    StartHub();
    ShowHCDebugButton* show = MakeButton();
    // Has to exist before Initialize, which is where the warning is logged.
    engine::LogCapture logs;
    show->Initialize(hub, nullptr);
    EXPECT_TRUE(logs.Contains(engine::LogType::Warning,
                              "[ShowHCDebugButton] HiddenCommand が見つかりません。SystemService が起動しているか確認してください。"));
    EXPECT_FALSE(button->interactable);
    // The button is no longer interactable, so the tap must not create a menu.
    Tap(CentreOf(button));
    EXPECT_EQ(hub->DebugMenu(), nullptr);
}

TEST_F(UIDebugABTestButtonTest, LabelFollowsTheDriversVariant) {
    levels->Add("Three", 3);
    main->levelNames = {"Three"};
    UIDebugABTestButton* ab = MakeButton(main);
    Step();
    // The first line counts from 1 and the second from 0, so variant 0 of three reads 1/3 and
    // Variant0.
    EXPECT_EQ(label->text, "1/3\nVariant0");
    button->onClick.Invoke();
    // The click changes the text at once, before the level has reloaded.
    EXPECT_EQ(label->text, "2/3\nVariant1");
    Step(2);  // the level reloads with the next variant and tells the button
    EXPECT_EQ(main->CurrentPlayerVariantIndex(), 1);
    EXPECT_EQ(label->text, "2/3\nVariant1");
    main->CyclePlayerVariant();
    Step(2);
    EXPECT_EQ(label->text, "3/3\nVariant2") << "updated on the driver's notification";
    // Once the button is gone, the driver's next notification must not reach it.
    engine::GameObject::DestroyImmediate(ab->gameObject());
    main->CyclePlayerVariant();
    Step(2);  // no handler left on the driver
}

TEST_F(UIDebugABTestButtonTest, WithoutVariantsOrDriver) {
    levels->Add("Plain");
    main->levelNames = {"Plain"};
    MakeButton(main);
    Step();
    EXPECT_EQ(label->text, "-");
    // From here button and label belong to the orphan. Without a driver, neither an update nor a
    // click may touch the text.
    UIDebugABTestButton* orphan = MakeButton(nullptr);
    label->text = "kept";
    orphan->UpdateLabel();
    button->onClick.Invoke();
    EXPECT_EQ(label->text, "kept");
}
