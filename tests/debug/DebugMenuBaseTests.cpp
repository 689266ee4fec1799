// The debug menu's texts and controls, on the packaged template: versions, resolution,
// physics rate, AB-test groups, last error, pointers, the overlay switches and the
// actions.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "common/DebugGamePause.h"
#include "debug/DebugMenuWorld.h"

namespace {

// Opens the menu through the hub instead of building it by hand, so that its controls come from
// the template and its values from the stored record.
class DebugMenuBaseTest : public testsupport::DebugMenuWorld {
protected:
    /// Starts the hub (with a stored record when given) and opens the menu.
    Ovelto::DebugMenuBase* Open(const std::string& storedRecord = {}) {
        // Written before the hub starts, so that the record is already there when the hub loads
        // its data.
        if (!storedRecord.empty()) Store().SetString(Ovelto::HyperCasual::SystemService::SaveDataKey, storedRecord);
        StartHub();
        hub->ShowDebugMenu();
        return dynamic_cast<Ovelto::DebugMenuBase*>(hub->DebugMenu());
    }
    static std::string Label(engine::Button* b) { return b->GetComponentInChildren<engine::Text>(true)->text; }
};

}  // namespace

TEST_F(DebugMenuBaseTest, StartsHiddenWithTogglesOffAndShowsItsTexts) {
    // Set before the menu opens, because the version text is expected to hold 42 as soon as it is
    // shown.
    hub->SetBuildVersion(42);
    Ovelto::DebugMenuBase* menu = Open(R"({"testGroupValues": ["Interstitial_30", "CurveEffect_on"], "urpDpi": 187.5})");
    EXPECT_TRUE(menu->Visible());
    EXPECT_FALSE(menu->fpsToggle->IsOn());
    EXPECT_FALSE(menu->lvMoveToggle->IsOn());
    EXPECT_FALSE(menu->autoPlayToggle->IsOn());
    const std::string versions = menu->versionsText->text;
    // rfind with position 0 tests only the beginning of the text, which leaves the engine version
    // after it open.
    EXPECT_EQ(versions.rfind("app: 0.1.0\nbuild: 42\nengine: ", 0), 0u) << versions;
    // The size comes from the fixture's screen, the 187.5 from urpDpi in the stored record.
    EXPECT_EQ(menu->resolutionText->text, "540 x 960 187.5dpi");
    // The rate is the inverse of the fixed time step: 1 / 0.02 = 50.
    EXPECT_EQ(menu->physicsFpsText->text, "PhysicsFps: 50.0");
    // There is a line for each of the six slots: two are filled from the record and the other four
    // keep their number with nothing after it.
    EXPECT_EQ(menu->testGroupText->text, "0: Interstitial_30\n1: CurveEffect_on\n2: \n3: \n4: \n5: \n");
    EXPECT_FALSE(menu->debugSheetButton->interactable);
    menu->Hide();
    EXPECT_FALSE(menu->Visible());
}

TEST_F(DebugMenuBaseTest, EverySixtyFourthFrameRefreshesResolutionPhysicsAndLastError) {
    Ovelto::DebugMenuBase* menu = Open();
    hub->SetLastError("NullReference in Foo");
    engine::Time::SetFixedDeltaTime(0.01f);
    // The slow texts are refreshed only when the frame count is a multiple of 64. Up to that frame
    // each update must leave the new error unshown; if the count is already a multiple, the loop
    // is skipped and the update below does the refresh.
    while (engine::Time::FrameCount() % 64 != 0) {
        menu->ManualUpdate();
        EXPECT_NE(menu->errorText->text, "NullReference in Foo");
        Step();
    }
    menu->ManualUpdate();
    EXPECT_EQ(menu->errorText->text, "NullReference in Foo");
    // The step of 0.01 set above now shows: 1 / 0.01 = 100.
    EXPECT_EQ(menu->physicsFpsText->text, "PhysicsFps: 100.0");
    // The fixed step is global, so it is put back to the 0.02 that the 50.0 in the test above
    // relies on.
    engine::Time::SetFixedDeltaTime(0.02f);
}

TEST_F(DebugMenuBaseTest, PointerLinesGiveIdStateAndNormalisedPosition) {
    Ovelto::DebugMenuBase* menu = Open();
    engine::PointerEventData a, b;
    a.pointerId = 0;
    // Divided by the shorter side, 540, this gives 54 / 540 = 0.10 and 108 / 540 = 0.20.
    a.position = {54, 108};
    b.pointerId = 1;
    b.position = {540, 0};
    handler->OnPointerDown(a);
    handler->OnPointerDown(b);
    // A released pointer stays listed, with U in place of D, until the handler forgets it.
    handler->OnPointerUp(b);
    menu->UpdateInputState(handler);
    EXPECT_EQ(menu->inputText->text, "0:D 0.10 0.20\n1:U 1.00 0.00\n");
    // Without a handler the text is emptied, so no old pointer lines stay on screen.
    menu->UpdateInputState(nullptr);
    EXPECT_EQ(menu->inputText->text, "");
}

