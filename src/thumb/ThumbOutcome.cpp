#include "thumb/ThumbOutcome.h"

nlohmann::json ThumbOutcome::ToJson() const {
    return {{"ended", ended},   {"cleared", cleared},   {"died", died},       {"cause", cause},
            {"seconds", seconds}, {"reached", reached}, {"courseLength", courseLength},
            {"level", level},   {"rider", rider},       {"changes", changes}, {"crouches", crouches},
            {"jumps", jumps}};
}

ThumbOutcome ThumbOutcome::FromJson(const nlohmann::json& j) {
    ThumbOutcome o;
    o.ended = j.value("ended", false);
    o.cleared = j.value("cleared", false);
    o.died = j.value("died", false);
    o.cause = j.value("cause", "");
    o.seconds = j.value("seconds", 0.0f);
    o.reached = j.value("reached", 0.0f);
    o.courseLength = j.value("courseLength", 0.0f);
    o.level = j.value("level", "");
    o.rider = j.value("rider", "");
    o.changes = j.value("changes", 0);
    o.crouches = j.value("crouches", 0);
    o.jumps = j.value("jumps", 0);
    return o;
}
