#pragma once
// Application notifications: pause, focus and low memory. The window layer raises
// them (tests raise them directly); subsystems subscribe class-wide and unsubscribe
// by the id they got. Main thread only.
#include <functional>

namespace engine {

class AppEvents {
public:
    using PauseListener = std::function<void(bool paused)>;
    using FocusListener = std::function<void(bool focused)>;
    using LowMemoryListener = std::function<void()>;

    /// Listens for pause changes (see RaisePause). Each Subscribe returns an id (> 0,
    /// unique across the three lists) for Unsubscribe.
    static int SubscribePause(PauseListener listener);
    /// Listens for focus changes (see RaiseFocus).
    static int SubscribeFocus(FocusListener listener);
    /// Listens for low-memory warnings (see RaiseLowMemory).
    static int SubscribeLowMemory(LowMemoryListener listener);
    /// Removes the listener with that id from whichever list holds it; unknown ids are
    /// ignored. Safe to call from inside a listener.
    static void Unsubscribe(int id);

    /// The app went to the background (true) or came back (false). Listeners hear
    /// changes only: raising the current state again notifies nobody.
    static void RaisePause(bool paused);
    /// The window gained (true) or lost (false) the input focus; changes only.
    static void RaiseFocus(bool focused);
    /// The system is short of memory; every raise notifies.
    static void RaiseLowMemory();
    /// The game asks the app to end the run after the current frame (a quit button).
    static void RequestQuit();
    /// A quit was requested since the last Reset.
    static bool QuitRequested();

    /// The state of the last RaisePause; false at start.
    static bool IsPaused();
    /// The state of the last RaiseFocus; true at start.
    static bool HasFocus();

    /// Drops every listener and puts the state back to running with focus and no quit
    /// requested (tests, a new run).
    static void Reset();
};

}  // namespace engine
