#pragma once
// The run's log kept as a file: every entry the log delivers to its listeners (debug
// entries only while debug logging is on) is appended as one line with its UTC time,
// "2024-05-01T12:00:00.123Z [warning] message (context)". Opening moves the previous
// run's file to its rotated name ("wobble.log" -> "wobble.1.log"), so the last two runs
// are kept; a run that writes more than the cap rotates again, keeping the newest lines.
//
//   engine::LogFile log(dataFolder / engine::LogFile::FileName);   // until destroyed
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

class RotatingLineFile;
struct LogEntry;

class LogFile {
public:
    /// File name of the run's log inside the data folder.
    static constexpr const char* FileName = "wobble.log";
    /// Cap of one log file (bytes).
    static constexpr uintmax_t DefaultMaxBytes = 8u << 20;

    /// Rotates the previous file away and listens to the log from now on. A file that
    /// cannot be written is reported once on stderr and the run goes on without it.
    explicit LogFile(std::filesystem::path path, uintmax_t maxBytes = DefaultMaxBytes);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    /// The text of one entry as written (without the line feed); time is "...Z".
    static std::string Format(const LogEntry& entry, const std::string& utcTime);

private:
    void Write(const LogEntry& entry);

    std::filesystem::path _path;
    std::unique_ptr<RotatingLineFile> _file;
    std::mutex _mutex;  // entries may come from any thread
    int _listener = 0;
    bool _failed = false;
};

}  // namespace engine
