#pragma once
// The settings panel, opened from the pause panel: sound on/off, volume, vibration (its
// row hidden on a device without a vibrator) and quality (Auto, Low, Medium, High, with
// the render scale and anti-aliasing they give). Every change is applied at once and
// saved (PlayerSettings); a dragged volume is heard at once and saved on release.
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine
namespace Ovelto::HyperCasual {
class ToggleButton;
}
class Main;

class SettingsPanel : public engine::Behaviour {
public:
    ENGINE_COMPONENT(SettingsPanel)

    engine::Ref<Main> main;                                          ///< the driver (required)
    engine::Ref<engine::GameObject> panel;                           ///< shown while open
    engine::Ref<Ovelto::HyperCasual::ToggleButton> soundToggle;
    engine::Ref<engine::Slider> volumeSlider;                        ///< 0..1
    engine::Ref<engine::Text> volumeText;                            ///< "80%"
    engine::Ref<engine::GameObject> vibrationRow;                    ///< hidden without a vibrator
    engine::Ref<Ovelto::HyperCasual::ToggleButton> vibrationToggle;
    std::vector<engine::Ref<engine::Button>> qualityButtons;         ///< Auto, Low, Medium, High
    engine::Ref<engine::Text> renderingText;                         ///< what the quality renders at
    engine::Ref<engine::Button> doneButton;
    engine::Color selectedColor{0.24f, 0.55f, 1.0f, 1.0f};           ///< the chosen quality's button
    engine::Color unselectedColor{0.18f, 0.23f, 0.31f, 1.0f};

    bool IsOpen() const { return _open; }
    /// Shows the panel with the current settings.
    void Open();
    /// Saves a volume still being previewed and hides the panel.
    void Close();

    void Start() override;
    void Update() override;

private:
    void ShowQuality();
    void ShowVolume(float volume);
    bool _open = false;
    bool _soundShown = true;
    bool _vibrationShown = true;
    bool _volumeDragged = false;
};
