#pragma once
// The app analytics SDK of this desktop build: a small SDK of our own with the calls
// the analytics wrapper makes. Events and user properties are appended as JSON lines
// to "analytics-events.jsonl" in the app's data folder and echoed to the log, so a
// run's analytics traffic can be read back. The dependency check runs on a worker
// thread (it checks that the events file can be written) and its result is handed
// back on the main thread by Poll(). The file is capped: a line that would take it past
// MaxFileBytes first moves it aside whole (RotatingLineFile), so no line is ever cut.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <variant>
#include <vector>

#include "engine/platform/RotatingLineFile.h"

namespace Ovelto::HyperCasual {

class LocalAnalyticsSdk {
public:
    /// Outcome of the dependency check.
    enum class DependencyStatus { Available, UnavailableOther };
    /// One event parameter in the SDK's terms.
    struct Parameter {
        std::string name;
        std::variant<int64_t, double, std::string> value;
    };

    /// Product name, used in messages ("Send Error to LocalAnalytics: ...").
    static constexpr const char* ProductName = "LocalAnalytics";
    /// File name of the events file inside the data folder.
    static constexpr const char* FileName = "analytics-events.jsonl";
    /// The events file is moved aside (to "analytics-events.1.jsonl", replacing an older
    /// one) before a line would take it past this size, so the two files stay bounded
    /// (a long session writes about 110 KB an hour).
    static constexpr uintmax_t MaxFileBytes = 4u * 1024u * 1024u;
    /// The SDK's predefined event and parameter names.
    static constexpr const char* EventAppOpen = "app_open";
    static constexpr const char* EventLevelStart = "level_start";
    static constexpr const char* EventLevelEnd = "level_end";
    static constexpr const char* ParameterLevelName = "level_name";
    static constexpr const char* ParameterIndex = "index";

    /// An SDK writing into the current default data folder.
    LocalAnalyticsSdk();
    /// An SDK writing into folder, the file capped at maxFileBytes (tests give a small cap).
    explicit LocalAnalyticsSdk(std::filesystem::path folder, uintmax_t maxFileBytes = MaxFileBytes);
    ~LocalAnalyticsSdk();
    LocalAnalyticsSdk(const LocalAnalyticsSdk&) = delete;
    LocalAnalyticsSdk& operator=(const LocalAnalyticsSdk&) = delete;

    /// Starts the asynchronous dependency check; onDone runs on a later Poll() on the
    /// main thread. A second call while one runs is refused (returns false).
    bool CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone);
    /// Hands back a finished dependency check (main thread, once per frame).
    void Poll();
    /// Waits up to timeout for a running check to finish, then Poll(). Used when the
    /// app quits, so that events queued behind the check are not lost.
    void PollWaiting(std::chrono::milliseconds timeout);
    /// Forgets the completion of a running check (its owner is going away).
    void DropCheckCompletion() { _onCheckDone = nullptr; }
    /// A check has been started and not yet handed back.
    bool CheckPending() const { return _check.valid(); }

    /// Logs an event without parameters.
    void LogEvent(const std::string& name);
    /// Logs an event with its parameters.
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
    /// Sets a user property.
    void SetUserProperty(const std::string& key, const std::string& value);

    /// Path of the events file.
    const std::filesystem::path& FilePath() const { return _file; }

private:
    void Append(const std::string& line);

    std::filesystem::path _file;
    engine::RotatingLineFile _out;
    std::future<DependencyStatus> _check;
    std::function<void(DependencyStatus)> _onCheckDone;
};

/// "Available" or "UnavailableOther".
const char* ToString(LocalAnalyticsSdk::DependencyStatus status);

}  // namespace Ovelto::HyperCasual
