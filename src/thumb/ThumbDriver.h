#pragma once
// Puts the thumb on the game: once a frame it looks at the level being played (its course
// and its switched-on rider), lets the thumb decide, and feeds the finger to the input as
// touch events, where the game reads it and a recorder can write it down. It plays the
// first run of the first level it meets and then lets go; the outcome says how that run
// ended.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <optional>

#include "engine/core/Vector2.h"
#include "engine/scene/Ref.h"
#include "thumb/Thumb.h"
#include "thumb/ThumbCourse.h"
#include "thumb/ThumbOutcome.h"
#include "thumb/ThumbRiderProbe.h"
#include "thumb/ThumbSettings.h"

namespace engine {
class InputState;
class Scene;
}
class Level;

class ThumbDriver {
public:
    ThumbDriver(const ThumbSettings& settings, uint64_t seed);

    /// Once a frame, after the frame's input state began and before anything reads it:
    /// looks at the scene at game time now and feeds the finger into input.
    void Feed(engine::Scene& scene, engine::InputState& input, double now);
    /// The run it played has ended (cleared or died).
    bool Finished() const { return _outcome.ended; }
    /// How the run went so far (the end once Finished).
    ThumbOutcome Outcome() const;
    const Thumb& Hand() const { return _thumb; }
    /// Instead of feeding the finger to the input, hand each of its gestures to hand: "down X
    /// Y" (a press), "slide X Y" (a new drag, reached over moveSeconds), "up" (a lift), with
    /// the game time first and positions in pixels from the bottom-left corner. Something
    /// outside then makes them with a real pointer (tools/thumb/drive_window.py --thumb).
    void SetHand(std::function<void(const std::string&)> hand) { _hand = std::move(hand); }
    /// The course of the level being played (empty before one is found).
    const ThumbCourse& Course() const { return _course; }

private:
    void Start(Level& level, engine::InputState& input, double now);

    Thumb _thumb;
    engine::Ref<Level> _level;
    std::unique_ptr<ThumbRiderProbe> _probe;
    ThumbCourse _course;
    ThumbOutcome _outcome;
    bool _started = false;
    bool _fingerDown = false;
    engine::Vector2 _fingerAt;
    engine::Vector2 _destination;
    std::function<void(const std::string&)> _hand;
    float _reached = 0.0f;
};