TEST_F(DebugMenuBaseTest, OverlayButtonsFlipTheSharedDebugSwitchesAndSayWhichWay) {
    // The rows below read the flags through this pointer, so the test stops here if the asset did
    // not load.
    ASSERT_TRUE(debugApp);
    Ovelto::DebugMenuBase* menu = Open();
    struct Row {
        engine::Button* button;
        // A pointer to member lets one loop check every button against its own flag.
        bool DebugApp::*flag;
        const char* label;
    } rows[] = {
        {menu->boardInputDebugButton.Get(), &DebugApp::showBoardInputDebugUI, "Board Input Debug: "},
        {menu->cameraDebugInfoButton.Get(), &DebugApp::showCameraDebugUI, "Camera Debug Info: "},
        {menu->skaterInputDebugButton.Get(), &DebugApp::showSkaterInputDebugUI, "Skater Input Debug: "},
        {menu->deathImpactDebugButton.Get(), &DebugApp::showDeathImpactDebug, "Death Impact Debug: "},
        {menu->groundLandingDebugButton.Get(), &DebugApp::showGroundLandingDebug, "Ground Landing Debug: "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        ASSERT_NE(r.button, nullptr);
        // The expectations are built from the starting value, so the test holds whichever way the
        // packaged asset sets a flag.
        const bool before = debugApp.get()->*r.flag;
        EXPECT_EQ(Label(r.button), std::string(r.label) + (before ? "ON" : "OFF"));
        Tap(CentreOf(r.button));
        EXPECT_EQ(debugApp.get()->*r.flag, !before) << "every reader of \"DebugApp\" sees the switch";
        EXPECT_EQ(Label(r.button), std::string(r.label) + (!before ? "ON" : "OFF"));
        // The second tap proves that the button works in both directions and leaves the flag as it
        // was found.
        Tap(CentreOf(r.button));
        EXPECT_EQ(debugApp.get()->*r.flag, before);
    }
}

TEST_F(DebugMenuBaseTest, PauseToggleHoldsTheGameAndActionsReachTheHub) {
    Ovelto::DebugMenuBase* menu = Open(R"({"testGroupValues": ["Interstitial_30"]})");
    Tap(CentreOf(menu->pauseToggle.Get()));
    EXPECT_TRUE(DebugGamePause::IsPaused());
    // The second tap also ends the pause, which is static state and would otherwise hold on beyond
    // this step.
    Tap(CentreOf(menu->pauseToggle.Get()));
    EXPECT_FALSE(DebugGamePause::IsPaused());

    // Created before the taps, since the debugger actions and the reset are recognised by what
    // they log.
    engine::LogCapture logs;
    Tap(CentreOf(menu->mediationDebuggerButton.Get()));
    Tap(CentreOf(menu->creativeDebuggerButton.Get()));
    EXPECT_TRUE(logs.Contains(engine::LogType::Info, "Show MediationDebugger"));
    EXPECT_TRUE(logs.Contains(engine::LogType::Info, "Show CreativeDebugger"));

    // Reset: a fresh record, and the AB-test text follows it.
    Tap(CentreOf(menu->resetSaveDataButton.Get()));
    EXPECT_TRUE(logs.Contains(engine::LogType::Warning, "SaveData has been reseted. REBOOT APPLICATION."));
    // Interstitial_30 from the stored record is gone from slot 0 without the menu being reopened.
    EXPECT_EQ(menu->testGroupText->text, "0: \n1: \n2: \n3: \n4: \n5: \n");
}

TEST_F(DebugMenuBaseTest, MissingOptionalControlsAreSkipped) {
    // Built by hand instead of from the template, so every control pointer except visibleRoot
    // stays unset.
    engine::GameObject* go = Create("BareMenu", canvasObject);
    engine::GameObject* root = Create("Root", go);
    auto* menu = go->AddComponent<Ovelto::DebugMenuBase>();
    menu->visibleRoot = root;
    StartHub();
    menu->ManualStart(hub);  // nothing but the root: no control to bind, no crash
    EXPECT_FALSE(menu->Visible());
    // Showing, updating and filling the texts must each get by without the controls they would
    // write to.
    menu->Show();
    menu->ManualUpdate();
    menu->UpdateInputState(handler);
    menu->UpdateAbTestText();
    EXPECT_TRUE(menu->Visible());
    // The overlay switches do not depend on a control, so even the bare menu has them.
    EXPECT_NE(menu->GetDebugApp(), nullptr);
}
