/*
 * Plays many thumb rides and sums them up by level and variant. Run builds the list of rides,
 * forks a child for each one, and reads the outcome back from the report the child leaves in its
 * temporary folder. The children share no memory with the parent after the fork, so that report
 * and the exit code are how a result reaches _rides. Once the children are done, the printed
 * table, the JSON report and the clearing scripts are all made from _rides.
 */
#include "app/ThumbTable.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/App.h"
#include "engine/assets/Resources.h"
#include "thumb/ThumbLevelList.h"

#if !defined(__EMSCRIPTEN__)
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// A ride that has not ended after this much game time counts as not cleared.
constexpr double kDefaultRideSeconds = 120.0;

// Level0 on variant 1 with seed 3 is "Level0-v1-s3". Run names the recording with this and
// WriteClears finds it again the same way, so both must keep using it.
std::string RideName(const ThumbTable::Ride& r) {
    return r.level + "-v" + std::to_string(r.variant) + "-s" + std::to_string(r.seed);
}

}  // namespace

// Plays one ride to its end in the calling process and returns the app's exit code. Run calls it
// in a forked child, where 0 is what lets the parent read the report.
int ThumbTable::RideHere(const Ride& ride, const std::string& dataDir, const std::string& reportPath,
                         const std::string& recordPath) const {
    AppOptions o;
    o.headless = true;
    o.quiet = true;
    o.level = ride.level;
    o.levelGiven = true;
    o.variant = ride.variant;
    // The game's own seed is the same for every ride, 1 unless given; ride.seed goes to the thumb
    // instead, so rides of one level and variant differ by the thumb alone.
    o.seed = _options.seed ? *_options.seed : 1u;
    o.seconds = _options.seconds ? *_options.seconds : kDefaultRideSeconds;
    o.fps = _options.fps;
    o.dataDir = dataDir;
    o.reportPath = reportPath;
    o.assetsDir = _options.assetsDir;
    o.width = _options.width;
    o.height = _options.height;
    // The ride without input is a thumb that only watches: the run ends as soon as it is over.
    o.thumb = true;
    // Seed 0 stands for the ride without input; the steered rides count from 1.
    o.thumbHandsOff = ride.seed == 0;
    o.thumbSigma = _options.thumbSigma;
    o.thumbHold = _options.thumbHold;
    o.thumbSeed = static_cast<unsigned>(ride.seed);
    o.thumbSet = _options.thumbSet;
    o.recordPath = recordPath;
    App app(std::move(o));
    return app.Run();
}

