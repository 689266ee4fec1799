#pragma once
// Finds the rider a level has switched on (the skater or one of the board variants) and
// reads it for the thumb: what its owner sees of it each frame, whether the run still
// goes on, and the rider's gestures with the numbers of its settings.
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "thumb/ThumbControls.h"
#include "thumb/ThumbSight.h"

namespace engine {
class GameObject;
class Transform;
}
class SkaterInputController;
class CubeBoardControllerBase;
class PlayerBallBoardController;
class PlayerBoardController;

class ThumbRiderProbe {
public:
    /// Looks for the active rider under level; Found() tells whether there was one.
    ThumbRiderProbe(const engine::GameObject& level, int screenWidth, int screenHeight);

    bool Found() const { return _kind != Kind::None; }
    /// "skater", "cube board", "ball board", "flat board" or "none".
    std::string Name() const;
    const ThumbControls& Controls() const { return _controls; }
    /// The rider as seen in this frame (time from the caller); empty once it is gone.
    std::optional<ThumbSight> Look(double time) const;
    /// The rider still takes input (not dead, not stopped at the goal).
    bool InControl() const;

private:
    enum class Kind { None, Skater, CubeBoard, BallBoard, FlatBoard };
    Kind _kind = Kind::None;
    engine::Ref<SkaterInputController> _skater;
    engine::Ref<CubeBoardControllerBase> _cube;
    engine::Ref<PlayerBallBoardController> _ball;
    engine::Ref<PlayerBoardController> _flat;
    ThumbControls _controls;
};
