#pragma once
// The levels the game plays, in order: `levelNames` of the driver in the packaged game
// scene ("GameScene"). The thumb's table and the tests that ride every level read the
// list from there, so a level added to the game is ridden without further edits.
#include <string>
#include <vector>

class ThumbLevelList {
public:
    /// The names, in the cycle's order; empty with a message in error when the game scene
    /// is missing, unreadable or holds no driver.
    static std::vector<std::string> Read(std::string* error = nullptr);
};
