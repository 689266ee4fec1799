#pragma once
// The debug menu: a page of canvas controls made from the hub's debug-menu template.
// It shows the versions, the rendering resolution, the physics rate, the AB-test groups,
// the last error and the live pointers, and offers switches (FPS view, level-move
// buttons, automatic play, game pause, debug overlays) and actions (ad debuggers, saved
// data reset, store review). The hub creates it on first opening, shows it, and calls
// ManualUpdate every frame while it is visible; the close button hides it and raises
// OnClosed, on which the hub gives the game its input back.
//
// Every control is a reference into the template; the optional ones may be left out.
#include <memory>
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "common/DebugApp.h"
#include "services/IDebugMenu.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Toggle;
}  // namespace engine

namespace Ovelto {

class FullScreenInputHandler;
namespace HyperCasual {
class SystemService;
}

class DebugMenuBase : public engine::Behaviour, public HyperCasual::IDebugMenu {
public:
    ENGINE_COMPONENT(DebugMenuBase)

    /// Log line of the mediation debugger button.
    static constexpr const char* MediationDebuggerLog = "Show MediationDebugger";
    /// Log line of the creative debugger button.
    static constexpr const char* CreativeDebuggerLog = "Show CreativeDebugger";

    // ---- template references, in order ----
    engine::Ref<engine::GameObject> visibleRoot;       ///< active while the menu shows
    engine::Ref<engine::Text> versionsText;
    engine::Ref<engine::Text> resolutionText;
    engine::Ref<engine::Text> physicsFpsText;
    engine::Ref<engine::Text> testGroupText;
    engine::Ref<engine::Toggle> fpsToggle;
    engine::Ref<engine::Toggle> lvMoveToggle;
    engine::Ref<engine::Toggle> autoPlayToggle;        ///< optional
    engine::Ref<engine::Button> mediationDebuggerButton;
    engine::Ref<engine::Button> creativeDebuggerButton;
    engine::Ref<engine::Button> resetSaveDataButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> inAppReviewButton;
    engine::Ref<engine::Text> errorText;
    engine::Ref<engine::Text> inputText;
    engine::Ref<engine::Button> boardInputDebugButton;  ///< optional
    engine::Ref<engine::Button> cameraDebugInfoButton;  ///< optional
    engine::Ref<engine::Button> debugSheetButton;       ///< optional, made non-interactive
    // Further optional controls of this game: the debug pause and three more overlays.
    engine::Ref<engine::Toggle> pauseToggle;            ///< optional: DebugGamePause
    engine::Ref<engine::Button> skaterInputDebugButton; ///< optional: showSkaterInputDebugUI
    engine::Ref<engine::Button> deathImpactDebugButton; ///< optional: showDeathImpactDebug
    engine::Ref<engine::Button> groundLandingDebugButton;  ///< optional: showGroundLandingDebug
    engine::Ref<engine::Button> developerUIButton;  ///< optional: showDeveloperUI (developer buttons, FPS view)

    /// Raised after the close button hid the menu.
    engine::Event<> OnClosed;

    /// Wiring: keeps the hub (may be null: the hub's actions then do nothing), sets the
    /// toggles off without notifying and binds every control, loads "DebugApp", fills the
    /// AB-test text; ends hidden.
    void ManualStart(HyperCasual::SystemService* systemService) override;
    /// Shows the menu and refreshes the versions, resolution and physics texts.
    void Show() override;
    /// Hides the menu.
    void Hide();
    /// visibleRoot is active.
    bool Visible() const override;
    /// Per-frame update while visible: every 64th frame refreshes the resolution, physics
    /// and last-error texts.
    void ManualUpdate() override;
    /// inputText = one line per pointer of the handler: "id:D|U x y" (normalised, 2 decimals).
    /// A null handler empties it.
    void UpdateInputState(FullScreenInputHandler* inputHandler) override;
    engine::Event<>& Closed() override { return OnClosed; }
    /// testGroupText = "i: text" for the AB-test indices 0 to 5.
    void UpdateAbTestText();
    /// resolutionText = "W x H dpi" with the screen size and the saved rendering density.
    void UpdateResolutionText();
    /// physicsFpsText = "PhysicsFps: " + 1 / fixed step with one decimal.
    void UpdatePhysicsFpsText();

    /// The debug settings the overlay buttons flip (null before ManualStart or without the asset).
    const DebugApp* GetDebugApp() const { return debugApp.get(); }
    /// The hub given to ManualStart, or null.
    HyperCasual::SystemService* GetSystemService() const;

private:
    void OnCloseButton();
    void BindOverlayButton(engine::Button* button, bool DebugApp::*flag, const char* label);
    void UpdateOverlayLabel(engine::Button* button, bool DebugApp::*flag, const char* label) const;
    static void SetButtonLabel(engine::Button* button, const std::string& text);

    engine::Ref<HyperCasual::SystemService> systemService;
    std::shared_ptr<const DebugApp> debugApp;
};

}  // namespace Ovelto
