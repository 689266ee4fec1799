/*
 * Listens to the log for as long as the object lives and adds one to an atomic counter per entry
 * type. The totals, the JSON and the text are worked out from those counters when asked for.
 */
#include "app/LogTally.h"

namespace {

std::string Counted(int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

LogTally::LogTally() {
    // The listener holds this object's address, so the destructor has to remove it before the
    // counters go away.
    _listener = engine::Log::AddListener(
        [this](const engine::LogEntry& e) { _counts[static_cast<size_t>(e.type)].fetch_add(1); });
}

LogTally::~LogTally() { engine::Log::RemoveListener(_listener); }

int64_t LogTally::Problems() const {
    return Count(engine::LogType::Error) + Count(engine::LogType::Exception) + Count(engine::LogType::Assert);
}

nlohmann::json LogTally::ToJson() const {
    return {
        {"warnings", Count(engine::LogType::Warning)},
        {"errors", Count(engine::LogType::Error)},
        {"exceptions", Count(engine::LogType::Exception)},
        {"asserts", Count(engine::LogType::Assert)},
    };
}

std::string LogTally::ProblemsText() const {
    // Warnings do not count as problems, so a run with warnings alone gives an empty text.
    if (Problems() == 0) return {};
    return "the run logged " + Counted(Count(engine::LogType::Error), "error", "errors") + ", " +
           Counted(Count(engine::LogType::Exception), "exception", "exceptions") + " and " +
           Counted(Count(engine::LogType::Assert), "failed assert", "failed asserts");
}
