/*
 * Tracks how long the network has been unreachable and fades a warning in and out. ManualUpdate
 * drives everything: it eases animCurrent towards animGoal, draws the result and polls the network
 * at intervals. Show and Hide mainly set the goal; the frame object is switched off only when the
 * fade-out has run its course, and its active state is what Visible and the waiting routine go by.
 * ManualStart supplies the tolerance that TryShow compares with the time offline.
 */
#include "ui/NoConnectionWindow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UiText.h"

namespace Ovelto {

NoConnectionWindow* NoConnectionWindow::Instantiate(engine::Transform* parent) {
    const std::shared_ptr<const engine::Template> tpl = engine::Resources::LoadTemplate(TemplateName);
    if (!tpl) {
        engine::Log::Error(std::string("[NoConnectionWindow] no template \"") + TemplateName + "\"");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(*tpl, parent);
    NoConnectionWindow* window = go ? go->GetComponent<NoConnectionWindow>() : nullptr;
    if (!window) {
        // The component is looked up on the root object alone; without it the fresh copy is
        // destroyed, so a failed call leaves nothing in the scene.
        engine::Log::Error(std::string("[NoConnectionWindow] \"") + TemplateName + "\" has no NoConnectionWindow at its root");
        if (go) engine::GameObject::Destroy(go);
    }
    return window;
}

const char* NoConnectionWindow::MessageFor(engine::SystemLanguage language) {
    switch (language) {
        case engine::SystemLanguage::Japanese: return JapaneseText;
        case engine::SystemLanguage::Chinese:
        case engine::SystemLanguage::ChineseSimplified: return ChineseText;
        default: return EnglishText;
    }
}

void NoConnectionWindow::ManualStart(float tolerance) {
    animCurrent = 0.0f;
    torrelanceSeconds = tolerance;
    // With the goal at 0 this switches the dimmer and frame off at once, whatever state the
    // template left them in.
    ApplyAnimation();
}

void NoConnectionWindow::ManualUpdate(float dt) {
    // At most the whole way in one frame: a long frame (up to the maximum frame time)
    // must not overshoot the goal and swing ever wider.
    animCurrent += (animGoal - animCurrent) * std::min(dt * 16.0f, 1.0f);
    // Drawing stops with the frame inactive, while the network check below goes on, so the time
    // offline also builds up behind a hidden window.
    if (Visible()) ApplyAnimation();
    checkTimer += dt;
    if (checkTimer >= checkInterval) {
        if (engine::DeviceInfo::InternetReachability() != engine::NetworkReachability::NotReachable) {
            disconnection = 0.0f;
            // A reachable network closes the window by itself, even one opened directly through
            // Show.
            animGoal = 0.0f;
        } else {
            // Adds the time that really passed, not checkInterval: with an interval of 1 s and
            // frames of 0.3 s, the check comes at 1.2 s and 1.2 is added.
            disconnection += checkTimer;
        }
        checkTimer = 0.0f;
    }
}

void NoConnectionWindow::ApplyAnimation() {
    // Fully shown, the dimmer reaches an alpha of 0.5 and the frame a scale of 0.75.
    if (engine::Image* dimmer = blackScreen.Get()) dimmer->color = engine::Color(0.0f, 0.0f, 0.0f, animCurrent * 0.5f);
    if (engine::GameObject* frame = frameTransform.Get())
        frame->transform()->SetLocalScale({animCurrent * 0.75f, animCurrent * 0.75f, 1.0f});
    if (engine::Image* i = icon.Get()) {
        // The sine runs from -1 to 1, so red swings between 0.5 and 1.
        const float red =
            (std::sin(std::numbers::pi_v<float> * engine::Time::UnscaledTime()) + 1.0f) * 0.25f + 0.5f;
        i->color = engine::Color(red, 0.25f, 0.25f, 1.0f);
    }
    // Easing only creeps towards 0, so a small threshold ends the fade; at 60 frames per second
    // that takes about 21 frames from fully shown. The goal is tested too, because a window just
    // opened also starts near 0 and would be switched off again.
    if (animGoal == 0.0f && animCurrent < 1.0f / 512.0f) {
        if (engine::Image* dimmer = blackScreen.Get()) dimmer->SetEnabled(false);
        if (engine::GameObject* frame = frameTransform.Get()) frame->SetActive(false);
    }
}

bool NoConnectionWindow::TryShow() {
    // Asks afresh, because disconnection is only as recent as the last timed check and the network
    // may have returned since.
    if (engine::DeviceInfo::InternetReachability() != engine::NetworkReachability::NotReachable) return false;
    engine::Log::Info("CheckConnection : " + UiText::General(disconnection) + " <> " + UiText::General(torrelanceSeconds),
                      this);
    if (disconnection > torrelanceSeconds) {
        Show();
        return true;
    }
    return false;
}

void NoConnectionWindow::Show() {
    if (engine::Image* dimmer = blackScreen.Get()) dimmer->SetEnabled(true);
    if (engine::GameObject* frame = frameTransform.Get()) frame->SetActive(true);
    // animCurrent is left alone, so showing during a fade-out grows the window from its present
    // size.
    animGoal = 1.0f;
    if (engine::Text* t = text.Get()) t->text = MessageFor(engine::DeviceInfo::Language());
}

// Visible stays true until the fade has finished.
void NoConnectionWindow::Hide() { animGoal = 0.0f; }

bool NoConnectionWindow::Visible() const {
    const engine::GameObject* frame = frameTransform.Get();
    return frame && frame->ActiveSelf();
}

// Ends at once if nothing is showing. Otherwise it needs ManualUpdate to keep running, since that
// is what finally deactivates the frame.
engine::Routine NoConnectionWindow::CoTryShow() {
    TryShow();
    while (Visible()) co_await engine::NextFrame{};
}

}  // namespace Ovelto

using Ovelto::NoConnectionWindow;
ENGINE_REGISTER_COMPONENT(NoConnectionWindow) {
    t.Field("blackScreen", &NoConnectionWindow::blackScreen);
    t.Field("icon", &NoConnectionWindow::icon);
    t.Field("frameTransform", &NoConnectionWindow::frameTransform);
    t.Field("text", &NoConnectionWindow::text);
    t.Field("checkInterval", &NoConnectionWindow::checkInterval);
    t.Field("torrelanceSeconds", &NoConnectionWindow::torrelanceSeconds);
}
