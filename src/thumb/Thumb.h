#pragma once
// The human-model rider: one thumb on the glass, playing as a person does. It acts on
// what it saw a reaction time ago, changes its drag only every few tenths of a second
// (holds, each reached by sliding there over about a tenth), misses where it aims by a
// Gaussian error, lifts and presses again to leave a crouch without jumping, pushes on
// straights and before gaps, and times a jump at a gap's lip. Every frame it says where
// the finger is; its owner turns that into touch events, which are recorded like any
// input, so a thumb's ride replays as an ordinary input script.
#include <deque>
#include <memory>
#include <optional>

#include "engine/core/Vector2.h"
#include "thumb/ThumbControls.h"
#include "thumb/ThumbCourse.h"
#include "thumb/ThumbPlanner.h"
#include "thumb/ThumbRandom.h"
#include "thumb/ThumbSettings.h"
#include "thumb/ThumbSight.h"

class Thumb {
public:
    /// The finger in one frame.
    struct Finger {
        bool down = false;
        engine::Vector2 position;  ///< px, origin bottom-left
    };
    /// What the thumb is doing (for tests and traces).
    enum class Phase { Waiting, Riding, Crouching, JumpStroke, Lifted, Done };

    /// seed fixes every aim and timing error: the same seed on the same ride gives the same
    /// fingers.
    Thumb(const ThumbSettings& settings, uint64_t seed);

    /// A new run starts at startTime, on this course (the thumb keeps a copy) with the
    /// rider's gestures.
    void Begin(const ThumbCourse& course, const ThumbControls& controls, double startTime);
    /// One frame: the rider as seen now (none: out of sight) and whether it still takes
    /// input. Returns where the finger is.
    Finger Update(double now, const std::optional<ThumbSight>& sight, bool inControl);

    Phase CurrentPhase() const { return _phase; }
    /// Drag changes so far: presses, lifts and new holds.
    int Changes() const { return _changes; }
    /// Jump gestures made so far.
    int Jumps() const { return _jumps; }
    /// Crouches made so far (with or without a jump after them).
    int Crouches() const { return _crouches; }
    /// Where the finger is sliding to (px), once its slide is over.
    engine::Vector2 Destination() const { return _origin + _to; }
    /// Where the finger pressed last (px) and the drag from there it last aimed at, before
    /// its aim error (px).
    engine::Vector2 PressPoint() const { return _origin; }
    engine::Vector2 MeantDrag() const { return _meant; }
    /// The last intent the thumb acted on.
    const ThumbPlanner::Intent& LastIntent() const { return _intent; }
    const ThumbSettings& Settings() const { return _settings; }

private:
    float Px(float referencePixels) const;  // pixels at the reference width -> this screen
    engine::Vector2 Aimed(engine::Vector2 offset);  // adds the aim error
    double HoldLength();
    void Press(double now);
    void Lift(double now, double pressAgainAt);
    void MoveTo(double now, engine::Vector2 offset);
    engine::Vector2 OffsetAt(double now) const;
    std::optional<ThumbPlanner::Judged> Judge(double now);
    void Decide(double now, const ThumbPlanner::Judged& judged);
    void Plan(double now, const ThumbPlanner::Judged& judged);

    ThumbSettings _settings;
    ThumbRandom _random;
    ThumbControls _controls;
    ThumbCourse _course;
    std::unique_ptr<ThumbPlanner> _planner;  // plans on _course
    std::deque<ThumbSight> _seen;  // newest last, a second or so of them
    Phase _phase = Phase::Done;
    bool _down = false;
    engine::Vector2 _origin;       // px, the press point
    engine::Vector2 _from, _to;    // offsets from the press point, sliding from -> to
    engine::Vector2 _meant;        // the offset aimed at, before the aim error
    double _moveStart = 0.0;
    double _nextDecision = 0.0;
    double _pressAt = 0.0;
    std::optional<double> _jumpAt;  // the up stroke of a planned jump
    double _lookAgainBy = 0.0;      // a jump's gesture must start by then
    float _jumpedLipS = -1.0f;      // the lip of the last jump made (each gap is jumped once)
    float _courseS = -1.0f;
    ThumbPlanner::Intent _intent;
    int _changes = 0;
    int _jumps = 0;
    int _crouches = 0;
};
