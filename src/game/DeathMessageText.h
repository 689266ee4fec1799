#pragma once
// What ended a run, in plain words for the player: "Head hit the pillar", "Fell into
// the lava". Made from the end cause, the bone the death came through and, for deaths
// by a contact, what that bone touched (the names of the touched object and its
// ancestors, innermost first: "Collider3/Road0/Course/Level2"). Pure functions.
#include <string>

#include "common/DeathCause.h"

class DeathMessageText {
public:
    /// The message: a short sentence without a full stop.
    static std::string Compose(DeathCause cause, const std::string& boneName, const std::string& contactPath);
    /// A bone as the player calls it: "Head", "Chest", "Left forearm"; "Body" when the
    /// name is empty or unknown.
    static std::string BodyPart(const std::string& boneName);
    /// What a contact touched, with its article ("the pillar", "a tree"); empty when no
    /// name on the path is known.
    static std::string Thing(const std::string& contactPath);
};
