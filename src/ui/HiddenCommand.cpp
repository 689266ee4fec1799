#include "ui/HiddenCommand.h"

#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

namespace Ovelto {

namespace {
constexpr const char* NeverMatches = "         ";  // nine blanks: no tap produces a blank
}

void HiddenCommand::Awake() {
    if (password.empty()) password = NeverMatches;
    word.assign(password.size(), ' ');
}

char HiddenCommand::CellDigit(engine::Vector2 position, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    const float c = std::floor(position.x * 3.0f / static_cast<float>(width));
    const float r = std::floor(position.y * 3.0f / static_cast<float>(height));
    if (!(c >= 0.0f && c <= 2.0f && r >= 0.0f && r <= 2.0f)) return 0;  // also rejects NaN
    return static_cast<char>('1' + static_cast<int>(c) + 3 * static_cast<int>(r));
}

void HiddenCommand::Trigger() {
    if (onMatch) onMatch();
}

engine::Camera* HiddenCommand::eventCamera() const {
    if (engine::Camera* c = camera.Get()) return c;
    return engine::Camera::Main();
}

void HiddenCommand::Raycast(engine::PointerEventData& eventData, std::vector<engine::RaycastResult>&) {
    if (word.size() != password.size()) word.assign(password.size(), ' ');  // password changed since creation
    // A pointer counts as down while it is held and a release would still be a click. The
    // event system clears the click flag only after delivering the release, so the held
    // state is read too: a press in the very next frame is then a new press.
    const bool eligible = eventData.pressed && eventData.eligibleForClick;
    if (!down && eligible) {
        const char digit = CellDigit(eventData.position, engine::Screen::Width(), engine::Screen::Height());
        if (digit != 0 && !word.empty()) {
            word.erase(0, 1);
            word.push_back(digit);
            if (word == password) Trigger();
        }
    }
    down = eligible;
}

}  // namespace Ovelto

using Ovelto::HiddenCommand;
ENGINE_REGISTER_COMPONENT(HiddenCommand) {
    t.Field("camera", &HiddenCommand::camera);
    t.Field("password", &HiddenCommand::password);
}
