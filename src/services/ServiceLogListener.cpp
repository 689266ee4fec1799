/*
 * Filters the engine log down to errors and exceptions and gets them to one handler on one thread,
 * through an inbox that the log callback and this object share.
 */
#include "services/ServiceLogListener.h"

namespace Ovelto::HyperCasual {

void ServiceLogListener::Start(Handler handler) {
    Stop();
    _inbox = std::make_shared<Inbox>();
    _inbox->mainThread = std::this_thread::get_id();
    _inbox->handler = std::move(handler);
    // The callback owns a share of the inbox, so its mutex and handler outlive the reset in Stop
    // if another thread is still inside the callback.
    _listener = engine::Log::AddListener([inbox = _inbox](const engine::LogEntry& entry) {
        if (entry.type != engine::LogType::Error && entry.type != engine::LogType::Exception) return;
        if (std::this_thread::get_id() != inbox->mainThread) {
            std::lock_guard lock(inbox->mutex);
            inbox->entries.push_back(entry);
            return;
        }
        inbox->handler(entry);
    });
}

void ServiceLogListener::Drain() {
    if (!_inbox) return;
    std::vector<engine::LogEntry> entries;
    {
        std::lock_guard lock(_inbox->mutex);
        // Swapping keeps the lock short: handlers run unlocked, and later arrivals wait for the
        // next Drain.
        entries.swap(_inbox->entries);
    }
    for (const engine::LogEntry& e : entries) _inbox->handler(e);
}

void ServiceLogListener::Stop() {
    if (_listener) engine::Log::RemoveListener(_listener);
    _listener = 0;
    _inbox.reset();
}

}  // namespace Ovelto::HyperCasual
