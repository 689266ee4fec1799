#pragma once
// The analytics sink of browser builds. Its four level hooks are those a browser
// analytics service would take; this system has no such service, so they do nothing and
// nothing calls them. What the web build does use: every line the analytics SDK writes
// (the same JSON lines as the desktop's stand-in, LocalAnalyticsSdk) is recorded here,
// into the browser's storage, and made permanent at once, so that a web run's analytics
// can be read back after the page is closed or reloaded (the page's
// Module.wobbleReadData("analytics-events.jsonl"), or ReadBack()).
//
// The storage is the data folder: in the browser it is the page's IndexedDB, mounted as
// a folder (DataFolder::BrowserStoragePath), and DataFolder::Persist() copies it there.
#include <filesystem>
#include <string>
#include <vector>

namespace Ovelto::HyperCasual {

class BrowserAnalyticsWrapper {
public:
    /// The file the lines go to, in the data folder (the same name as on the desktop).
    static constexpr const char* FileName = "analytics-events.jsonl";

    /// A sink over the current default data folder.
    BrowserAnalyticsWrapper();
    /// A sink over folder (tests).
    explicit BrowserAnalyticsWrapper(std::filesystem::path folder);

    // ---- hooks of a browser analytics service: nothing in this system ----
    void OnLevelStart(const std::string& levelName) { (void)levelName; }
    void OnLevelEnd(const std::string& levelName, bool success) { (void)levelName, (void)success; }
    void OnLevelLoop(const std::string& levelName) { (void)levelName; }
    void OnUpdateEngagament(double totalPlayTime) { (void)totalPlayTime; }

    /// Appends one line (a JSON object without line breaks) and makes it permanent.
    /// Throws std::runtime_error, naming the file, when it cannot be written.
    void Record(const std::string& line);
    /// Every line recorded so far in the folder, oldest first; none when there is no file.
    std::vector<std::string> ReadBack() const;

    const std::filesystem::path& FilePath() const { return _file; }

private:
    std::filesystem::path _file;
};

}  // namespace Ovelto::HyperCasual
