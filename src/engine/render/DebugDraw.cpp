/*
 * Collects debug lines with an expiry time, up to a fixed limit, until Expire removes them.
 */
#include "engine/render/DebugDraw.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void DebugDraw::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration, bool depthTest) {
    if (_lines.size() >= kMaxLines) {
        // Nothing expires lines when no renderer runs; do not grow without bound.
        if (!_warned) Log::Warning("DebugDraw: more than 65536 lines alive; further lines are dropped");
        _warned = true;
        return;
    }
    // A negative duration counts as 0. A line added at time 10 for 2 seconds goes at the first
    // Expire with now at 12 or later.
    _lines.push_back({start, end, color, Time::TimeSinceStart() + std::max(0.0f, duration), depthTest});
}

void DebugDraw::Expire(float now) {
    std::erase_if(_lines, [now](const Line& l) { return l.expiry <= now; });
    // Room again, so the next overflow warns once more.
    if (_lines.size() < kMaxLines) _warned = false;
}

}  // namespace engine
