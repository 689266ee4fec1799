/*
 * Keeps the touches, mouse, keys and screen size for the current frame and answers queries about
 * them. Input enters through Apply, which drops events that change nothing, updates held values
 * and one-frame edges, and records the rest. BeginFrame has to run before a frame's events are
 * fed: it clears the edges and the record and forgets finished touches, while held input carries
 * over. _touches and _frameStart are parallel by index and must grow, shrink and move together.
 * The first finger also drives mouse button 0 and the mouse position.
 */
#include "engine/input/InputState.h"

#include "engine/core/Assert.h"

namespace engine {

const char* ToString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

namespace {

// Exact: a replayed recording must see the very moves the live run saw.
bool Same(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }

bool IsOver(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

// The edges stay set until BeginFrame clears them. A press and a release within one frame
// therefore leave held false with both down and up true, so a quick press is not lost.
void Press(bool& held, bool& down, bool& up, bool nowHeld) {
    if (held == nowHeld) return;
    held = nowHeld;
    (nowHeld ? down : up) = true;
}

}  // namespace

// Compacts both arrays in place, which works because kept never runs ahead of i. Touches [ended,
// moved] become one stationary touch at index 0, so an index is good only within a frame; fingerId
// identifies a finger across frames.
void InputState::BeginFrame() {
    size_t kept = 0;
    for (size_t i = 0; i < _touches.size(); ++i) {
        if (IsOver(_touches[i].phase)) continue;
        Touch t = _touches[i];
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::Zero();
        _touches[kept] = t;
        _frameStart[kept] = t.position;
        ++kept;
    }
    _touches.resize(kept);
    _frameStart.resize(kept);
    for (Button& b : _mouse) b.down = b.up = false;
    _mouse0Combined.down = _mouse0Combined.up = false;
    for (Button& k : _keys) k.down = k.up = false;
    _frameEvents.clear();
}

// Returns null when no touch has the id. One that ended in this frame is still found, which is why
// moves and lifts also check the phase. The pointer is good until _touches next grows or shrinks.
Touch* InputState::FindTouch(int fingerId) {
    for (Touch& t : _touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void InputState::Record(const InputEvent& event) {
    // Only the last position of a run of moves matters to anyone reading the frame.
    if (!_frameEvents.empty()) {
        // Only the entry directly before is considered, which keeps the order among different
        // events. Moves of one finger to 1, 2 and 3 leave a single move to 3, but a move of
        // another finger in between starts a new run.
        InputEvent& last = _frameEvents.back();
        const bool sameMover = last.type == event.type && last.id == event.id &&
                               (event.type == InputEventType::TouchMove || event.type == InputEventType::MouseMove);
        if (sameMover) {
            last.position = event.position;
            return;
        }
    }
    _frameEvents.push_back(event);
}

// An empty optional equals no id, so this also does nothing when there is no primary finger. No
// finger still down is promoted; the role goes to the next TouchDown.
void InputState::ReleasePrimaryIf(int fingerId) {
    if (_primaryFinger == fingerId) _primaryFinger.reset();
}

void InputState::Apply(const InputEvent& e) {
    // Mouse button 0 as read by game code combines the device button and the first
    // finger; its edges come from the combined state before and after the event.
    const bool mouse0Before = Mouse0Held();
    bool changed = false;
    const bool hasPosition = e.type == InputEventType::TouchDown || e.type == InputEventType::TouchMove ||
                             e.type == InputEventType::TouchUp || e.type == InputEventType::MouseMove;
    if (hasPosition && !e.position.IsFinite()) return;  // a broken event must not poison positions

    switch (e.type) {
        case InputEventType::TouchDown: {
            Touch* t = FindTouch(e.id);
            if (!t) {
                _touches.push_back(Touch{e.id, e.position, Vector2::Zero(), TouchPhase::Began});
                _frameStart.push_back(e.position);
            } else {
                // A finger that touches again without having lifted (or that lifted
                // earlier in this frame) starts over.
                *t = Touch{e.id, e.position, Vector2::Zero(), TouchPhase::Began};
                _frameStart[static_cast<size_t>(t - _touches.data())] = e.position;
            }
            if (!_primaryFinger) _primaryFinger = e.id;
            if (_primaryFinger == e.id) _mousePosition = e.position;
            changed = true;
            break;
        }
        case InputEventType::TouchMove: {
            Touch* t = FindTouch(e.id);
            if (!t || IsOver(t->phase) || Same(t->position, e.position)) break;
            t->position = e.position;
            // Measured from the frame's start, not from the previous event: from x 10, moves to 15
            // and then 20 give a delta of 10.
            t->deltaPosition = e.position - _frameStart[static_cast<size_t>(t - _touches.data())];
            // A finger that began in this frame stays Began, so the game sees the touch start even
            // if it moves at once.
            if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
            if (_primaryFinger == e.id) _mousePosition = e.position;
            changed = true;
            break;
        }
        case InputEventType::TouchUp:
        case InputEventType::TouchCancel: {
            Touch* t = FindTouch(e.id);
            if (!t || IsOver(t->phase)) break;
            const bool up = e.type == InputEventType::TouchUp;
            if (up) {
                t->position = e.position;
                t->deltaPosition = e.position - _frameStart[static_cast<size_t>(t - _touches.data())];
                if (_primaryFinger == e.id) _mousePosition = e.position;
            }
            t->phase = up ? TouchPhase::Ended : TouchPhase::Canceled;
            // Comes after the mouse position update above, which needs the finger to be still
            // primary.
            ReleasePrimaryIf(e.id);
            changed = true;
            break;
        }
        case InputEventType::MouseMove:
            if (Same(_mousePosition, e.position)) break;
            _mousePosition = e.position;
            changed = true;
            break;
        case InputEventType::MouseDown:
        case InputEventType::MouseUp: {
            if (e.id < 0 || e.id >= MouseButtonCount) break;
            Button& b = _mouse[static_cast<size_t>(e.id)];
            const bool down = e.type == InputEventType::MouseDown;
            if (b.held == down) break;  // key-repeat style duplicates carry no news
            Press(b.held, b.down, b.up, down);
            changed = true;
            break;
        }
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: {
            if (e.key == KeyCode::None || e.key >= KeyCode::Count) break;
            Button& k = _keys[static_cast<size_t>(e.key)];
            const bool down = e.type == InputEventType::KeyDown;
            if (k.held == down) break;
            Press(k.held, k.down, k.up, down);
            changed = true;
            break;
        }
        case InputEventType::ScreenSize:
            if (e.width <= 0 || e.height <= 0 || (e.width == _screenWidth && e.height == _screenHeight)) break;
            _screenWidth = e.width;
            _screenHeight = e.height;
            changed = true;
            break;
    }
    if (!changed) return;

    // Compared as a whole, so button 0 has an edge only when the combination flips. If the device
    // button is held when the first finger touches, there is no second down, and letting go of one
    // while the other stays gives no up.
    const bool mouse0After = Mouse0Held();
    if (mouse0After && !mouse0Before) _mouse0Combined.down = true;
    if (!mouse0After && mouse0Before) _mouse0Combined.up = true;

    InputEvent recorded = e;
    // Store only the fields that mean something for the type, so recordings compare.
    switch (e.type) {
        // The id is zeroed because Record merges moves only when their ids match; falling through
        // keeps the position and clears the rest.
        case InputEventType::MouseMove: recorded.id = 0; [[fallthrough]];
        case InputEventType::TouchDown:
        case InputEventType::TouchMove:
        case InputEventType::TouchUp:
            recorded.key = KeyCode::None;
            recorded.width = recorded.height = 0;
            break;
        case InputEventType::TouchCancel:
        case InputEventType::MouseDown:
        case InputEventType::MouseUp:
            recorded = InputEvent{e.type, e.id, {}, KeyCode::None, 0, 0};
            break;
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            recorded = InputEvent{e.type, 0, {}, e.key, 0, 0};
            break;
        case InputEventType::ScreenSize:
            recorded = InputEvent{e.type, 0, {}, KeyCode::None, e.width, e.height};
            break;
    }
    Record(recorded);
}

// The Feed methods only build an event and pass it to Apply, so direct calls and script events
// obey the same rules. Fields left out take the defaults of InputEvent.
void InputState::FeedTouchDown(int fingerId, Vector2 position) {
    Apply({InputEventType::TouchDown, fingerId, position});
}
void InputState::FeedTouchMove(int fingerId, Vector2 position) {
    Apply({InputEventType::TouchMove, fingerId, position});
}
void InputState::FeedTouchUp(int fingerId, Vector2 position) { Apply({InputEventType::TouchUp, fingerId, position}); }
void InputState::FeedTouchCancel(int fingerId) { Apply({InputEventType::TouchCancel, fingerId, {}}); }
void InputState::FeedMouseMove(Vector2 position) { Apply({InputEventType::MouseMove, 0, position}); }
void InputState::FeedMouseButton(int button, bool down) {
    Apply({down ? InputEventType::MouseDown : InputEventType::MouseUp, button, {}});
}
void InputState::FeedKey(KeyCode key, bool down) {
    Apply({down ? InputEventType::KeyDown : InputEventType::KeyUp, 0, {}, key});
}
void InputState::FeedScreenSize(int width, int height) {
    Apply({InputEventType::ScreenSize, 0, {}, KeyCode::None, width, height});
}

std::vector<InputEvent> InputState::HeldEvents() const {
    std::vector<InputEvent> out;
    out.push_back({InputEventType::ScreenSize, 0, {}, KeyCode::None, _screenWidth, _screenHeight});
    auto addTouch = [&](const Touch& t) { out.push_back({InputEventType::TouchDown, t.fingerId, t.position}); };
    // The primary finger goes first because Apply gives that role to the first TouchDown when it
    // is free.
    for (const Touch& t : _touches)
        if (!IsOver(t.phase) && _primaryFinger == t.fingerId) addTouch(t);
    for (const Touch& t : _touches)
        if (!IsOver(t.phase) && _primaryFinger != t.fingerId) addTouch(t);
    // Follows the touches, since applying the primary finger's down sets the mouse position and
    // would overwrite an earlier move.
    out.push_back({InputEventType::MouseMove, 0, _mousePosition});
    for (int b = 0; b < MouseButtonCount; ++b)
        if (_mouse[static_cast<size_t>(b)].held) out.push_back({InputEventType::MouseDown, b, {}});
    for (size_t k = 0; k < _keys.size(); ++k)
        if (_keys[k].held) out.push_back({InputEventType::KeyDown, 0, {}, static_cast<KeyCode>(k)});
    return out;
}

Touch InputState::GetTouch(int index) const {
    ENGINE_ASSERT(index >= 0 && index < TouchCount(), "touch index " + std::to_string(index) + " out of range");
    // Repeats the asserted condition so that, wherever execution goes on past the assertion, a bad
    // index yields a default touch and no read outside the array.
    if (index < 0 || index >= TouchCount()) return Touch{};
    return _touches[static_cast<size_t>(index)];
}

bool InputState::GetMouseButton(int button) const {
    ENGINE_ASSERT(button >= 0 && button < MouseButtonCount, "invalid mouse button " + std::to_string(button));
    if (button < 0 || button >= MouseButtonCount) return false;
    return button == 0 ? Mouse0Held() : _mouse[static_cast<size_t>(button)].held;
}

bool InputState::GetMouseButtonDown(int button) const {
    ENGINE_ASSERT(button >= 0 && button < MouseButtonCount, "invalid mouse button " + std::to_string(button));
    if (button < 0 || button >= MouseButtonCount) return false;
    // _mouse[0] has edges of its own, but they follow the device button alone and would show a
    // press while a finger already holds button 0.
    return button == 0 ? _mouse0Combined.down : _mouse[static_cast<size_t>(button)].down;
}

bool InputState::GetMouseButtonUp(int button) const {
    ENGINE_ASSERT(button >= 0 && button < MouseButtonCount, "invalid mouse button " + std::to_string(button));
    if (button < 0 || button >= MouseButtonCount) return false;
    return button == 0 ? _mouse0Combined.up : _mouse[static_cast<size_t>(button)].up;
}

bool InputState::GetKey(KeyCode key) const {
    // The range tests come first, so a key outside the table reads as not held and is never used
    // as an index.
    return key > KeyCode::None && key < KeyCode::Count && _keys[static_cast<size_t>(key)].held;
}
bool InputState::GetKeyDown(KeyCode key) const {
    return key > KeyCode::None && key < KeyCode::Count && _keys[static_cast<size_t>(key)].down;
}
bool InputState::GetKeyUp(KeyCode key) const {
    return key > KeyCode::None && key < KeyCode::Count && _keys[static_cast<size_t>(key)].up;
}

float InputState::GetAxisRaw(std::string_view axisName) const {
    auto axis = [this](KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
        const float pos = (GetKey(pos1) || GetKey(pos2)) ? 1.0f : 0.0f;
        const float neg = (GetKey(neg1) || GetKey(neg2)) ? 1.0f : 0.0f;
        // Opposite keys cancel out: A with D gives 0, while A with LeftArrow is still -1.
        return pos - neg;
    };
    if (axisName == "Horizontal") return axis(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
    if (axisName == "Vertical") return axis(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
    ENGINE_ASSERT(false, "unknown input axis \"" + std::string(axisName) + "\"");
    return 0.0f;
}

}  // namespace engine
