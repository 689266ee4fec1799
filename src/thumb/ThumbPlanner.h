#pragma once
// What the thumb wants the rider to do next, from what it last saw: the turn that carries
// the board to a point on its line a second or so ahead (pure pursuit: the arc through
// that point), whether to push, and when to jump. The line runs down the middle of the
// road and bends round the obstacles on the side with more room; a gap ahead asks for a
// jump at its lip (the thumb times it) and, on the skater, for pushing until the speed
// clears it.
#include <optional>

#include "engine/core/Vector3.h"
#include "thumb/ThumbControls.h"
#include "thumb/ThumbCourse.h"
#include "thumb/ThumbSettings.h"

class ThumbPlanner {
public:
    /// The rider as the thumb judges it: the last sight it acts on, and the motion read off
    /// the sights before it.
    struct Judged {
        double time = 0.0;          ///< s, when the thumb judges (now)
        double seenAt = 0.0;        ///< s, when what it acts on happened
        engine::Vector3 position;   ///< the board then
        engine::Vector3 velocity;   ///< horizontal m/s then
        engine::Vector3 heading{0, 0, 1};
        float yawRate = 0.0f;       ///< degrees per second the motion turned, positive to the right
        bool grounded = true;
        float courseS = -1.0f;      ///< m along the course at the previous judgement (-1: unknown)
    };
    struct Intent {
        float turnRate = 0.0f;        ///< degrees per second wanted, positive to the right
        bool push = false;            ///< the skater crouches to push
        float lipAhead = -1.0f;       ///< m from the judged position to the next gap's lip (-1: none within 3 s)
        float lipS = 0.0f;            ///< m along the course of that lip
        float courseS = 0.0f;         ///< m along the course of the judged position
        float speed = 0.0f;           ///< m/s judged
        bool straight = false;        ///< no turn worth a drag, on the line
    };

    ThumbPlanner(const ThumbCourse& course, const ThumbSettings& settings, const ThumbControls& controls);

    Intent Decide(const Judged& judged) const;
    /// Where the judged position lies on the course.
    ThumbCourse::Place Where(const Judged& judged) const { return _course.Locate(judged.position, judged.courseS); }
    /// m to the right of the centre line that the line keeps at distance s: the middle of the
    /// free part of the road. The road's edges and the obstacles near s narrow it: one
    /// reaching in from an edge moves that edge, one standing in the road is passed on the
    /// side with more room; each obstacle's hold on the line fades over avoidWindow metres.
    float LineOffset(float s) const;
    /// m/s a rider needs at the gap's lip to land on the far side (with the jump).
    float SpeedToClear(const ThumbCourse::Gap& gap) const;

private:
    const ThumbCourse& _course;
    ThumbSettings _settings;
    ThumbControls _controls;
};
