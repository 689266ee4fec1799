#pragma once
// Debug lines in the world, drawn by the renderer over the scene: a line with no
// duration shows for one rendered frame, a line with a duration for that many seconds
// of game time. Main thread only.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {

class DebugDraw {
public:
    struct Line {
        Vector3 start, end;
        Color color;
        float expiry = 0.0f;     ///< game time after which it is dropped
        bool depthTest = true;   ///< hidden behind geometry
    };

    /// A line from start to end; duration in seconds (0: this frame only).
    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color = Color::White(),
                         float duration = 0.0f, bool depthTest = true);
    /// A line from start along dir (its length is the line's length).
    static void DrawRay(const Vector3& start, const Vector3& dir, const Color& color = Color::White(),
                        float duration = 0.0f, bool depthTest = true) {
        DrawLine(start, start + dir, color, duration, depthTest);
    }
    static const std::vector<Line>& Lines() { return _lines; }
    /// Drops the lines whose time is up (the renderer calls it after each frame).
    static void Expire(float now);
    static void Clear() { _lines.clear(); }

    /// Lines kept at most; later ones are dropped with one warning.
    static constexpr size_t kMaxLines = 65536;

private:
    static inline std::vector<Line> _lines;
    static inline bool _warned = false;
};

}  // namespace engine
