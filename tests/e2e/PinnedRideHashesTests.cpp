// Pinned determinism: the state of the rider each second of every shipped clearing ride,
// as the game binary rides it headless, is kept beside the ride's script
// (tests/data/<ride>.hashes). Any change to the physics, the rider, its tuning or a course
// that changes the ride shows here, naming the first second that differs. A ride script
// recorded again makes its pins stale (they carry the script's own hash) until they are
// pinned again.
//
// To pin again, deliberately, after a change meant to alter the rides: `make pin-rides`
// (WOBBLE_PIN_HASHES=1 wobble_tests --gtest_filter='PinnedRides.*' writes the files).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/RunWobble.h"
#include "replay/StateHash.h"

namespace {

struct Ride {
    std::string script;  ///< in tests/data
    std::string level;
    int variant = 0;
};

// Every shipped clearing ride: tests/data/<level>-clear.jsonl rides variant 0,
// <level>-v<N>-clear.jsonl variant N. A new level's recorded ride is pinned with the rest.
std::vector<Ride> ShippedRides() {
    std::vector<Ride> rides;
    const std::string suffix = "-clear.jsonl";
    for (const auto& entry : std::filesystem::directory_iterator(WOBBLE_TEST_DATA)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        Ride ride{name, name.substr(0, name.size() - suffix.size()), 0};
        if (const size_t v = ride.level.rfind("-v"); v != std::string::npos) {
            ride.variant = std::stoi(ride.level.substr(v + 2));
            ride.level.resize(v);
        }
        rides.push_back(ride);
    }
    std::sort(rides.begin(), rides.end(), [](const Ride& a, const Ride& b) { return a.script < b.script; });
    return rides;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Pins {
    std::string script;                              ///< StateHash::Hex of the script's bytes
    std::vector<std::pair<int, std::string>> seconds;
};

Pins ReadPins(const std::string& path) {
    Pins p;
    std::istringstream in(ReadText(path));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string first, second;
        fields >> first >> second;
        if (first == "script") p.script = second;
        else p.seconds.emplace_back(std::stoi(first), second);
    }
    return p;
}

void WritePins(const std::string& path, const Ride& ride, const Pins& p) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "# The rider's state hash each second of the ride " << ride.script << " (wobble --headless --seed 1\n"
        << "# --level " << ride.level << " --variant " << ride.variant << "), up to its clear.\n"
        << "# Pinned by `make pin-rides`; pin again only after a change meant to alter the ride.\n"
        << "script " << p.script << "\n";
    for (const auto& [second, hash] : p.seconds) out << second << " " << hash << "\n";
}

class PinnedRides : public ::testing::TestWithParam<Ride> {};

}  // namespace

TEST_P(PinnedRides, TheRideGoesAsPinned) {
    const Ride ride = GetParam();
    const std::string data = WOBBLE_TEST_DATA;
    const std::string scriptPath = data + "/" + ride.script;
    std::string pinPath = scriptPath;
    pinPath.replace(pinPath.size() - std::string(".jsonl").size(), std::string::npos, ".hashes");

    TempDir dir;
    const auto report = dir.path / "report.json";
    const WobbleRun r = RunWobble("--headless --quiet --seed 1 --seconds 60 --level " + ride.level +
                                  " --variant " + std::to_string(ride.variant) + " --input '" + scriptPath +
                                  "' --data-dir '" + dir.path.string() + "' --report '" + report.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Pins now;
    now.script = StateHash::Hex(StateHash::Fnv1a(ReadText(scriptPath)));
    bool cleared = false;
    const nlohmann::json events = ReadJsonFile(report)["events"];
    for (const auto& e : events) {
        if (e["event"] == "levelEnd" && e.value("cleared", false)) cleared = true;
        if (e["event"] == "stateHash" && e["run"] == 0) now.seconds.emplace_back(e["second"].get<int>(), e["hash"]);
    }
    ASSERT_TRUE(cleared) << ride.script << " no longer clears " << ride.level << "\n" << r.output;
    ASSERT_FALSE(now.seconds.empty());

    if (std::getenv("WOBBLE_PIN_HASHES")) {
        WritePins(pinPath, ride, now);
        std::printf("pinned %zu seconds of %s into %s\n", now.seconds.size(), ride.script.c_str(), pinPath.c_str());
        return;
    }
    const Pins pinned = ReadPins(pinPath);
    ASSERT_FALSE(pinned.seconds.empty()) << pinPath << " is missing or empty; pin the rides: make pin-rides";
    ASSERT_EQ(pinned.script, now.script) << ride.script << " changed since its hashes were pinned (" << pinned.script
                                         << " then, " << now.script << " now); pin again: make pin-rides";
    for (size_t i = 0; i < std::min(pinned.seconds.size(), now.seconds.size()); ++i) {
        ASSERT_EQ(pinned.seconds[i], now.seconds[i])
            << ride.script << ": the ride differs from second " << pinned.seconds[i].first << " on (pinned "
            << pinned.seconds[i].second << ", now " << now.seconds[i].second
            << "): the physics, the rider, its tuning or the course changed. If that was meant, pin again: make pin-rides";
    }
    EXPECT_EQ(pinned.seconds.size(), now.seconds.size())
        << ride.script << ": the same to second " << std::min(pinned.seconds.size(), now.seconds.size())
        << ", but the ride now takes " << now.seconds.size() << " s to the clear, pinned " << pinned.seconds.size()
        << " s; pin again if meant: make pin-rides";
}

INSTANTIATE_TEST_SUITE_P(Shipped, PinnedRides, ::testing::ValuesIn(ShippedRides()), [](const auto& info) {
    std::string name = info.param.script;
    name = name.substr(0, name.find('.'));
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});
