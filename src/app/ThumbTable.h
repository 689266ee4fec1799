#pragma once
// `wobble --thumb-table`: rides every level and rider variant asked for with many thumbs
// (one seed each, the game's own seed fixed) and with no input at all, each ride a headless
// run of its own in a child process, several at once, and prints the clear rates. With
// --report the table is written as JSON; with --thumb-record every ride's input is kept
// (DIR/<level>-v<variant>-s<seed>.jsonl), and each replays with
// `wobble --headless --level L --variant V --seed <game seed> --input FILE`; with
// --thumb-clears the first clearing ride of each level and variant is kept as its
// clearing script (DIR/<level>-clear.jsonl for the skater, DIR/<level>-v<N>-clear.jsonl for
// the others), a level without one is reported and makes the exit code 1.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "thumb/ThumbOutcome.h"

class ThumbTable {
public:
    /// One ride of the table.
    struct Ride {
        std::string level;
        int variant = 0;
        int seed = 0;  ///< the thumb's seed; 0 for the ride without input
        ThumbOutcome outcome;
        bool ran = false;  ///< the child ran to its end and reported
    };

    explicit ThumbTable(AppOptions options) : _options(std::move(options)) {}

    /// Runs the table; returns the process exit code (2 when nothing could be ridden).
    int Run();
    /// The rides, once Run returned.
    const std::vector<Ride>& Rides() const { return _rides; }
    /// The table as JSON: the settings and, per level and variant, the clears and the rides.
    nlohmann::json ToJson() const;

private:
    /// Runs one ride in this (child) process and writes its outcome to reportPath.
    int RideHere(const Ride& ride, const std::string& dataDir, const std::string& reportPath,
                 const std::string& recordPath) const;
    /// Keeps the first clearing ride of each level and variant in the clears folder; false
    /// when some level has none.
    bool WriteClears(const std::filesystem::path& recordings) const;
    void Print() const;

    AppOptions _options;
    std::vector<Ride> _rides;
};
