#pragma once
// Cycles the play screen between all UI, only the production UI and no UI, for clean
// captures. In the last two modes the button itself turns invisible (its canvas group's
// alpha is 0) but still takes taps where it was, so further taps bring everything back.
#include <array>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

class UIDebugHideAllUIButton : public engine::Behaviour {
public:
    ENGINE_COMPONENT(UIDebugHideAllUIButton)

    enum class UIMode : int { All = 0, Prod = 1, Hide = 2 };
    ENGINE_NESTED_ENUM(UIMode, All, Prod, Hide)
    static constexpr std::array<const char*, 3> modeLabels{"1/3:All", "2/3:Prod", "3/3:Hide"};

    std::vector<engine::Ref<engine::GameObject>> debugUIObjects;  ///< shown only in All
    std::vector<engine::Ref<engine::GameObject>> prodUIObjects;   ///< hidden only in Hide
    engine::Ref<engine::Text> indexText;                          ///< the label; may be null
    UIMode currentMode = UIMode::All;

    /// Next mode, then applies it.
    void OnClickButton();
    UIMode CurrentMode() const { return currentMode; }

    void Awake() override;

private:
    void ApplyMode();
    engine::Ref<engine::CanvasGroup> canvasGroup;
};
