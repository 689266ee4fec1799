#pragma once
// What happened in a run, for `wobble --report FILE`: counters the app fills in and a
// list of timed events that game code adds (level started, died with its cause,
// cleared, saved level index). Process-wide, like the log; off unless the app turns it on.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class RunReport {
public:
    /// Starts collecting (events added before are dropped).
    static void Enable();
    static bool Enabled();
    /// Adds an event at the current game time: {"t": seconds, "frame": n, "event": name, ...fields}.
    static void Add(const std::string& event, nlohmann::json fields = nlohmann::json::object());
    /// Counts something (e.g. non-finite body states seen); written under "counters".
    static void Count(const std::string& counter, int64_t by = 1);
    static const std::vector<nlohmann::json>& Events();
    static int64_t Counter(const std::string& counter);
    /// The whole report with the app's summary merged in.
    static nlohmann::json ToJson(const nlohmann::json& summary);
    /// Writes the report (FileAccess::WriteFile: a regular file atomically, a device or
    /// pipe such as /dev/stdout in place); logs and returns false on failure.
    static bool Write(const std::string& path, const nlohmann::json& summary);
    static void Reset();
};

}  // namespace engine
