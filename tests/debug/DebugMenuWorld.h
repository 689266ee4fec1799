#pragma once
// A game-flow world with the service hub wired as in the game scene: the hidden command,
// the hub's canvas (Canvas, GraphicRaycaster) with the level-move buttons, the packaged
// debug-menu template, a full-screen pointer handler and the UI event system. Pointers
// go through the real event system, so taps hit the menu's real controls.
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Image.h"
#include "common/DebugApp.h"
#include "common/FullScreenInputHandler.h"
#include "game/GameFlowWorld.h"
#include "services/SystemService.h"
#include "debug/DebugMenuBase.h"
#include "ui/HiddenCommand.h"

namespace testsupport {

class DebugMenuWorld : public GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        engine::Screen::Reset();  // 540 x 960
        InputFeed().FeedScreenSize(540, 960);  // pointers are normalised by the input's screen
        events = Create("EventSystem")->AddComponent<engine::EventSystem>();
        handler = Create("FullScreenInputHandler")->AddComponent<Ovelto::FullScreenInputHandler>();
        engine::GameObject* commandObject = Create("HiddenCommand");
        commandObject->SetActive(false);
        command = commandObject->AddComponent<Ovelto::HiddenCommand>();
        command->password = "19";
        commandObject->SetActive(true);

        canvasObject = Create("SystemCanvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->sortingOrder = 100;
        canvasObject->AddComponent<engine::GraphicRaycaster>();
        levelButtons = Create("LevelButtons", canvasObject);
        prev = MakeButton("Prev", {0, 0});
        next = MakeButton("Next", {400, 0});

        hub = Create("SystemService")->AddComponent<Ovelto::HyperCasual::SystemService>();
        hub->hiddenCommand = command;
        hub->canvas = canvas;
        hub->canvasTransform = canvasObject->transform();
        hub->debugMenuTemplate = engine::Resources::LoadTemplate("Ovelto/Prefabs/DebugMenu");
        hub->levelButtonsRoot = levelButtons;
        hub->prevLevelButton = prev;
        hub->nextLevelButton = next;

        // The overlay switches are shared by every reader of "DebugApp": put them back afterwards.
        debugApp = engine::Resources::Load<DebugApp>("DebugApp");
        if (debugApp) savedDebugApp = *debugApp;
    }
    void TearDown() override {
        if (debugApp) *const_cast<DebugApp*>(debugApp.get()) = savedDebugApp;
        GameFlowWorld::TearDown();
    }

    engine::Button* MakeButton(const std::string& name, engine::Vector2 bottomLeft) {
        engine::GameObject* go = Create(name, levelButtons);
        go->AddComponent<engine::RectTransform>()->AnchorAt({0, 0}, bottomLeft, {100, 100});
        go->AddComponent<engine::Image>();
        return go->AddComponent<engine::Button>();
    }
    void StartHub() { hub->ManualStart(Ovelto::HyperCasual::AbTestEntries{}, nullptr, nullptr); }

    // One frame of the event system, then one game frame with the hub's update.
    void Pointer(engine::Vector2 p, bool down) {
        events->Process({{0, p, down}});
        Step();
        hub->ManualUpdate(0.0f);
    }
    void Tap(engine::Vector2 p) {
        Pointer(p, true);
        Pointer(p, false);
    }
    /// The gesture "19": bottom-left cell, then top-right cell.
    void OpenByGesture() {
        Tap({90, 160});
        Tap({450, 800});
    }
    /// The centre of an object of the menu on screen.
    engine::Vector2 CentreOf(const engine::GameObject* go) const {
        const engine::Rect r = canvas->RectOf(go);
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    engine::Vector2 CentreOf(const engine::Component* c) const { return CentreOf(c->gameObject()); }

    engine::EventSystem* events = nullptr;
    Ovelto::FullScreenInputHandler* handler = nullptr;
    Ovelto::HiddenCommand* command = nullptr;
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::GameObject* levelButtons = nullptr;
    engine::Button *prev = nullptr, *next = nullptr;
    Ovelto::HyperCasual::SystemService* hub = nullptr;
    std::shared_ptr<const DebugApp> debugApp;
    DebugApp savedDebugApp;
};

}  // namespace testsupport
