#include "engine/scene/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

using P = Routine::promise_type;

namespace {

void LogFailure(std::exception_ptr error, const Component* owner) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& ex) {
        Log::Exception(ex, owner);
    } catch (...) {
        Log::Error("routine failed with a non-standard exception", owner);
    }
}

}  // namespace

// Every wait lasts at least until the next frame (the scheduler checks the frame of the
// suspension), so NextFrame needs no condition of its own.
P::Suspend P::await_transform(NextFrame) {
    ready = nullptr;
    return {};
}

P::Suspend P::await_transform(WaitForSeconds w) {
    const float end = Time::TimeSinceStart() + w.seconds;
    ready = [end] { return Time::TimeSinceStart() >= end; };
    return {};
}

P::Suspend P::await_transform(WaitForSecondsRealtime w) {
    const float end = Time::UnscaledTime() + w.seconds;
    ready = [end] { return Time::UnscaledTime() >= end; };
    return {};
}

P::Suspend P::await_transform(WaitUntil w) {
    ready = std::move(w.condition);
    return {};
}

P::Suspend P::await_transform(WaitWhile w) {
    if (!w.condition) {
        ready = nullptr;  // nothing to wait for beyond the next frame, as for an empty WaitUntil
        return {};
    }
    ready = [c = std::move(w.condition)] { return !c(); };
    return {};
}

bool P::AwaitChild::await_suspend(std::coroutine_handle<>) {
    // The child runs its first stage now; if that already ends it, the parent goes on
    // without a suspension, as if the call had been an ordinary function.
    RoutineHandle h = parent->scheduler->Start(parent->owner.Get(), Routine(child));
    child = nullptr;
    state = h.State();
    if (!state || state->done) {
        parent->ready = nullptr;
        return false;
    }
    if (parent->state) parent->state->awaiting = state;
    auto s = state;
    parent->ready = [s] { return s->done; };
    return true;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : _entries)
        if (e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.IsValid()) return {};
    Entry e;
    e.handle = routine.Release();
    e.state = std::make_shared<RoutineState>();
    e.owner = owner;
    e.hasOwner = owner != nullptr;
    auto& p = e.handle.promise();
    p.scheduler = this;
    p.owner = owner;
    p.state = e.state;
    RoutineHandle handle(e.state);
    // Run the first stage at once. Push first, so that a routine that stops all of its
    // owner's routines from inside its first stage finds itself in the list. Run it from
    // a copy: the stage may start children and so grow the list.
    _entries.push_back(e);
    if (Resume(e)) e.state->done = true;
    return handle;
}

bool RoutineScheduler::OwnerGone(const Entry& e) const {
    if (!e.hasOwner) return false;
    Component* c = e.owner.Get();
    return c == nullptr || c->gameObject() == nullptr || !c->gameObject()->ActiveInHierarchy();
}

bool RoutineScheduler::Resume(Entry& e) {
    if (e.state->done || e.state->stopped || OwnerGone(e)) {
        e.state->stopped = e.state->stopped || !e.state->done;
        return true;
    }
    auto& p = e.handle.promise();
    p.ready = nullptr;
    e.state->awaiting.reset();
    e.handle.resume();
    p.suspendedInFrame = _frame;
    if (p.error) {
        LogFailure(p.error, e.owner.Get());
        p.error = nullptr;
        return true;
    }
    return e.handle.done() || e.state->done;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    // Down the chain of awaited routines: they were started on this one's behalf and
    // nobody else holds their handles.
    for (RoutineState* s = handle.State().get(); s && !s->done; s = s->awaiting.get()) {
        s->stopped = true;
        s->done = true;
    }
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (auto& e : _entries)
        if (e.hasOwner && e.owner.Get() == owner && !e.state->done) {
            e.state->stopped = true;
            e.state->done = true;
        }
}

void RoutineScheduler::ResumeWaitersOf(const std::shared_ptr<RoutineState>& ended) {
    // A routine awaits at most one other and is awaited by at most one: a short scan.
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].state->done || _entries[i].state->awaiting != ended) continue;
        Entry copy = _entries[i];  // the list may grow while it runs
        if (Resume(copy)) {
            copy.state->done = true;
            ResumeWaitersOf(copy.state);
        }
        return;
    }
}

void RoutineScheduler::Tick() {
    ++_ticking;
    // Entries started during this pass (children) already ran their first stage.
    const size_t n = _entries.size();
    for (size_t i = 0; i < n && i < _entries.size(); ++i) {
        if (_entries[i].state->done) continue;
        if (OwnerGone(_entries[i])) {
            _entries[i].state->stopped = true;
            _entries[i].state->done = true;
            continue;
        }
        auto& p = _entries[i].handle.promise();
        if (p.suspendedInFrame >= _frame) continue;  // suspended during this frame
        if (p.ready) {
            bool go = false;
            try {
                go = p.ready();
            } catch (...) {
                LogFailure(std::current_exception(), _entries[i].owner.Get());
                auto ended = _entries[i].state;
                ended->done = true;
                ResumeWaitersOf(ended);
                continue;
            }
            if (!go) continue;
        }
        Entry copy = _entries[i];  // the list may grow while it runs
        if (Resume(copy)) {
            copy.state->done = true;
            ResumeWaitersOf(copy.state);
        }
    }
    --_ticking;
    // Drop ended routines; their frames are destroyed here, never while running.
    // The survivors keep their order: it is the order they resume in.
    if (_ticking == 0) {
        size_t kept = 0;
        for (size_t i = 0; i < _entries.size(); ++i) {
            if (_entries[i].state->done) {
                _entries[i].handle.destroy();
            } else {
                if (kept != i) _entries[kept] = std::move(_entries[i]);
                ++kept;
            }
        }
        _entries.resize(kept);
    }
}

}  // namespace engine
