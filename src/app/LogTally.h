#pragma once
// Counts what a run logged, by kind, for the run report and the last lines a headless run
// prints: a run that logged an error, a caught exception (a throwing hook, say) or a failed
// assert is a run that went wrong, even when it ends with exit code 0. Counts entries from
// every thread while it lives.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

class LogTally {
public:
    LogTally();
    ~LogTally();
    LogTally(const LogTally&) = delete;
    LogTally& operator=(const LogTally&) = delete;

    int64_t Count(engine::LogType type) const { return _counts[static_cast<size_t>(type)].load(); }
    /// Errors, exceptions and failed asserts together: the entries that tell of a fault.
    int64_t Problems() const;
    /// {"warnings": n, "errors": n, "exceptions": n, "asserts": n}
    nlohmann::json ToJson() const;
    /// "the run logged 2 errors, 1 exception and 0 failed asserts"; empty without problems.
    std::string ProblemsText() const;

private:
    static constexpr size_t kTypes = static_cast<size_t>(engine::LogType::Assert) + 1;
    std::array<std::atomic<int64_t>, kTypes> _counts{};
    int _listener = 0;
};
