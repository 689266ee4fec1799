#pragma once
// How the goal area and the kill zones see the flat board's controller
// (PlayerBoardController): both end a flat-board run by stopping it. Kept as an
// interface here so that the game flow does not depend on the board variants.
class IPlayerBoardController {
public:
    virtual ~IPlayerBoardController() = default;
    /// The run is over (goal or kill zone): the board stops being controlled.
    virtual void Stop() = 0;
};
