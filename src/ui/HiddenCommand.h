#pragma once
// The hidden gesture that opens the debug menu: the screen is an invisible 3 x 3 grid,
// cells numbered "1" to "9" from the bottom-left ("1", "2", "3" along the bottom row,
// "7", "8", "9" along the top), and tapping the cells of the code in order invokes
// onMatch. It takes part in the UI's pointer casting over the whole screen but never
// reports a hit, so it never blocks input. Only presses count (a finger dragged across
// cells counts once, where it went down); word slides over the last taps, so any tap
// sequence that ends with the code matches, whatever came before.
#include <functional>
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/scene/Ref.h"
#include "engine/ui/BaseRaycaster.h"

namespace engine {
class Camera;
}

namespace Ovelto {

class HiddenCommand : public engine::BaseRaycaster {
public:
    ENGINE_COMPONENT(HiddenCommand)

    /// The event camera; the main camera when not set.
    engine::Ref<engine::Camera> camera;
    /// The code, digits "1" to "9". Empty becomes nine blanks at creation (never matches).
    std::string password;
    /// Invoked on a match (and by Trigger); may be empty.
    std::function<void()> onMatch;

    /// The cell digit ('1'..'9') of a press at position (screen pixels, origin bottom-left)
    /// on a width x height screen; 0 for positions outside the grid (the right and top
    /// edges themselves are outside).
    static char CellDigit(engine::Vector2 position, int width, int height);

    /// Invokes onMatch if set (opens the menu without the gesture).
    void Trigger();
    /// The last taps, as long as password (blanks where there were none yet).
    const std::string& Word() const { return word; }
    /// Whether the pointer was down at the last pointer event.
    bool IsDown() const { return down; }

    /// camera, or the main camera.
    engine::Camera* eventCamera() const override;
    /// One gesture step for the event's pointer; never adds a hit.
    void Raycast(engine::PointerEventData& eventData, std::vector<engine::RaycastResult>& resultAppendList) override;

    void Awake() override;

private:
    std::string word;
    bool down = false;
};

}  // namespace Ovelto
