#include "engine/scene/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

using P = Routine::promise_type;

P::Suspend P::await_transform(NextFrame) {
    const int frame = Time::FrameCount();
    ready = [frame] { return Time::FrameCount() > frame; };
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
    auto c = std::move(w.condition);
    ready = [c] { return !c(); };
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
    RoutineHandle handle(e.state);
    // Run the first stage at once. Push first, so that a routine that stops all of its
    // owner's routines from inside its first stage finds itself in the list.
    _entries.push_back(std::move(e));
    const size_t index = _entries.size() - 1;
    Entry copy = _entries[index];
    if (Resume(copy)) Finish(_entries[index]);
    // Resume may have started children, so the index may have moved: find by state.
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
    e.handle.resume();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            Log::Exception(ex, e.owner.Get());
        } catch (...) {
            Log::Error("routine failed with a non-standard exception", e.owner.Get());
        }
        p.error = nullptr;
        return true;
    }
    return e.handle.done();
}

void RoutineScheduler::Finish(Entry& e) { e.state->done = true; }

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (handle.State() && !handle.State()->done) {
        handle.State()->stopped = true;
        handle.State()->done = true;
    }
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (auto& e : _entries)
        if (e.hasOwner && e.owner.Get() == owner && !e.state->done) {
            e.state->stopped = true;
            e.state->done = true;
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
        if (p.ready && !p.ready()) continue;
        Entry copy = _entries[i];  // the vector may grow while it runs
        if (Resume(copy)) copy.state->done = true;
    }
    --_ticking;
    // Drop ended routines; their frames are destroyed here, never while running.
    if (_ticking == 0) {
        std::vector<Entry> keep;
        keep.reserve(_entries.size());
        for (auto& e : _entries) {
            if (e.state->done) {
                e.handle.destroy();
            } else {
                keep.push_back(std::move(e));
            }
        }
        _entries.swap(keep);
    }
}

}  // namespace engine