int ThumbTable::Run() {
#if defined(__EMSCRIPTEN__)
    std::fprintf(stderr, "wobble: --thumb-table runs child processes, which this build cannot\n");
    return 2;
#else
    if (!_options.assetsDir.empty()) engine::Resources::SetRoot(_options.assetsDir);
    std::vector<std::string> levels = _options.thumbLevels;
    if (levels.empty()) {
        std::string error;
        levels = ThumbLevelList::Read(&error);
        if (levels.empty()) {
            std::fprintf(stderr, "wobble: cannot list the levels: %s\n", error.c_str());
            return 2;
        }
    }
    // Recordings go to --thumb-record, or, to pick the clearing scripts from, to a folder of
    // their own for the table's time.
    std::filesystem::path recordings = _options.thumbRecordDir;
    std::filesystem::path scratch;
    if (recordings.empty() && !_options.thumbClearsDir.empty()) {
        char tmpl[] = "/tmp/wobble-thumb-rides-XXXXXX";
        if (!mkdtemp(tmpl)) {
            std::perror("wobble: mkdtemp");
            return 2;
        }
        // scratch is set just for the folder made here, so the clean-up at the end cannot delete a
        // folder the user named.
        recordings = scratch = tmpl;
    }
    for (const std::filesystem::path& dir : {recordings, std::filesystem::path(_options.thumbClearsDir)}) {
        if (dir.empty()) continue;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "wobble: cannot make '%s': %s\n", dir.c_str(), ec.message().c_str());
            return 2;
        }
    }
    _rides.clear();
    // Seeds run from 0 through thumbSeeds, so 2 levels, 3 variants and 5 seeds make 2 x 3 x 6 = 36
    // rides. WriteClears relies on the seeds rising within a level and variant.
    for (const std::string& level : levels)
        for (int variant : _options.thumbVariants)
            for (int seed = 0; seed <= _options.thumbSeeds; ++seed) _rides.push_back({level, variant, seed, {}, false});

    // Each ride in a child process of its own, with its own data folder, a few at once.
    std::fflush(stdout);
    // Both streams are emptied before the first fork: a child inherits unwritten text, and its
    // freopen would print that text a second time.
    std::fflush(stderr);
    // What the parent remembers of a running child: the index of its ride in _rides, and the
    // temporary folder that reap reads and then deletes.
    struct Child {
        size_t ride;
        std::filesystem::path dir;
    };
    std::map<pid_t, Child> running;
    size_t next = 0;
    // Takes the result of one ended child. The ride counts as run when the child exited with 0 and
    // its report parses and has a "thumb" entry; otherwise ran stays false and the ride is named
    // on stderr. The folder is deleted last because the report lies in it.
    auto reap = [&](pid_t pid, int status) {
        auto it = running.find(pid);
        if (it == running.end()) return;
        Ride& r = _rides[it->second.ride];
        const std::filesystem::path report = it->second.dir / "report.json";
        std::ifstream in(report);
        // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first; a child
        // killed by a signal fails here.
        if (in && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            try {
                std::stringstream ss;
                ss << in.rdbuf();
                const nlohmann::json j = nlohmann::json::parse(ss.str());
                if (j.contains("thumb")) {
                    r.outcome = ThumbOutcome::FromJson(j["thumb"]);
                    r.ran = true;
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "wobble: %s: unreadable report: %s\n", RideName(r).c_str(), e.what());
            }
        }
        if (!r.ran) std::fprintf(stderr, "wobble: the ride %s did not finish\n", RideName(r).c_str());
        std::error_code ec;
        std::filesystem::remove_all(it->second.dir, ec);
        running.erase(it);
    };
    // Starts children until jobs of them run, then waits for one to end before filling up again.
    // With jobs 4 and 36 rides, four start at once and each one that ends makes room for the next.
    while (next < _rides.size() || !running.empty()) {
        while (next < _rides.size() && static_cast<int>(running.size()) < _options.jobs) {
            char tmpl[] = "/tmp/wobble-thumb-XXXXXX";
            if (!mkdtemp(tmpl)) {
                std::perror("wobble: mkdtemp");
                return 2;
            }
            const std::filesystem::path dir = tmpl;
            const pid_t pid = fork();
            if (pid < 0) {
                std::perror("wobble: fork");
                return 2;
            }
            if (pid == 0) {
                // The child: one ride, quietly, then out without running the parent's exit code.
                if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(3);
                const std::string record =
                    recordings.empty() ? "" : (recordings / (RideName(_rides[next]) + ".jsonl")).string();
                const int code = RideHere(_rides[next], (dir / "data").string(), (dir / "report.json").string(), record);
                // _exit does not write out buffered stdio text, so the open streams are flushed by
                // hand first.
                std::fflush(nullptr);
                _exit(code);
            }
            running[pid] = {next, dir};
            ++next;
        }
        int status = 0;
        // -1 waits for whichever child ends first; reap finds its ride by the pid.
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0) break;
        reap(done, status);
    }
    Print();
    if (!_options.reportPath.empty()) {
        std::ofstream out(_options.reportPath);
        out << ToJson().dump(1) << "\n";
        if (!out) std::fprintf(stderr, "wobble: cannot write '%s'\n", _options.reportPath.c_str());
    }
    // Has to come before the scratch folder is removed, since WriteClears copies from the
    // recordings in it. Without a clears folder there is nothing to write and the step counts as
    // done.
    const bool clears = _options.thumbClearsDir.empty() || WriteClears(recordings);
    if (!scratch.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    // Rides that crash or do not finish the level leave the exit code alone; 1 means that a
    // clearing script was asked for and not written.
    return clears ? 0 : 1;
#endif
}

// Writes one script per level and variant, copied from the recording of its first clearing ride.
// False when a pair has no such ride or a file cannot be written; the other pairs are still tried.
bool ThumbTable::WriteClears(const std::filesystem::path& recordings) const {
    const std::filesystem::path out = _options.thumbClearsDir;
    bool all = true;
    std::map<std::pair<std::string, int>, const Ride*> first;
    // The map sorts its keys, so this list keeps the pairs in the order in which they were ridden.
    std::vector<std::pair<std::string, int>> order;
    for (const Ride& r : _rides) {
        const auto key = std::make_pair(r.level, r.variant);
        if (!first.count(key)) {
            first[key] = nullptr;
            order.push_back(key);
        }
        // The first match wins, which is the lowest seed: if 2 and 4 clear, 2 is taken. Seed 0 is
        // passed over because it had no input to replay.
        if (r.seed > 0 && r.outcome.cleared && !first[key]) first[key] = &r;
    }
    for (const auto& key : order) {
        // Variant 0 has no suffix: "Level0-clear.jsonl", against "Level0-v2-clear.jsonl" for
        // variant 2.
        const std::string name =
            key.first + (key.second == 0 ? "" : "-v" + std::to_string(key.second)) + "-clear.jsonl";
        const Ride* r = first[key];
        if (!r) {
            std::fprintf(stderr, "wobble: no thumb cleared %s on variant %d: no %s written\n", key.first.c_str(),
                         key.second, name.c_str());
            all = false;
            continue;
        }
        // The recording, under a comment that says how it was made and how it replays.
        std::ifstream in(recordings / (RideName(*r) + ".jsonl"));
        std::ofstream file(out / name);
        char head[512];
        std::snprintf(head, sizeof(head),
                      "# %s cleared by the human-model thumb (seed %d, aim error %.1f px, holds of %.2f s) in %.2f s: "
                      "wobble --thumb-table --thumb-clears DIR.\n# Replays with wobble --headless --seed %u --level %s%s "
                      "--input %s\n",
                      key.first.c_str(), r->seed, _options.thumbSigma, _options.thumbHold, r->outcome.seconds,
                      _options.seed ? *_options.seed : 1u, key.first.c_str(),
                      key.second == 0 ? "" : (" --variant " + std::to_string(key.second)).c_str(), name.c_str());
        file << head << in.rdbuf();
        // Streaming a buffer that yields no characters sets the output's fail bit, so an empty
        // recording is reported here as well as one that did not open.
        if (!in || !file) {
            std::fprintf(stderr, "wobble: cannot write %s\n", (out / name).c_str());
            all = false;
        }
    }
    return all;
}

