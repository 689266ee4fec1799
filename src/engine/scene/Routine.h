#pragma once
// Staged routines: C++20 coroutines owned by a component. A routine runs its first
// stage at once when started and then resumes once per frame, after the frame
// updates, whenever what it awaits holds:
//
//   engine::Routine CoBlink() {
//       co_await engine::NextFrame{};                 // the next frame
//       co_await engine::WaitForSeconds{3.0f};        // 3 s of game (scaled) time
//       co_await engine::WaitForSecondsRealtime{1.0f};// 1 s of unscaled time
//       co_await engine::WaitUntil{[&] { return ready; }};
//       co_await CoOther();                           // another routine, to its end
//   }
//
// A routine stops when its owner is destroyed or its object deactivated, or by
// StopRoutine. An exception thrown inside ends the routine and is logged.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

class Component;
class RoutineScheduler;

struct NextFrame {};
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

/// Shared between a running routine and whoever holds its handle.
struct RoutineState {
    bool done = false;     ///< finished, stopped or failed
    bool stopped = false;  ///< stopped from outside (or with its owner)
};

/// Handle to a started routine; IsDone() turns true when it has ended for any reason.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : _state(std::move(s)) {}
    bool IsValid() const { return _state != nullptr; }
    bool IsDone() const { return !_state || _state->done; }
    const std::shared_ptr<RoutineState>& State() const { return _state; }

private:
    std::shared_ptr<RoutineState> _state;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        std::function<bool()> ready;  ///< wait condition; empty: resume at the next pass
        RoutineScheduler* scheduler = nullptr;
        Ref<Component> owner;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Suspend {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(NextFrame);
        Suspend await_transform(WaitForSeconds w);
        Suspend await_transform(WaitForSecondsRealtime w);
        Suspend await_transform(WaitUntil w);
        Suspend await_transform(WaitWhile w);

        /// Awaiting another routine starts it under the same owner and waits for its end.
        struct AwaitChild {
            promise_type* parent;
            std::coroutine_handle<promise_type> child;  // owned until started
            std::shared_ptr<RoutineState> state;
            bool await_ready() const noexcept { return false; }
            bool await_suspend(std::coroutine_handle<>);
            void await_resume() const noexcept {}
        };
        AwaitChild await_transform(Routine&& child);
    };

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(o._h) { o._h = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = o._h;
            o._h = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_h) _h.destroy();
    }
    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() {
        Handle h = _h;
        _h = nullptr;
        return h;
    }
    bool IsValid() const { return static_cast<bool>(_h); }

private:
    Handle _h;
};

inline Routine::promise_type::AwaitChild Routine::promise_type::await_transform(Routine&& child) {
    return AwaitChild{this, child.Release(), nullptr};
}

/// Runs the routines of one scene. The frame loop calls Tick() once per frame.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Starts a routine owned by owner (may be null for an ownerless routine) and runs
    /// its first stage now.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* owner);
    /// Resumes every routine whose wait holds; drops finished and orphaned ones.
    void Tick();
    int Count() const { return static_cast<int>(_entries.size()); }

private:
    struct Entry {
        Routine::Handle handle;
        std::shared_ptr<RoutineState> state;
        Ref<Component> owner;
        bool hasOwner = false;
    };
    /// Resumes one entry; returns true when it has finished.
    bool Resume(Entry& e);
    bool OwnerGone(const Entry& e) const;
    void Finish(Entry& e);

    std::vector<Entry> _entries;
    int _ticking = 0;
};

}  // namespace engine
