#pragma once
// The input of one frame: touches, mouse, keys and the screen size. The window layer
// (or an input script) feeds events into it; the frame loop calls BeginFrame() once
// at the start of every frame, before feeding that frame's events. Game code reads
// it through the Input facade.
//
// The first finger also reads as mouse button 0: it is the finger that touched while
// no other finger was down, and until it lifts, mouse button 0 is held and the mouse
// position follows it. Fingers that touch while it is down never take over.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class TouchPhase {
    Began,       ///< touched in this frame
    Moved,       ///< moved in this frame
    Stationary,  ///< down, not moved in this frame
    Ended,       ///< lifted in this frame; gone next frame
    Canceled,    ///< taken away by the system in this frame; gone next frame
};

const char* ToString(TouchPhase phase);

struct Touch {
    int fingerId = 0;
    Vector2 position;       ///< pixels, origin bottom-left
    Vector2 deltaPosition;  ///< pixels moved in this frame
    TouchPhase phase = TouchPhase::Began;
};

class InputState {
public:
    static constexpr int MouseButtonCount = 5;

    /// Starts a frame: Began and Moved touches become Stationary, Ended and Canceled
    /// ones are removed, and every pressed/released-this-frame flag and the frame's
    /// event list are cleared.
    void BeginFrame();

    /// Applies one event (the Feed calls below are shorthands for it). Events that
    /// change nothing (a move to the same place, a second press of a held key, a
    /// position that is not finite) are dropped and not listed in FrameEvents().
    void Apply(const InputEvent& event);
    /// A finger touches at position (pixels); the same finger touching again starts over.
    void FeedTouchDown(int fingerId, Vector2 position);
    /// Ignored for a finger that is not down.
    void FeedTouchMove(int fingerId, Vector2 position);
    /// Ignored for a finger that is not down.
    void FeedTouchUp(int fingerId, Vector2 position);
    /// The system took the finger away (phase Canceled); ignored for a finger not down.
    void FeedTouchCancel(int fingerId);
    /// The mouse is at position (pixels, origin bottom-left).
    void FeedMouseMove(Vector2 position);
    /// button 0..MouseButtonCount-1; other buttons are ignored.
    void FeedMouseButton(int button, bool down);
    /// key goes down or up; a press of a held key (key repeat) is no new press.
    void FeedKey(KeyCode key, bool down);
    /// Sizes that are not positive are ignored.
    void FeedScreenSize(int width, int height);

    /// Touches of this frame (those ended in this frame included), in the order they
    /// touched.
    int TouchCount() const { return static_cast<int>(_touches.size()); }
    /// index 0..TouchCount()-1 (asserts otherwise and gives an empty touch).
    Touch GetTouch(int index) const;
    /// All touches of this frame, as GetTouch gives them.
    const std::vector<Touch>& Touches() const { return _touches; }

    /// Held: the mouse button is down (for 0, also while the first finger is down).
    bool GetMouseButton(int button) const;
    /// Pressed in this frame.
    bool GetMouseButtonDown(int button) const;
    /// Released in this frame.
    bool GetMouseButtonUp(int button) const;
    /// Pixels, origin bottom-left: where the mouse or the first finger last was.
    Vector2 MousePosition() const { return _mousePosition; }

    /// key is held.
    bool GetKey(KeyCode key) const;
    /// key was pressed in this frame.
    bool GetKeyDown(KeyCode key) const;
    /// key was released in this frame.
    bool GetKeyUp(KeyCode key) const;
    /// -1, 0 or 1: "Horizontal" from the left/right arrows and A/D, "Vertical" from
    /// the down/up arrows and S/W; opposite keys cancel. Other names assert and give 0.
    float GetAxisRaw(std::string_view axisName) const;

    /// Screen width in pixels; 1080 x 1920 (a portrait phone) until the window or a
    /// script sets the size.
    int ScreenWidth() const { return _screenWidth; }
    /// Screen height in pixels.
    int ScreenHeight() const { return _screenHeight; }

    /// The events that changed this state since BeginFrame, in order; a run of moves
    /// of one finger (or of the mouse) is kept as its last position. An input recorder
    /// writes them.
    const std::vector<InputEvent>& FrameEvents() const { return _frameEvents; }

    /// Events that give a fresh state this state's held part: the screen size, the
    /// fingers that are down (the first finger first, so that it reads as mouse button 0
    /// again), the mouse position, the held mouse buttons and the held keys. Touches that
    /// ended in this frame are not held. (A second finger that stayed down after the first
    /// one lifted would become the first finger of the fresh state: the one case the
    /// events cannot rebuild.)
    std::vector<InputEvent> HeldEvents() const;

private:
    struct Button {
        bool held = false;
        bool down = false;
        bool up = false;
    };

    Touch* FindTouch(int fingerId);
    bool PrimaryHeld() const { return _primaryFinger.has_value(); }
    bool Mouse0Held() const { return _mouse[0].held || PrimaryHeld(); }
    void Record(const InputEvent& event);
    void ReleasePrimaryIf(int fingerId);

    std::vector<Touch> _touches;
    std::vector<Vector2> _frameStart;  // position of each touch at the start of the frame
    std::optional<int> _primaryFinger;
    std::array<Button, MouseButtonCount> _mouse{};
    // Mouse button 0 as game code reads it: the device button or the first finger.
    Button _mouse0Combined{};
    Vector2 _mousePosition;
    std::array<Button, KeyCodeCount> _keys{};
    int _screenWidth = 1080;
    int _screenHeight = 1920;
    std::vector<InputEvent> _frameEvents;
};

}  // namespace engine
