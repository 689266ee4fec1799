#include "engine/core/Log.h"

#include <cstdio>
#include <typeinfo>

#include "engine/core/Object.h"

namespace engine {

namespace {

struct ListenerSlot {
    int id;
    Log::Listener fn;
};

struct LogState {
    std::vector<ListenerSlot> listeners;
    int nextId = 1;
    bool delivering = false;
    bool echoErrors = true;
    bool echoInfos = true;
    LogCapture* capture = nullptr;
};

LogState& State() {
    static LogState s;
    return s;
}

void Echo(const LogEntry& e) {
    const LogState& s = State();
    const bool isInfo = e.type == LogType::Info;
    if (isInfo ? !s.echoInfos : !s.echoErrors) return;
    if (e.contextName.empty())
        std::fprintf(stderr, "[%s] %s\n", ToString(e.type), e.message.c_str());
    else
        std::fprintf(stderr, "[%s] %s (%s)\n", ToString(e.type), e.message.c_str(), e.contextName.c_str());
}

}  // namespace

const char* ToString(LogType type) {
    switch (type) {
        case LogType::Info: return "info";
        case LogType::Warning: return "warning";
        case LogType::Error: return "error";
        case LogType::Exception: return "exception";
        case LogType::Assert: return "assert";
    }
    return "?";
}

void Log::Write(LogType type, const std::string& message, const Object* context, const std::string& stackTrace) {
    LogEntry e{type, message, stackTrace, context ? context->Name() : std::string()};
    LogState& s = State();
    if (s.capture) {
        s.capture->_entries.push_back(e);
    } else {
        Echo(e);
    }
    if (s.delivering) return;  // a listener that logs does not re-enter the listeners
    s.delivering = true;
    // Copy: listeners may add or remove listeners while being called.
    const std::vector<ListenerSlot> copy = s.listeners;
    for (const auto& l : copy) {
        try {
            l.fn(e);
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "[error] log listener threw: %s\n", ex.what());
        }
    }
    s.delivering = false;
}

void Log::Info(const std::string& message, const Object* context) { Write(LogType::Info, message, context); }
void Log::Warning(const std::string& message, const Object* context) { Write(LogType::Warning, message, context); }
void Log::Error(const std::string& message, const Object* context) { Write(LogType::Error, message, context); }
void Log::Exception(const std::exception& e, const Object* context) {
    Write(LogType::Exception, e.what(), context, typeid(e).name());
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    s.listeners.push_back({s.nextId, std::move(listener)});
    return s.nextId++;
}

void Log::RemoveListener(int id) {
    auto& v = State().listeners;
    std::erase_if(v, [id](const ListenerSlot& l) { return l.id == id; });
}

void Log::SetEcho(bool errors, bool infos) {
    State().echoErrors = errors;
    State().echoInfos = infos;
}

LogCapture::LogCapture() {
    _outer = State().capture;
    State().capture = this;
}

LogCapture::~LogCapture() { State().capture = _outer; }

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
