/*
 * Holds a short list of timed lines and paints them with immediate-mode calls. Show adds at the
 * back, Update ages the lines and drops spent ones, and OnGUI draws from front to back, so list
 * order is also screen order.
 */
#include "ui/WarningBanner.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Gui.h"

namespace Ovelto {

void WarningBanner::Show(const std::string& text) {
    // A repeated line is erased and appended again, so it moves to the newest place as well as
    // getting its full time back.
    auto same = std::find_if(_lines.begin(), _lines.end(), [&](const Line& l) { return l.text == text; });
    if (same != _lines.end()) _lines.erase(same);
    _lines.push_back({text, seconds});
    // Each call adds at most one line, so dropping the front one is enough to restore the limit.
    if (_lines.size() > MaxLines) _lines.erase(_lines.begin());
}

std::vector<std::string> WarningBanner::Lines() const {
    std::vector<std::string> out;
    out.reserve(_lines.size());
    for (const Line& l : _lines) out.push_back(l.text);
    return out;
}

void WarningBanner::Update() {
    // Real time: a warning outlasts a pause or slow motion.
    const float dt = engine::Time::UnscaledDeltaTime();
    for (Line& l : _lines) l.left -= dt;
    _lines.erase(std::remove_if(_lines.begin(), _lines.end(), [](const Line& l) { return l.left <= 0.0f; }),
                 _lines.end());
}

void WarningBanner::OnGUI() {
    if (_lines.empty()) return;
    constexpr float kLineHeight = 28.0f;
    const float width = static_cast<float>(engine::Screen::Width());
    // Four units of margin above and below the lines: two lines give 8 + 56 = 64.
    const float height = 8.0f + kLineHeight * static_cast<float>(_lines.size());
    engine::Gui::DrawRect({0.0f, 0.0f, width, height}, engine::Color(0.55f, 0.05f, 0.05f, 0.9f));
    engine::GuiStyle style;
    style.fontSize = 18.0f;
    style.wordWrap = true;
    float y = 4.0f;
    for (const Line& l : _lines) {
        engine::Gui::Label({10.0f, y, width - 20.0f, kLineHeight}, l.text, style);
        y += kLineHeight;
    }
}

}  // namespace Ovelto

using Ovelto::WarningBanner;
ENGINE_REGISTER_COMPONENT(WarningBanner) { t.Field("seconds", &WarningBanner::seconds, engine::FieldRange::AboveZero(3600)); }
