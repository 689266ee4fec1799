#pragma once
// How one thumb ride ended: cleared, died, or still going when the time ran out, with
// how far it got and what the thumb did on the way.
#include <string>

#include <nlohmann/json.hpp>

struct ThumbOutcome {
    bool ended = false;          ///< the run ended (cleared or died)
    bool cleared = false;        ///< the goal was reached
    bool died = false;           ///< the rider died (or its board's run ended by a death)
    std::string cause;           ///< the skater's death cause name; empty otherwise
    float seconds = 0.0f;        ///< s of the level when it ended (or when the ride was stopped)
    float reached = 0.0f;        ///< m along the course at the end
    float courseLength = 0.0f;   ///< m, start to goal
    std::string level;           ///< the level's name
    std::string rider;           ///< "skater", "cube board", ...
    int changes = 0;             ///< drag changes made (presses, lifts, holds)
    int crouches = 0;            ///< crouches made
    int jumps = 0;               ///< jump gestures made

    nlohmann::json ToJson() const;
    static ThumbOutcome FromJson(const nlohmann::json& j);
};
