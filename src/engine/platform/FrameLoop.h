#pragma once
// The per-frame order of the engine, in one place:
//   1. begin frame: clocks advance (capped at the maximum frame time)
//   2. input: poll window events or apply scripted input
//   3. UI event system delivers pointer events
//   4. fixed steps (0..n from accumulated scaled time): FixedUpdate in script order,
//      then the scene systems (physics reports contacts and triggers)
//   5. Update, routines, delayed calls
//   6. LateUpdate (cameras)
//   7. render
//   8. overlays (OnGUI inside the overlay frame)
//   9. end of frame: requested destruction
// Headless, the same loop runs with a fixed frame time instead of the wall clock.
#include <cstdint>
#include <functional>

namespace engine {

class Scene;

/// Optional stages the app plugs in; an empty one is skipped.
struct FrameStages {
    std::function<void()> input;        ///< poll window events / apply the input script
    std::function<void()> uiEvents;     ///< deliver pointer events to UI and raycasters
    std::function<void()> render;       ///< draw the scene
    std::function<void()> beginOverlay; ///< start the overlay frame (before OnGUI)
    std::function<void()> endOverlay;   ///< finish and draw the overlay frame
};

class FrameLoop {
public:
    explicit FrameLoop(FrameStages stages = {}) : _stages(std::move(stages)) {}

    /// Runs one frame of frameSeconds (wall time, or the fixed headless time) on the
    /// active scene. Returns the number of physics steps it ran.
    int Step(float frameSeconds);

    int64_t Frames() const { return _frames; }
    int64_t PhysicsSteps() const { return _physicsSteps; }
    FrameStages& Stages() { return _stages; }

private:
    FrameStages _stages;
    int64_t _frames = 0;
    int64_t _physicsSteps = 0;
};

}  // namespace engine
