#pragma once
// The vibration setting's icon button: each click flips the state, shows the matching
// icon and raises Clicked, which the owner reads (applying the change to its settings)
// and then resets. On a device without vibration the button hides for good.
#include <memory>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class Image;
class Texture2D;
}  // namespace engine

namespace Ovelto::HyperCasual {

class VibrationToggleButton : public engine::Behaviour {
public:
    ENGINE_COMPONENT(VibrationToggleButton)

    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> icon;                   ///< shows onSprite or offSprite; may be null
    std::shared_ptr<const engine::Texture2D> onSprite;
    std::shared_ptr<const engine::Texture2D> offSprite;
    /// A click happened since the last ResetClicked.
    bool Clicked = false;

    /// Unsupported: deactivates the button's object and stops. Otherwise stores the
    /// state, binds the click (once) and shows the state's icon.
    void ManualStart(bool supported, bool isOn);
    bool IsOn() const { return isOn; }
    void ResetClicked() { Clicked = false; }
    /// Clicked = true, the state flips, the icon follows.
    void OnClick();

private:
    void ShowIcon();
    bool isOn = false;
    bool bound = false;
};

}  // namespace Ovelto::HyperCasual
