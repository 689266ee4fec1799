#include "engine/input/Input.h"

namespace engine {

namespace {

std::shared_ptr<InputState>& Installed() {
    static std::shared_ptr<InputState> state;
    return state;
}

// Read when nothing is installed; nobody feeds it, so it stays idle.
const InputState& Idle() {
    static const InputState idle;
    return idle;
}

}  // namespace

const InputState& Input::Current() {
    const auto& installed = Installed();
    return installed ? *installed : Idle();
}

std::shared_ptr<InputState> Input::SetCurrent(std::shared_ptr<InputState> state) {
    auto previous = std::move(Installed());
    Installed() = std::move(state);
    return previous;
}

}  // namespace engine
