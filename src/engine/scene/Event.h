#pragma once
// A class-wide event: subscribers are called in subscription order. Subscribing or
// unsubscribing while the event is being raised is safe (takes effect next raise;
// a removed subscriber is not called).
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    /// Adds a handler; returns a token for Remove.
    int Add(Handler h) {
        _slots.push_back(std::make_shared<Slot>(Slot{_nextId, std::move(h), true}));
        return _nextId++;
    }
    void Remove(int token) {
        for (auto& s : _slots)
            if (s->id == token) s->alive = false;
        std::erase_if(_slots, [](const std::shared_ptr<Slot>& s) { return !s->alive; });
    }
    void Clear() {
        for (auto& s : _slots) s->alive = false;
        _slots.clear();
    }
    bool HasSubscribers() const { return !_slots.empty(); }
    void Invoke(Args... args) const {
        const auto copy = _slots;  // handlers may change the list
        for (const auto& s : copy)
            if (s->alive) s->fn(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Slot {
        int id;
        Handler fn;
        bool alive;
    };
    std::vector<std::shared_ptr<Slot>> _slots;
    int _nextId = 1;
};

/// Removes its subscription when it goes out of scope (members of components).
template <class... Args>
class EventSubscription {
public:
    EventSubscription() = default;
    EventSubscription(Event<Args...>& e, typename Event<Args...>::Handler h) : _event(&e), _token(e.Add(std::move(h))) {}
    ~EventSubscription() { Reset(); }
    EventSubscription(EventSubscription&& o) noexcept : _event(o._event), _token(o._token) { o._event = nullptr; }
    EventSubscription& operator=(EventSubscription&& o) noexcept {
        if (this != &o) {
            Reset();
            _event = o._event;
            _token = o._token;
            o._event = nullptr;
        }
        return *this;
    }
    void Reset() {
        if (_event) _event->Remove(_token);
        _event = nullptr;
    }

private:
    Event<Args...>* _event = nullptr;
    int _token = 0;
};

}  // namespace engine
