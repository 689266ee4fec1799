#pragma once
// The engine log: debug, info, warning, error and exception entries with an optional
// context object. Listeners see every entry (the service hub keeps the last error);
// entries also go to stderr unless a LogCapture is silencing them. Debug entries (the
// lines a component may write every frame or every contact) are dropped altogether
// unless debug logging is switched on. Safe to call from any thread: entries are
// handled one at a time and listeners run on the logging thread.
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Object;

enum class LogType { Info, Warning, Error, Exception, Assert, Debug };

const char* ToString(LogType type);

struct LogEntry {
    LogType type = LogType::Info;
    std::string message;
    std::string stackTrace;   ///< where known (exceptions carry their type name)
    std::string contextName;  ///< name of the context object, empty when none
};

class Log {
public:
    using Listener = std::function<void(const LogEntry&)>;

    /// Logs a debug line (only while debug logging is on); context may be null.
    static void Debug(const std::string& message, const Object* context = nullptr);
    /// Logs an info line; context (may be null) names the object it is about.
    static void Info(const std::string& message, const Object* context = nullptr);
    /// Logs a warning; context may be null.
    static void Warning(const std::string& message, const Object* context = nullptr);
    /// Logs an error; context may be null.
    static void Error(const std::string& message, const Object* context = nullptr);
    /// Logs a caught exception: its what() as the message, its readable type name as the trace.
    static void Exception(const std::exception& e, const Object* context = nullptr);
    /// Logs an entry of any type; context may be null.
    static void Write(LogType type, const std::string& message, const Object* context = nullptr,
                      const std::string& stackTrace = {});

    /// Adds a listener; returns an id for RemoveListener (0 for an empty function, which is not
    /// added). Listeners may log: such entries reach stderr and captures but not the listeners,
    /// so a listener cannot loop. A listener that throws is reported and the others still run.
    static int AddListener(Listener listener);
    /// Removes a listener; from then on it is not called, even later in a delivery under way.
    /// Unknown ids are ignored.
    static void RemoveListener(int id);

    /// Echo to stderr (default on). Headless runs can turn info lines off.
    static void SetEcho(bool errors, bool infos);
    /// Debug entries are kept (true) or dropped before anyone sees them (false, the default).
    static void SetDebugEnabled(bool enabled);
    static bool DebugEnabled();
};

/// Collects the entries logged during its life and keeps them off stderr: tests wrap
/// failures they expect in one and then look at what was logged. Captures nest: every open
/// capture collects each entry. Read the entries on the thread that logs, or after it is done.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    /// True when some entry of the type contains the text.
    bool Contains(LogType type, const std::string& text) const;
    int Count(LogType type) const;
    void Clear() { _entries.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> _entries;
    LogCapture* _outer = nullptr;
};

}  // namespace engine
