#pragma once
// Claims the whole screen for the UI event system, so that every press and release
// anywhere reaches this object, and tracks each pointer by its id. One aggregate
// pointer, the main pointer, follows whichever pointer went down last; the game
// driver reads it every physics step.
//
// Screen positions are pixels with the origin at the bottom-left corner; a
// normalised position divides both coordinates by the shorter screen side.
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Ref.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/EventData.h"

namespace engine {
class Camera;
}

namespace Ovelto {

class FullScreenInputHandler : public engine::BaseRaycaster,
                               public engine::IPointerDownHandler,
                               public engine::IPointerUpHandler {
public:
    ENGINE_COMPONENT(FullScreenInputHandler)

    using DateTime = std::chrono::system_clock::time_point;

    /// What readers see of a pointer.
    class IPointer {
    public:
        virtual ~IPointer() = default;
        /// Last known position, pixels.
        virtual engine::Vector2 ScreenPosition() const = 0;
        /// ScreenPosition normalised.
        virtual engine::Vector2 NormalizedScreenPosition() const = 0;
        /// Position at the last press (or where ResetDownPointer put it), pixels.
        virtual engine::Vector2 DownScreenPosition() const = 0;
        /// ScreenPosition - DownScreenPosition, pixels.
        virtual engine::Vector2 DownScreenPositionDelta() const = 0;
        /// DownScreenPosition normalised.
        virtual engine::Vector2 DownNormalizedScreenPosition() const = 0;
        /// Normalised ScreenPosition - normalised DownScreenPosition.
        virtual engine::Vector2 DownNormalizedScreenPositionDelta() const = 0;
        /// The pointer is pressed.
        virtual bool Down() const = 0;
        /// Pointer id of the event system.
        virtual int Id() const = 0;
        /// Local wall-clock time of the last press.
        virtual DateTime DownTime() const = 0;
        /// Restarts the drag deltas from the current position.
        virtual void ResetDownPointer() = 0;
    };

    class Pointer final : public IPointer {
    public:
        explicit Pointer(int id) : _id(id) {}

        engine::Vector2 ScreenPosition() const override { return _screenPosition; }
        engine::Vector2 NormalizedScreenPosition() const override { return NormalizePointer(_screenPosition); }
        engine::Vector2 DownScreenPosition() const override { return _downScreenPosition; }
        engine::Vector2 DownScreenPositionDelta() const override { return _screenPosition - _downScreenPosition; }
        engine::Vector2 DownNormalizedScreenPosition() const override { return NormalizePointer(_downScreenPosition); }
        engine::Vector2 DownNormalizedScreenPositionDelta() const override {
            return NormalizePointer(_screenPosition) - NormalizePointer(_downScreenPosition);
        }
        bool Down() const override { return _down; }
        int Id() const override { return _id; }
        DateTime DownTime() const override { return _downTime; }
        void ResetDownPointer() override { _downScreenPosition = _screenPosition; }

        void SetScreenPosition(engine::Vector2 p) { _screenPosition = p; }
        void SetDownScreenPosition(engine::Vector2 p) { _downScreenPosition = p; }
        void SetDown(bool down) { _down = down; }
        void SetDownTime(DateTime t) { _downTime = t; }
        void SetId(int id) { _id = id; }
        /// Frame counter of the last raycast or press that touched this pointer.
        int UpdateFrame() const { return _updateFrame; }

        /// A raycast saw the pointer at screenPosition in frame.
        void Update(engine::Vector2 screenPosition, int frame) {
            _screenPosition = screenPosition;
            _updateFrame = frame;
        }
        /// Pressed at screenPosition in frame: the drag restarts there.
        void OnDown(engine::Vector2 screenPosition, int frame);
        /// Released.
        void OnUp() { _down = false; }

    private:
        engine::Vector2 _screenPosition;
        engine::Vector2 _downScreenPosition;
        bool _down = false;
        DateTime _downTime{};
        int _id;
        int _updateFrame = 0;
    };

    /// Id of the main pointer; no real pointer uses it.
    static constexpr int MainPointerId = -2147483647 - 1;

    /// The camera reported to the event system; also places the reported hit. May be null.
    engine::Ref<engine::Camera> attachedCamera;
    /// World units in front of the camera at which the hit is reported.
    float distanceFromCamera = 0.0f;
    /// When set, ManualLateUpdate presses the main pointer at the screen centre.
    bool AutoTap = false;

    /// The main pointer; created on first use (id MainPointerId, everything else zero).
    IPointer& MainPointer();
    /// Some tracked pointer is pressed (the main pointer does not count).
    bool AnyDown() const;
    /// The tracked pointers in id order; the main pointer is not among them.
    std::vector<IPointer*> GetPointers();
    /// The tracked pointer with that id, or null.
    IPointer* GetPointer(int id);

    /// attachedCamera (what the event system sorts raycasters by).
    engine::Camera* eventCamera() const override;
    /// Called by the event system for every pointer it processes: claims every on-screen
    /// position with one hit on this object (off-screen positions get none) and moves the
    /// main pointer and the event's pointer there. Presses are not changed.
    void Raycast(engine::PointerEventData& eventData, std::vector<engine::RaycastResult>& resultAppendList) override;
    /// A pointer went down: it and the main pointer are pressed at the event's position.
    void OnPointerDown(engine::PointerEventData& eventData) override;
    /// A pointer went up: it and the main pointer are released.
    void OnPointerUp(engine::PointerEventData& eventData) override;
    /// Per-frame clean-up for an owner that calls it after all frame updates: forgets
    /// pointers that nothing touched this frame (each one releases the main pointer)
    /// and, with AutoTap, presses the main pointer at the screen centre.
    void ManualLateUpdate();

    /// screenPosition divided by the shorter side of the screen (engine::Input's size).
    static engine::Vector2 NormalizePointer(engine::Vector2 screenPosition);

private:
    Pointer& FindOrAdd(int pointerId);
    Pointer& EnsureMainPointer();

    std::map<int, Pointer> _pointers;
    std::unique_ptr<Pointer> _mainPointer;
    int _lastRaycastFrame = 0;
};

}  // namespace Ovelto
