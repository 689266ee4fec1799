/*
 * Keeps one process-wide record of events and counters in a function-local static that the methods
 * reach through State(). Add and Count do nothing until Enable has run; ToJson merges both
 * collections into the app's summary, and Write turns the result into text for a file. There is no
 * locking, so recording must stay on one thread.
 */
#include "engine/platform/RunReport.h"

#include <map>

#include "engine/core/FileAccess.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct ReportState {
    bool enabled = false;
    std::vector<nlohmann::json> events;
    std::map<std::string, int64_t> counters;
};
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
    // Fields are copied after the standard keys, so one named "t", "frame" or "event" replaces the
    // standard value. Anything but an object is ignored.
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = it.value();
    State().events.push_back(std::move(e));
}

void RunReport::Count(const std::string& counter, int64_t by) {
    if (State().enabled) State().counters[counter] += by;
}

const std::vector<nlohmann::json>& RunReport::Events() { return State().events; }

int64_t RunReport::Counter(const std::string& counter) {
    // Looks up with find, because operator[] would create the counter and make it appear in the
    // report.
    auto it = State().counters.find(counter);
    return it == State().counters.end() ? 0 : it->second;
}

nlohmann::json RunReport::ToJson(const nlohmann::json& summary) {
    nlohmann::json j = summary.is_object() ? summary : nlohmann::json::object();
    j["events"] = State().events;
    nlohmann::json counters = nlohmann::json::object();
    for (const auto& [k, v] : State().counters) counters[k] = v;
    j["counters"] = counters;
    return j;
}

// The replace handler turns invalid UTF-8 into U+FFFD, where dump would otherwise throw and lose
// the report.
bool RunReport::Write(const std::string& path, const nlohmann::json& summary) {
    // A regular file is replaced whole or not at all; /dev/stdout or a pipe is written
    // to as it is, never replaced by a file of the same name.
    const std::string text =
        ToJson(summary).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (!FileAccess::WriteFile(path, text, error)) {
        Log::Error("cannot write the run report: " + error);
        return false;
    }
    return true;
}

void RunReport::Reset() { State() = ReportState{}; }

}  // namespace engine
