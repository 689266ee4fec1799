#pragma once
// The curve-effect debug panel both spray drivers draw: the driver's own switches, this
// frame's speed, steer and spray condition against their limits, the ground layers and
// one line per point (grounded, playing).
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/scene/Ref.h"
#include "feedback/CurveEffectPoint.h"
#include "common/DebugApp.h"

struct CurveEffectPanel {
    /// One switch line at the top ("MasterFlag: True"), green when on.
    struct Switch {
        const char* label;
        bool on;
    };
    /// What the panel shows of one driver's frame.
    struct Frame {
        float speed = 0.0f, minSpeed = 0.0f;      ///< m/s
        float steer = 0.0f, minSteerInput = 0.0f;  ///< -1..1
        bool shouldPlay = false;
        int32_t groundLayer = 0;
    };
    /// Draws the panel at (6, 6) when the overlay is being drawn and showCurveEffectDebugUI
    /// is on: font max(8, debugFontSize), width font × 18, one line per switch, six lines
    /// and one per point.
    static void Draw(const DebugApp& debugApp, std::initializer_list<Switch> switches, const Frame& frame,
                     const std::vector<engine::Ref<CurveEffectPoint>>& points);
};
