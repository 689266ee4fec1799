#pragma once
// A tester's button that switches the rider variant: each click moves the game driver to
// its next variant (the level reloads with it) and the label shows "i/n" and the
// variant's name.
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}
class Main;

class UIDebugABTestButton : public engine::Behaviour {
public:
    ENGINE_COMPONENT(UIDebugABTestButton)

    engine::Ref<::Main> main;             ///< the game driver
    engine::Ref<engine::Text> indexText;  ///< the label

    /// The driver's next variant, then the label.
    void OnClickButton();
    /// "-" without variants, else "i/n\nlabel"; nothing without label or driver.
    void UpdateLabel();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int _token = 0;
};
