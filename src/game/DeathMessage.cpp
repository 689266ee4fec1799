/*
 * Each LateUpdate asks MessageFor for the current text and compares it with the one shown; that
 * single comparison opens, changes and closes the card. Retry, connected in Start, only tells the
 * level to end the death, and the card goes down once the level reports its end or is gone.
 */
#include "game/DeathMessage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/DeathMessageText.h"
#include "game/Main.h"
#include "level/Level.h"
#include "ragdoll/Ragdoll.h"

// A cleared level gives no message even if the rider died as well.
std::string DeathMessage::MessageFor(const Level& level) {
    if (!level.IsDied() || level.Cleared) return {};
    // The ragdoll records the cause, the bone and what it touched; riders without one
    // (or that died through a kill zone's report) leave the level's reported cause.
    if (const auto* ragdoll = dynamic_cast<const ::Ragdoll*>(level.Ragdoll()); ragdoll && ragdoll->IsDead())
        return DeathMessageText::Compose(ragdoll->LastDeathCause(), ragdoll->LastDeathPartName(),
                                         ragdoll->LastDeathContactPath());
    return DeathMessageText::Compose(level.NotifiedDeathCause(), {}, {});
}

void DeathMessage::Start() {
    // The click handler holds a Ref and tests it before use, rather than relying on a bare this
    // pointer.
    const engine::Ref<DeathMessage> self(this);
    if (engine::Button* b = retryButton.Get()) b->onClick.Add([self] {
            if (self) self->Retry();
        });
    if (engine::GameObject* c = card.Get()) c->SetActive(false);
}

void DeathMessage::Retry() {
    Main* driver = main.Get();
    if (Level* level = driver ? driver->CurrentLevel() : nullptr) level->EndDeathNow();
}

void DeathMessage::LateUpdate() {
    const Main* driver = main.Get();
    const Level* level = driver ? driver->CurrentLevel() : nullptr;
    // Empty text is the hidden state, shared by no level, an ended run and standing aside.
    const std::string message = level && !level->End && !_standingAside ? MessageFor(*level) : std::string();
    engine::GameObject* c = card.Get();
    if (message != _shown) {
        _shown = message;
        // Hiding also counts as a change, so a card that returns after standing aside fades in
        // from the start.
        _shownFor = 0.0f;
        if (engine::Text* t = messageText.Get()) t->text = message;
        if (c) c->SetActive(!message.empty());
    }
    if (_shown.empty()) return;
    // Fade in, then let the retry line breathe so that it reads as something to tap.
    _shownFor += engine::Time::UnscaledDeltaTime();
    // A fade time of 0 or less skips the division and shows the card at once; 0.1 s into the
    // default 0.25 s gives 0.4.
    if (engine::CanvasGroup* g = group.Get())
        g->alpha = fadeInSeconds > 0.0f ? std::clamp(_shownFor / fadeInSeconds, 0.0f, 1.0f) : 1.0f;
    // Swings between 0.3 and 1.0 about every 1.6 s, starting at full.
    if (engine::Text* t = retryText.Get())
        t->color.a = 0.65f + 0.35f * std::cos(_shownFor * 4.0f);
}

ENGINE_REGISTER_COMPONENT(DeathMessage) {
    t.Field("main", &DeathMessage::main);
    t.Field("card", &DeathMessage::card);
    t.Field("messageText", &DeathMessage::messageText);
    t.Field("retryText", &DeathMessage::retryText);
    t.Field("retryButton", &DeathMessage::retryButton);
    t.Field("group", &DeathMessage::group);
    t.Field("fadeInSeconds", &DeathMessage::fadeInSeconds);
}
