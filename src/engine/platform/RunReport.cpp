/*
 * Collects timed events and named counters in one process-wide state and turns them into a JSON
 * document. Recording calls do nothing until collection is enabled, which also clears earlier
 * data. Writing merges the collected data into the app's summary, puts the text in a temporary
 * file and renames that to the final path.
 */
#include "engine/platform/RunReport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct ReportState {
    bool enabled = false;
    std::vector<nlohmann::json> events;
    std::map<std::string, int64_t> counters;
};
// Built on the first call, so it does not depend on the order in which globals are initialised.
ReportState& State() {
    static ReportState s;
    return s;
}
}  // namespace

void RunReport::Enable() {
    State() = ReportState{};
    State().enabled = true;
}

bool RunReport::Enabled() { return State().enabled; }

void RunReport::Add(const std::string& event, nlohmann::json fields) {
    if (!State().enabled) return;
    nlohmann::json e = nlohmann::json::object();
    e["t"] = Time::TimeSinceStart();
    e["frame"] = Time::FrameCount();
    e["event"] = event;
    // Copied after the standard members, so a field named "t", "frame" or "event" replaces the
    // standard value. Fields that are not a JSON object are ignored.
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = it.value();
    State().events.push_back(std::move(e));
}

void RunReport::Count(const std::string& counter, int64_t by) {
    if (State().enabled) State().counters[counter] += by;
}

const std::vector<nlohmann::json>& RunReport::Events() { return State().events; }

int64_t RunReport::Counter(const std::string& counter) {
    // Looks up with find because operator[] would add a zero entry for an unknown name, which
    // would then show up in the report.
    auto it = State().counters.find(counter);
    return it == State().counters.end() ? 0 : it->second;
}

nlohmann::json RunReport::ToJson(const nlohmann::json& summary) {
    nlohmann::json j = summary.is_object() ? summary : nlohmann::json::object();
    // Set after the summary is copied, so "events" and "counters" replace members of the same name
    // in it. A summary that is not an object is dropped.
    j["events"] = State().events;
    nlohmann::json counters = nlohmann::json::object();
    for (const auto& [k, v] : State().counters) counters[k] = v;
    j["counters"] = counters;
    return j;
}

bool RunReport::Write(const std::string& path, const nlohmann::json& summary) {
    namespace fs = std::filesystem;
    // Sits next to the target so that the rename stays within one folder. A report already at path
    // is left alone until that rename replaces it.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            Log::Error("cannot write the run report to '" + path + "'");
            return false;
        }
        out << ToJson(summary).dump(2) << "\n";
        if (!out.good()) {
            Log::Error("writing the run report '" + path + "' failed");
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        Log::Error("cannot move the run report into place at '" + path + "': " + ec.message());
        return false;
    }
    return true;
}

void RunReport::Reset() { State() = ReportState{}; }

}  // namespace engine
