#include "engine/core/Log.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <typeinfo>

#include "engine/core/Object.h"

namespace engine {

namespace {

struct ListenerSlot {
    int id;
    Log::Listener fn;
};

struct LogState {
    // Recursive: a listener may log from inside a delivery on the same thread.
    std::recursive_mutex mutex;
    std::vector<ListenerSlot> listeners;
    int nextId = 1;
    bool echoErrors = true;
    bool echoInfos = true;
    bool debugEnabled = false;
    LogCapture* capture = nullptr;  // innermost; each links to the one it nests in
};

LogState& State() {
    static LogState s;
    return s;
}

// Per thread, so that an entry logged by a listener skips the listeners while entries
// from other threads are still delivered.
thread_local bool delivering = false;

void Echo(const LogEntry& e) {
    const LogState& s = State();
    const bool isInfo = e.type == LogType::Info || e.type == LogType::Debug;
    if (isInfo ? !s.echoInfos : !s.echoErrors) return;
    if (e.contextName.empty())
        std::fprintf(stderr, "[%s] %s\n", ToString(e.type), e.message.c_str());
    else
        std::fprintf(stderr, "[%s] %s (%s)\n", ToString(e.type), e.message.c_str(), e.contextName.c_str());
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return name;
}

}  // namespace

const char* ToString(LogType type) {
    switch (type) {
        case LogType::Info: return "info";
        case LogType::Warning: return "warning";
        case LogType::Error: return "error";
        case LogType::Exception: return "exception";
        case LogType::Assert: return "assert";
        case LogType::Debug: return "debug";
    }
    return "?";
}

void Log::Write(LogType type, const std::string& message, const Object* context, const std::string& stackTrace) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (type == LogType::Debug && !s.debugEnabled) return;
    LogEntry e{type, message, stackTrace, context ? context->Name() : std::string()};
    if (s.capture) {
        // Every open capture sees the entry: a capture collects all that is logged in its life,
        // including what an inner capture also collects.
        for (LogCapture* c = s.capture; c; c = c->_outer) c->_entries.push_back(e);
    } else {
        Echo(e);
    }
    if (delivering) return;  // a listener that logs does not re-enter the listeners
    delivering = true;
    struct Reset {
        ~Reset() { delivering = false; }
    } reset;
    // Ids first: listeners may add or remove listeners while being called. One removed during
    // this delivery is not called any more (its owner may be gone); one added waits for the next.
    std::vector<int> ids;
    ids.reserve(s.listeners.size());
    for (const auto& l : s.listeners) ids.push_back(l.id);
    for (int id : ids) {
        auto it = std::find_if(s.listeners.begin(), s.listeners.end(), [id](const ListenerSlot& l) { return l.id == id; });
        if (it == s.listeners.end()) continue;
        const Listener fn = it->fn;  // a copy: the call may change the list under it
        try {
            fn(e);
        } catch (const std::exception& ex) {
            // Logged as an entry of its own: captures see it, the listeners do not (delivering).
            Write(LogType::Error, std::string("log listener threw: ") + ex.what());
        } catch (...) {
            Write(LogType::Error, "log listener threw a non-standard exception");
        }
    }
}

void Log::Debug(const std::string& message, const Object* context) {
    // Cheap when off: the caller's text is already made, but no entry is.
    Write(LogType::Debug, message, context);
}
void Log::Info(const std::string& message, const Object* context) { Write(LogType::Info, message, context); }
void Log::Warning(const std::string& message, const Object* context) { Write(LogType::Warning, message, context); }
void Log::Error(const std::string& message, const Object* context) { Write(LogType::Error, message, context); }
void Log::Exception(const std::exception& e, const Object* context) {
    Write(LogType::Exception, e.what(), context, TypeName(typeid(e)));
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (!listener) return 0;
    s.listeners.push_back({s.nextId, std::move(listener)});
    return s.nextId++;
}

void Log::RemoveListener(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](const ListenerSlot& l) { return l.id == id; });
}

void Log::SetEcho(bool errors, bool infos) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echoErrors = errors;
    s.echoInfos = infos;
}

void Log::SetDebugEnabled(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.debugEnabled = enabled;
}

bool Log::DebugEnabled() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.debugEnabled;
}

LogCapture::LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    _outer = s.capture;
    s.capture = this;
}

LogCapture::~LogCapture() {
    // Unlink wherever this capture sits, so that captures ended out of order leave no
    // dangling link behind.
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (LogCapture** link = &s.capture; *link; link = &(*link)->_outer) {
        if (*link == this) {
            *link = _outer;
            break;
        }
    }
}

bool LogCapture::Contains(LogType type, const std::string& text) const {
    for (const auto& e : _entries)
        if (e.type == type && e.message.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogType type) const {
    int n = 0;
    for (const auto& e : _entries) n += e.type == type ? 1 : 0;
    return n;
}

}  // namespace engine
