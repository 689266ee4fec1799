#pragma once
// What happened in a run, told in a few lines: the levels started, the deaths with their
// cause and bone, the crashes played again, the ghosts that rode along, the clears and
// failures with their times, new best clears, and the saves. A headless run
// prints it before its speed line, so a demo or a script replay reads at a glance.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

/// One line per event of the run report that a player would care about, in order. Each
/// starts with the game time; events of unknown kinds and moves asked for are left out.
std::vector<std::string> RunStory(const std::vector<nlohmann::json>& events);
