/*
 * Turns log entries into timestamped lines in a size-capped file. The constructor tries to rotate
 * the old file and registers its listener last, when all members are ready for a call from another
 * thread. Each entry then reaches Write, which formats and appends it under the mutex; the first
 * failed append sets a flag that makes later calls return at once. The destructor removes the
 * listener before the members go.
 */
#include "engine/platform/LogFile.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/platform/RotatingLineFile.h"

namespace engine {

namespace {

std::string UtcNowText() {
    using namespace std::chrono;
    // Read once so both parts describe the same instant: 1500123 ms since the epoch gives second
    // 1500 and 123 ms.
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
    return buf;
}

}  // namespace

LogFile::LogFile(std::filesystem::path path, uintmax_t maxBytes)
    : _path(std::move(path)), _file(std::make_unique<RotatingLineFile>(_path, maxBytes)) {
    std::string error;
    if (!_file->Rotate(&error)) std::fprintf(stderr, "[warning] log file: %s\n", error.c_str());
    _listener = Log::AddListener([this](const LogEntry& e) { Write(e); });
}

LogFile::~LogFile() { Log::RemoveListener(_listener); }

std::string LogFile::Format(const LogEntry& e, const std::string& utcTime) {
    std::string line = utcTime + " [" + ToString(e.type) + "] " + e.message;
    if (!e.contextName.empty()) line += " (" + e.contextName + ")";
    if (!e.stackTrace.empty() && e.type == LogType::Exception) line += " [" + e.stackTrace + "]";
    return line;
}

void LogFile::Write(const LogEntry& e) {
    std::lock_guard lock(_mutex);
    if (_failed) return;
    std::string error;
    if (!_file->Append(Format(e, UtcNowText()), &error)) {
        // Said once, on stderr only: logging it would come back here.
        _failed = true;
        std::fprintf(stderr, "[warning] log file: %s; the run's log is not kept\n", error.c_str());
    }
}

}  // namespace engine
