#pragma once
// Staged routines: C++20 coroutines owned by a component. A routine runs its first
// stage at once when started; each later stage runs in the routine pass after Update
// of the first later frame on which what it awaits holds. So every wait lasts at least
// until the next frame (frames end at Scene::EndFrame; work done before the first frame
// belongs to it), and a routine runs at most one stage per frame. A routine awaiting
// another one goes on in the same pass in which that one ends.
//
//   engine::Routine CoBlink() {
//       co_await engine::NextFrame{};                 // the next frame
//       co_await engine::WaitForSeconds{3.0f};        // 3 s of game (scaled) time
//       co_await engine::WaitForSecondsRealtime{1.0f};// 1 s of unscaled time
//       engine::WaitUntil isReady{[&] { return ready; }};
//       co_await isReady;                             // until the condition holds
//       co_await CoOther();                           // another routine, to its end
//   }
//
// A routine stops when its owner is destroyed or its object deactivated, or by
// StopRoutine (which also stops the routine it is awaiting). An exception thrown inside
// it, or by its wait condition, ends the routine and is logged. Routines are plain
// functions or member functions: a lambda coroutine would outlive its captures.
// Name a wait that holds a lambda before awaiting it, as above: g++ 12 destroys a
// braced temporary with a capturing lambda inside a co_await expression too early, and
// the routine crashes when it resumes.
#include <coroutine>
#include <cstdint>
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
    std::shared_ptr<RoutineState> awaiting;  ///< the routine this one waits for, if any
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
        std::shared_ptr<RoutineState> state;
        uint64_t suspendedInFrame = 0;  ///< scheduler frame of the last suspension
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
    /// its first stage now. An empty routine gives an empty handle.
    RoutineHandle Start(Component* owner, Routine routine);
    /// Stops the routine and the routines it is awaiting; no effect on an ended or empty handle.
    void Stop(const RoutineHandle& handle);
    /// Stops every routine owned by owner.
    void StopAll(const Component* owner);
    /// The routine pass of a frame: resumes every routine whose wait holds; drops ended ones.
    void Tick();
    /// The end of a frame: waits begun in it may end from the next frame's pass on.
    void EndFrame() { ++_frame; }
    /// Routines held, including ended ones not yet dropped by a pass.
    int Count() const { return static_cast<int>(_entries.size()); }

private:
    struct Entry {
        Routine::Handle handle;
        std::shared_ptr<RoutineState> state;
        Ref<Component> owner;
        bool hasOwner = false;
    };
    /// Resumes one entry; returns true when it has ended (finished, failed or stopped).
    bool Resume(Entry& e);
    bool OwnerGone(const Entry& e) const;
    /// Goes on at once with the routines that were awaiting the one that just ended.
    void ResumeWaitersOf(const std::shared_ptr<RoutineState>& ended);

    std::vector<Entry> _entries;
    uint64_t _frame = 0;
    int _ticking = 0;
};

}  // namespace engine