nlohmann::json ThumbTable::ToJson() const {
    nlohmann::json rows = nlohmann::json::array();
    // Keeps row positions, not references, because a push_back on the array may move the rows.
    std::map<std::pair<std::string, int>, size_t> index;
    for (const Ride& r : _rides) {
        const auto key = std::make_pair(r.level, r.variant);
        if (!index.count(key)) {
            index[key] = rows.size();
            rows.push_back({{"level", r.level}, {"variant", r.variant}, {"rides", 0}, {"cleared", 0},
                            {"clearsWithoutInput", false}, {"seeds", nlohmann::json::array()}});
        }
        nlohmann::json& row = rows[index[key]];
        // The ride without input sets its own flag and stays out of the counts: with 5 seeds,
        // rides is 5, not 6.
        if (r.seed == 0) {
            row["clearsWithoutInput"] = r.outcome.cleared;
            continue;
        }
        // Rides that did not finish are counted too; their entry tells them apart by "ran" being
        // false.
        row["rides"] = row["rides"].get<int>() + 1;
        if (r.outcome.cleared) row["cleared"] = row["cleared"].get<int>() + 1;
        nlohmann::json one = r.outcome.ToJson();
        one["seed"] = r.seed;
        one["ran"] = r.ran;
        row["seeds"].push_back(one);
    }
    return {{"sigmaPixels", _options.thumbSigma}, {"holdSeconds", _options.thumbHold}, {"thumbSet", _options.thumbSet},
            {"screen", {_options.width, _options.height}}, {"gameSeed", _options.seed ? *_options.seed : 1u},
            {"rows", rows}};
}

// Works from ToJson, so the printed numbers and the written report cannot disagree.
void ThumbTable::Print() const {
    const nlohmann::json t = ToJson();
    std::string extra;
    for (const std::string& kv : _options.thumbSet) extra += " " + kv;
    std::printf("thumb table: sigma %.1f px on %dx%d, holds of %.2f s, %d seeds%s\n", _options.thumbSigma,
                _options.width, _options.height, _options.thumbHold, _options.thumbSeeds, extra.c_str());
    std::printf("%-10s %7s %9s %8s %9s  %s\n", "level", "variant", "cleared", "alone", "median s", "where the others ended");
    for (const auto& row : t["rows"]) {
        std::vector<double> times;
        std::string ends;
        for (const auto& r : row["seeds"]) {
            if (r["cleared"].get<bool>()) {
                times.push_back(r["seconds"].get<double>());
            } else {
                char buf[96];
                const std::string cause = r["cause"].get<std::string>();
                // One word per ride that did not clear, parted by spaces: "87m" for a reach of
                // 87.4, then "(alive)" if the rider did not die, then a slash and the cause if
                // there is one.
                std::snprintf(buf, sizeof(buf), "%s%.0fm%s%s", ends.empty() ? "" : " ", r["reached"].get<double>(),
                              r["died"].get<bool>() ? "" : "(alive)", cause.empty() ? "" : ("/" + cause).c_str());
                ends += buf;
            }
        }
        std::sort(times.begin(), times.end());
        // With an even count this takes the upper of the two middle times: 20, 30, 40 and 50 give
        // 40. With no clears it shows 0.0.
        const double median = times.empty() ? 0.0 : times[times.size() / 2];
        std::printf("%-10s %7d %4d/%-4d %8s %9.1f  %s\n", row["level"].get<std::string>().c_str(),
                    row["variant"].get<int>(), row["cleared"].get<int>(), row["rides"].get<int>(),
                    row["clearsWithoutInput"].get<bool>() ? "CLEARS" : "no", median, ends.c_str());
    }
}
