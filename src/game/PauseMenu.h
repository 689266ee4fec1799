#pragma once
// Pause: the pause button, the Escape key, and the app's own notifications (the window
// minimised or hidden raises the pause notification, a lost focus the focus one; the
// hub hears the same notifications and marks the level's frame figures) pause the
// game and open the pause panel: RESUME, RETRY, SETTINGS and QUIT. While paused, game time
// stands still (time scale 0: no physics steps, no death timer, no clear wait) and
// the game is muted; the hub's frame update still runs. Coming back from the
// background leaves the game paused until the player resumes.
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
class SettingsPanel;

class PauseMenu : public engine::Behaviour {
public:
    ENGINE_COMPONENT(PauseMenu)

    engine::Ref<engine::Button> pauseButton;    ///< on the play screen; hidden while paused
    engine::Ref<engine::GameObject> panel;      ///< the pause panel, shown while paused
    engine::Ref<engine::Button> resumeButton;
    /// RETRY: resumes. The scene makes it the driver's retryButton too, whose own wiring
    /// asks for the level move (so the move is asked for once).
    engine::Ref<engine::Button> retryButton;
    engine::Ref<engine::Button> settingsButton;
    /// QUIT: ends the run (the app stops after the frame and saves); may be null.
    engine::Ref<engine::Button> quitButton;
    engine::Ref<SettingsPanel> settings;        ///< opened over the pause panel; may be null

    bool IsPaused() const { return _paused; }
    /// Pauses and opens the panel; nothing when paused already.
    void Pause();
    /// Closes the panels and takes the pause out of the game's time scale (GameTimeScale).
    void Resume();
    /// Escape: back out of the settings, else resume, else pause.
    void OnBackKey();
    /// Asks the app to end the run after this frame.
    void Quit();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool _paused = false;
    int _pauseListener = 0;
    int _focusListener = 0;
};
