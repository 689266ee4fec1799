#pragma once
// The death message: once the rider is dead, a card says in plain words what ended the
// run ("Head hit the pillar", "Fell into the lava") and stays until the retry; a tap on
// the card retries at once instead of waiting out the retry delay (the run is ended as
// failed, so the failure is reported as usual). The card sits in the upper part of the
// screen and covers nothing else, so a replay of the crash can play behind it.
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine
class Level;
class Main;

class DeathMessage : public engine::Behaviour {
public:
    ENGINE_COMPONENT(DeathMessage)

    engine::Ref<Main> main;                  ///< the driver (required)
    engine::Ref<engine::GameObject> card;    ///< shown while the message is up
    engine::Ref<engine::Text> messageText;   ///< what ended the run
    engine::Ref<engine::Text> retryText;     ///< "TAP TO RETRY", pulsing
    engine::Ref<engine::Button> retryButton; ///< the card's button: a click retries now
    engine::Ref<engine::CanvasGroup> group;  ///< fades the card in; may be null
    float fadeInSeconds = 0.25f;             ///< s of unscaled time for the card to appear

    /// The message for the current death of a level (empty while the rider lives).
    static std::string MessageFor(const Level& level);
    /// The message shown now, empty while hidden (tests read it).
    const std::string& Shown() const { return _shown; }
    /// While set, the card is down: a replay of the crash plays and says itself what a tap
    /// does. Cleared, the card fades in again if the run is still waiting for its retry.
    void StandAside(bool aside) { _standingAside = aside; }

    void Start() override;
    void LateUpdate() override;

private:
    void Retry();
    std::string _shown;
    float _shownFor = 0.0f;
    bool _standingAside = false;
};
