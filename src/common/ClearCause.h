#pragma once
// How a level was cleared. Fixed values, like DeathCause.
#include <cstdint>

enum class ClearCause : int32_t {
    GoalArea = 0,             ///< the goal area accepted the rider's body
    GoalAreaPlayerBoard = 1,  ///< the goal area accepted a flat board
    PlayerCubeBoard = 2,      ///< the earlier cube board detected the goal itself
    PlayerCubeBoardV12 = 3,   ///< the current cube board detected the goal itself
    PlayerBoard = 4,          ///< the flat board detected the goal itself
    PlayerBallBoard = 5,      ///< the ball board detected the goal itself
    Debug = 6,                ///< forced clear by a debug operation
};

/// The fixed description text of a clear cause (UTF-8); "経路不明" for any value
/// outside the table.
const char* Describe(ClearCause cause);
