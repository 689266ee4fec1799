// The hub's debug tools: the hidden command opening the menu, game input blocked while
// it is open, the order of the open and close notifications, the FPS view, the
// level-move buttons, automatic play and when the hub's canvas is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "common/GameInput.h"
#include "debug/DebugMenuWorld.h"
#include "debug/FpsView.h"

namespace {

class SystemServiceDebugMenuTest : public testsupport::DebugMenuWorld {
protected:
    void Record() {
        hub->OnDebugMenuOpened.Add([this] {
            order.push_back(std::string("opened visible=") + (hub->DebugMenu()->Visible() ? "1" : "0") +
                            " blocked=" + (GameInput::BlockGameInput() ? "1" : "0"));
        });
        hub->OnDebugMenuClosed.Add([this] {
            order.push_back(std::string("closed visible=") + (hub->DebugMenu()->Visible() ? "1" : "0") +
                            " blocked=" + (GameInput::BlockGameInput() ? "1" : "0"));
        });
    }
    std::vector<std::string> order;
};

}  // namespace

TEST_F(SystemServiceDebugMenuTest, TheGestureOpensTheMenuWhichBlocksGameInputUntilClosed) {
    StartHub();
    Record();
    hub->ManualUpdate(0.0f);
    EXPECT_EQ(hub->DebugMenu(), nullptr) << "made on first opening only";
    EXPECT_FALSE(canvas->IsEnabledSelf()) << "nothing on the canvas shows yet";

    OpenByGesture();
    auto* menu = dynamic_cast<Ovelto::DebugMenuBase*>(hub->DebugMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->Visible());
    EXPECT_TRUE(GameInput::BlockGameInput());
    EXPECT_TRUE(canvas->IsEnabledSelf());
    EXPECT_EQ(menu->gameObject()->Parent(), canvasObject) << "created under canvasTransform";

    // While open, a press anywhere lands on the menu, not on the full-screen handler.
    Pointer({270, 30}, true);
    EXPECT_FALSE(handler->MainPointer().Down());
    Pointer({270, 30}, false);

    // The close button, tapped on screen.
    Tap(CentreOf(menu->closeButton.Get()));
    EXPECT_FALSE(menu->Visible());
    EXPECT_FALSE(GameInput::BlockGameInput());
    EXPECT_FALSE(canvas->IsEnabledSelf()) << "drawn only while something on it shows";
    EXPECT_EQ(order, (std::vector<std::string>{"opened visible=1 blocked=1", "closed visible=0 blocked=0"}));

    // Opening again reuses the same menu and notifies again.
    OpenByGesture();
    EXPECT_EQ(hub->DebugMenu(), menu);
    EXPECT_TRUE(GameInput::BlockGameInput());
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(SystemServiceDebugMenuTest, TheMatchActionCanBeReplaced) {
    StartHub();
    int calls = 0;
    hub->OverrideOnHiddenCommandEnter([&calls] { ++calls; });
    OpenByGesture();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(hub->DebugMenu(), nullptr);
}

TEST_F(SystemServiceDebugMenuTest, WithoutATemplateTheMenuIsNotOpenedAndInputStaysFree) {
    hub->debugMenuTemplate = nullptr;
    StartHub();
    engine::LogCapture logs;
    hub->ShowDebugMenu();
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "debugMenuTemplate"));
    EXPECT_FALSE(GameInput::BlockGameInput());
}

TEST_F(SystemServiceDebugMenuTest, MenuTogglesDriveTheFpsViewLevelButtonsAndAutoPlay) {
    StartHub();
    EXPECT_FALSE(levelButtons->ActiveSelf()) << "level-move buttons start hidden";
    hub->ShowDebugMenu();
    auto* menu = dynamic_cast<Ovelto::DebugMenuBase*>(hub->DebugMenu());

    hub->SetEnableFpsView(false);  // before any view exists: nothing
    EXPECT_EQ(hub->GetFpsView(), nullptr);
    Tap(CentreOf(menu->fpsToggle.Get()));
    EXPECT_TRUE(menu->fpsToggle->IsOn());
    auto* view = dynamic_cast<Ovelto::HyperCasual::FpsView*>(hub->GetFpsView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Visible());
    Tap(CentreOf(menu->lvMoveToggle.Get()));
    EXPECT_TRUE(levelButtons->ActiveSelf());
    Tap(CentreOf(menu->autoPlayToggle.Get()));
    EXPECT_TRUE(hub->IsAutoPlay());
    EXPECT_TRUE(GameInput::AutoPlay());

    // Closed, the canvas stays drawn for the FPS view and the level buttons.
    Tap(CentreOf(menu->closeButton.Get()));
    EXPECT_TRUE(canvas->IsEnabledSelf());
    hub->SetEnableLevelMoveDebug(false);
    hub->ManualUpdate(0.0f);
    EXPECT_TRUE(canvas->IsEnabledSelf()) << "the FPS view still shows";
    hub->SetEnableFpsView(false);
    hub->ManualUpdate(0.0f);
    EXPECT_FALSE(view->Visible());
    EXPECT_FALSE(canvas->IsEnabledSelf());
    hub->SetEnableFpsView(true);
    EXPECT_EQ(hub->GetFpsView(), view) << "made once per run";
    hub->SetEnableAutoPlay(false);
    EXPECT_FALSE(GameInput::AutoPlay());
}

TEST_F(SystemServiceDebugMenuTest, APersistentDebugControlKeepsTheCanvasDrawn) {
    StartHub();
    hub->ManualUpdate(0.0f);
    EXPECT_FALSE(hub->CanvasVisible());
    hub->SetHasPersistentDebugUI(true);
    hub->ManualUpdate(0.0f);
    EXPECT_TRUE(hub->CanvasVisible());
    EXPECT_TRUE(canvas->IsEnabledSelf());
}

TEST_F(SystemServiceDebugMenuTest, LevelButtonsCallTheDriversCallbacks) {
    int prevCalls = 0, nextCalls = 0;
    hub->OnPrevLevelButton = [&] { ++prevCalls; };
    hub->OnNextLevelButton = [&] { ++nextCalls; };
    StartHub();
    hub->SetEnableLevelMoveDebug(true);
    hub->ManualUpdate(0.0f);
    Tap({25, 25});   // canvas units are half pixels on this screen: Prev covers 0..50 px
    Tap({225, 25});  // Next covers 200..250 px
    EXPECT_EQ(prevCalls, 1);
    EXPECT_EQ(nextCalls, 1);
}

TEST_F(SystemServiceDebugMenuTest, PointerLinesReachTheMenuOnlyWhileItShows) {
    StartHub();
    engine::PointerEventData d;
    d.pointerId = 3;
    d.position = {270, 480};
    handler->OnPointerDown(d);
    hub->UpdateInputStateOnDebugMenu(handler);  // no menu yet: nothing to do
    hub->ShowDebugMenu();
    auto* menu = dynamic_cast<Ovelto::DebugMenuBase*>(hub->DebugMenu());
    hub->UpdateInputStateOnDebugMenu(handler);
    EXPECT_EQ(menu->inputText->text, "3:D 0.50 0.89\n");
    menu->Hide();
    handler->OnPointerUp(d);
    hub->UpdateInputStateOnDebugMenu(handler);
    EXPECT_EQ(menu->inputText->text, "3:D 0.50 0.89\n") << "hidden: not updated";
}
