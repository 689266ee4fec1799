// The run's story printed by headless runs: one timed line per event a player cares
// about, in order, with the cause and bone of a death and the time of a clear.
#include "app/RunStory.h"

#include <gtest/gtest.h>

using nlohmann::json;

TEST(RunStory, TellsStartsDeathsEndsAndSavesInOrder) {
    const std::vector<json> events = {
        {{"t", 0.0167}, {"event", "levelStart"}, {"name", "Level3"}, {"variant", 0}, {"levelIndex", 3}},
        {{"t", 0.04}, {"event", "ghost"}, {"level", "Level3"}, {"bestSeconds", 9.5}},
        {{"t", 4.5}, {"event", "death"}, {"cause", "Contact"}, {"causeValue", 2}, {"bone", "Head"},
         {"hit", "Collider2/PillarLeft/Course/Level3"}},
        {{"t", 5.0}, {"event", "pause"}, {"paused", true}},
        {{"t", 6.0}, {"event", "pause"}, {"paused", false}},
        {{"t", 7.5}, {"event", "instantReplay"}, {"playedSeconds", 8.6}, {"skipped", false}},
        {{"t", 4.5}, {"event", "levelMoveRequest"}, {"step", 1}},  // asked for, not done: left out
        {{"t", 7.5}, {"event", "levelEnd"}, {"name", "Level3"}, {"cleared", false}, {"seconds", 7.483}},
        {{"t", 7.52}, {"event", "levelStart"}, {"name", "Level3"}, {"variant", 2}},
        {{"t", 18.0}, {"event", "levelEnd"}, {"name", "Level3"}, {"cleared", true}, {"seconds", 10.48}},
        {{"t", 18.0}, {"event", "bestTime"}, {"name", "Level3"}, {"seconds", 10.46}, {"newBest", true}},
        {{"t", 18.0}, {"event", "bestTime"}, {"name", "Level3"}, {"seconds", 12.0}, {"newBest", false}},  // left out
        {{"t", 18.0}, {"event", "instantReplay"}, {"playedSeconds", 1.25}, {"skipped", true}},
        {{"t", 21.0}, {"event", "bestClear"}, {"level", "Level3"}, {"seconds", 10.48}},  // the time is told already
        {{"t", 21.0}, {"event", "levelIndexSaved"}, {"levelIndex", 4}, {"saved", true}},
        {{"t", 22.0}, {"event", "levelIndexSaved"}, {"levelIndex", 5}, {"saved", false}},
        {{"t", 23.0}, {"event", "levelMove"}, {"step", -1}, {"levelIndex", 4}},
    };
    // Times are rounded to two decimals and right-aligned, so 0.0167 becomes "   0.02" and 7.483
    // becomes 7.48. Variant 0 is not mentioned, while variant 2 is added in brackets. The death
    // line turns the first parts of the hit path into "the pillar" and leaves out causeValue. A
    // level move is told by the index it arrives at (4), not by its step (-1), and a failed save
    // gets its own wording so that it can't be taken for a successful one.
    EXPECT_EQ(RunStory(events), (std::vector<std::string>{
                                    "   0.02 s  Level3 starts",
                                    "   0.04 s  the ghost of the best clear (9.50 s) rides along",
                                    "   4.50 s  the rider dies: Contact (Head): \"Head hit the pillar\"",
                                    "   5.00 s  paused",
                                    "   6.00 s  resumed",
                                    "   7.50 s  the crash played again (8.60 s)",
                                    "   7.50 s  Level3 failed after 7.48 s",
                                    "   7.52 s  Level3 starts (rider variant 2)",
                                    "  18.00 s  Level3 cleared in 10.48 s",
                                    "  18.00 s  new best time for Level3: 10.46 s",
                                    "  18.00 s  the crash played again, skipped after 1.25 s",
                                    "  21.00 s  progress saved (level index 4)",
                                    "  22.00 s  progress NOT saved (level index 5)",
                                    "  23.00 s  moved to level index 4",
                                }));
}

// A broken entry must not throw and cost the run the rest of its story. The array and the unknown
// kind are dropped, while the two known kinds are still told, with defaults in place of the values
// that are missing or have the wrong type.
TEST(RunStory, OddEntriesAreToldWithWhatTheyHaveOrSkipped) {
    const std::vector<json> events = {
        json::array({1, 2}),                                            // not an event
        {{"event", "somethingNew"}, {"t", 1.0}},                        // a kind the story does not know
        {{"event", "death"}, {"t", "late"}, {"cause", "KillGround"}},   // no bone, a time of the wrong type
        {{"event", "levelEnd"}, {"name", "Level0"}, {"cleared", "yes"}},  // a flag of the wrong type
    };
    // The text "late" is no number, so the time falls back to 0.00. Without a bone the brackets
    // disappear and the quote becomes the general "Wiped out". The text "yes" is not the boolean
    // true, so Level0 counts as failed, and its missing duration reads 0.00.
    EXPECT_EQ(RunStory(events), (std::vector<std::string>{"   0.00 s  the rider dies: KillGround: \"Wiped out\"",
                                                          "   0.00 s  Level0 failed after 0.00 s"}));
}
