#pragma once
// How the goal area and the board trail see a hovering cube board: its horizontal
// speed, and the call that ends its control when the goal is reached. Implemented by
// the cube-board controllers.
class IPlayerCubeBoard {
public:
    virtual ~IPlayerCubeBoard() = default;
    /// The board's horizontal speed (m/s).
    virtual float HorizSpeed() const = 0;
    /// The goal was reached: the board stops being controlled.
    virtual void StopForGoal() = 0;
};
