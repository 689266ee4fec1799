#pragma once
// The hub's ear on the engine log: errors and exceptions only. The log may be written
// on any thread; an entry logged on the thread that started the listener is handed on
// at once, entries from other threads wait in an inbox until the next Drain (every
// frame), so that the hub is only ever touched on the main thread.
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace Ovelto::HyperCasual {

class ServiceLogListener {
public:
    using Handler = std::function<void(const engine::LogEntry&)>;

    ServiceLogListener() = default;
    ServiceLogListener(const ServiceLogListener&) = delete;
    ServiceLogListener& operator=(const ServiceLogListener&) = delete;
    ~ServiceLogListener() { Stop(); }

    /// Starts listening; the calling thread is the main thread. A second Start replaces the first.
    void Start(Handler handler);
    /// Hands on the entries logged on other threads since the last call (main thread).
    void Drain();
    /// Stops listening; entries still waiting are dropped.
    void Stop();

private:
    struct Inbox {
        std::thread::id mainThread;
        Handler handler;
        std::mutex mutex;
        std::vector<engine::LogEntry> entries;
    };
    std::shared_ptr<Inbox> _inbox;
    int _listener = 0;
};

}  // namespace Ovelto::HyperCasual
