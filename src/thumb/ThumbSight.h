#pragma once
// What the thumb's owner sees of the rider in one frame: where the board is, where it
// points and whether it is on the ground. Speed and turn are not seen directly; the
// thumb reads them off the sights it remembers, as an eye does.
#include "engine/core/Vector3.h"

struct ThumbSight {
    double time = 0.0;               ///< s, game time of the frame
    engine::Vector3 position;        ///< the board (world)
    engine::Vector3 heading{0, 0, 1};  ///< horizontal unit direction the board points
    bool grounded = true;            ///< the board is on the ground
    bool fallen = false;             ///< the rider's body is down (the skater)
};
