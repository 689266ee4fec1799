/*
 * Builds the debug panel from top to bottom and colours condition lines by whether they hold. It
 * only reads state: speed, steer and limits come from the Frame the caller filled in, while
 * grounded and playing are asked of the points themselves. The height is computed before any line
 * is added, so the line count must match the calls that follow.
 */
#include "feedback/CurveEffectPanel.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/ui/DebugPanel.h"
#include "engine/ui/Gui.h"

namespace {


/// A number as the panel shows limits: the shortest form ("5", "0.3").
std::string Number(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}

}  // namespace

void CurveEffectPanel::Draw(const DebugApp& debugApp, std::initializer_list<Switch> switches, const Frame& frame,
                            const std::vector<engine::Ref<CurveEffectPoint>>& points) {
    if (!debugApp.showCurveEffectDebugUI || !engine::Gui::Active()) return;
    using engine::DebugPanel;
    const float font = std::max(8.0f, static_cast<float>(debugApp.debugFontSize));
    const float line = font * 1.6f;
    const int count = static_cast<int>(points.size());
    // The 6 covers Speed, SteerInput, ShouldPlay, EffectPoints, GroundLayer and the Points
    // heading; a new fixed line must raise it. With 2 switches, 4 points and a debugFontSize of 10
    // that gives 12 lines of 16 px, so a panel 180 wide and 200 high.
    const int lines = count + 6 + static_cast<int>(switches.size());
    DebugPanel panel(engine::Rect(6.0f, 6.0f, font * 18.0f, line * static_cast<float>(lines) + 8.0f), "", font, line,
                     4.0f);
    panel.SetLineY(4.0f);  // lines from (10, 10) down
    char b[160];
    for (const Switch& s : switches)
        panel.Line(std::string(s.label) + ": " + engine::TrueFalse(s.on), DebugPanel::Condition(s.on));
    std::snprintf(b, sizeof b, "Speed: %.2f m/s  (min:%s)", frame.speed, Number(frame.minSpeed).c_str());
    panel.Line(b, DebugPanel::Condition(frame.speed >= frame.minSpeed));
    std::snprintf(b, sizeof b, "SteerInput: %.2f  (min:±%s)", frame.steer, Number(frame.minSteerInput).c_str());
    panel.Line(b, DebugPanel::Condition(std::fabs(frame.steer) >= frame.minSteerInput));
    panel.Line(std::string("ShouldPlay: ") + engine::TrueFalse(frame.shouldPlay), DebugPanel::Condition(frame.shouldPlay));
    panel.Line("EffectPoints: " + std::to_string(count));
    panel.Line("GroundLayer: " + std::to_string(frame.groundLayer));
    panel.Line("--- Points ---");
    for (int i = 0; i < count; ++i) {
        // A destroyed point reads as null and still gets its line, shown as False and False in
        // red, so the indices keep matching the list.
        const CurveEffectPoint* p = points[static_cast<size_t>(i)].Get();
        const bool grounded = p && p->IsGrounded(), playing = p && p->IsPlaying();
        std::snprintf(b, sizeof b, "[%d] Grounded:%s  Playing:%s", i, engine::TrueFalse(grounded), engine::TrueFalse(playing));
        panel.Line(b, playing ? DebugPanel::Green : grounded ? DebugPanel::White : DebugPanel::Red);
    }
}
