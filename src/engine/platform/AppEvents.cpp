#include "engine/platform/AppEvents.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

template <typename Fn>
struct Slot {
    int id;
    Fn fn;
};

struct State {
    std::vector<Slot<AppEvents::PauseListener>> pause;
    std::vector<Slot<AppEvents::FocusListener>> focus;
    std::vector<Slot<AppEvents::LowMemoryListener>> lowMemory;
    int nextId = 1;
    bool paused = false;
    bool focused = true;
    bool quit = false;
};

State& S() {
    static State s;
    return s;
}

template <typename Fn>
void Remove(std::vector<Slot<Fn>>& list, int id) {
    list.erase(std::remove_if(list.begin(), list.end(), [id](const Slot<Fn>& s) { return s.id == id; }), list.end());
}

// Calls every listener of a snapshot of the list, so that listeners may subscribe or
// unsubscribe while being called; a listener unsubscribed meanwhile is skipped. One
// listener's exception is logged and does not keep the others from hearing the news.
template <typename Fn, typename... Args>
void Notify(std::vector<Slot<Fn>>& list, Args... args) {
    const std::vector<Slot<Fn>> snapshot = list;
    for (const auto& slot : snapshot) {
        const bool stillThere =
            std::any_of(list.begin(), list.end(), [&](const Slot<Fn>& s) { return s.id == slot.id; });
        if (!stillThere) continue;
        try {
            slot.fn(args...);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
}

}  // namespace

int AppEvents::SubscribePause(PauseListener listener) {
    const int id = S().nextId++;
    S().pause.push_back({id, std::move(listener)});
    return id;
}

int AppEvents::SubscribeFocus(FocusListener listener) {
    const int id = S().nextId++;
    S().focus.push_back({id, std::move(listener)});
    return id;
}

int AppEvents::SubscribeLowMemory(LowMemoryListener listener) {
    const int id = S().nextId++;
    S().lowMemory.push_back({id, std::move(listener)});
    return id;
}

void AppEvents::Unsubscribe(int id) {
    Remove(S().pause, id);
    Remove(S().focus, id);
    Remove(S().lowMemory, id);
}

void AppEvents::RaisePause(bool paused) {
    if (S().paused == paused) return;
    S().paused = paused;
    Notify(S().pause, paused);
}

void AppEvents::RaiseFocus(bool focused) {
    if (S().focused == focused) return;
    S().focused = focused;
    Notify(S().focus, focused);
}

void AppEvents::RaiseLowMemory() { Notify(S().lowMemory); }

void AppEvents::RequestQuit() { S().quit = true; }

bool AppEvents::QuitRequested() { return S().quit; }

bool AppEvents::IsPaused() { return S().paused; }
bool AppEvents::HasFocus() { return S().focused; }

void AppEvents::Reset() {
    // Ids stay unique across resets, so that a stale id cannot remove a new listener.
    const int nextId = S().nextId;
    S() = State{};
    S().nextId = nextId;
}

}  // namespace engine
