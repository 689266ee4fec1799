/*
 * Shows a box that ends by button, by timeout or by outside destruction, with _closed as the latch
 * that lets just the first of these report. Update counts the time, while OnGUI draws the box and
 * polls its button. Raycast tests the same Box() rectangle that OnGUI draws, so the area that
 * takes presses matches the visible one.
 */
#include "engine/ui/ReviewNotice.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Gui.h"

namespace engine {

void ReviewNotice::Close() {
    if (_closed) return;
    // Set before the callback runs, so a callback that calls Close() again, or the OnDestroy that
    // follows, does not report a second time.
    _closed = true;
    if (onClosed) onClosed();
    GameObject::Destroy(gameObject());
}

void ReviewNotice::Update() {
    _elapsed += Time::UnscaledDeltaTime();
    if (_elapsed >= seconds) Close();
}

Rect ReviewNotice::Box() {
    // Leaves 20 pixels free on each side of a narrow screen: a width of 400 gives a box of 360,
    // and from 500 upwards it stays at 460.
    const float w = std::min(static_cast<float>(Screen::Width()) - 40.0f, 460.0f);
    const float h = 190.0f;
    return {(static_cast<float>(Screen::Width()) - w) * 0.5f, (static_cast<float>(Screen::Height()) - h) * 0.5f, w, h};
}

void ReviewNotice::Raycast(PointerEventData& eventData, std::vector<RaycastResult>& out) {
    if (_closed) return;
    const Rect box = Box();
    const float x = eventData.position.x;
    // Pointer positions count y from the bottom, Box() from the top. On a screen 1080 high, a
    // pointer at 600 becomes 480, inside the box's 445 to 635.
    const float yFromTop = static_cast<float>(Screen::Height()) - eventData.position.y;
    if (x < box.x || x > box.x + box.width || yFromTop < box.y || yFromTop > box.y + box.height) return;
    RaycastResult hit;
    hit.gameObject = gameObject();
    hit.module = this;
    hit.index = static_cast<int>(out.size());
    hit.screenPosition = eventData.position;
    out.push_back(hit);
}

void ReviewNotice::OnGUI() {
    if (_closed) return;
    const Rect box = Box();
    const float x = box.x, y = box.y, w = box.width, h = box.height;
    Gui::DrawRect(box, Color(0.08f, 0.1f, 0.14f, 0.92f));  // opaque enough to read over any screen
    GuiStyle style;
    style.fontSize = 20.0f;
    Gui::Box({x, y, w, h}, Title, style);
    style.wordWrap = true;
    Gui::Label({x + 16, y + 40, w - 32, 56}, Message, style);
    style.fontSize = 15.0f;
    style.color = Color(0.75f, 0.75f, 0.75f, 1.0f);
    Gui::Label({x + 16, y + 96, w - 32, 24}, DesktopNote, style);
    GuiStyle button;
    button.fontSize = 20.0f;
    button.alignment = TextAnchor::MiddleCenter;
    if (Gui::Button({x + w * 0.5f - 70, y + h - 56, 140, 42}, "OK", button)) Close();
}

void ReviewNotice::OnDestroy() {
    // Destroyed from outside (scene teardown): the launch still completes.
    if (!_closed) {
        _closed = true;
        if (onClosed) onClosed();
    }
}

}  // namespace engine

using engine::ReviewNotice;
ENGINE_REGISTER_COMPONENT(ReviewNotice) { t.Field("seconds", &ReviewNotice::seconds); }
