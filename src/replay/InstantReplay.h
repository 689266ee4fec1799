#pragma once
// The instant replay: after a crash, once the retry delay has run out, the last seconds
// before the death and a second after play again in slow motion from a side (or chase)
// camera, then the run ends and the level is retried. A drag sideways scrubs through the
// replay (the width of the screen is the whole of it), a tap skips to the retry.
//
// It plays the poses of the run's bodies that it keeps for every physics step (the same
// per-step track a run recording holds) on a puppet copy of the rider made at the run's
// start, so the replay is exactly what happened, not a new simulation. While it plays it
// holds the level's retry and stops game time (the time scale is 0): the dead body, the
// physics and the retry delay wait, nothing of the run changes, and the run ends the
// described retry delay of game time after the death as it always did. Its own clock is
// real time, so a replay of a recording, headless or in a window, plays it frame for frame
// as the player saw it.
#include <memory>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "replay/LevelBodies.h"
#include "replay/PosePuppet.h"
#include "replay/ReplaySettings.h"

namespace engine {
class Camera;
class MeshRenderer;
}  // namespace engine
class DeathMessage;
class Level;
class Main;

class InstantReplay : public engine::Behaviour {
public:
    ENGINE_COMPONENT(InstantReplay)

    enum class Phase {
        Riding,   ///< recording the run's poses
        Crashed,  ///< the rider died: the retry is held, the poses after the crash still come in
        Playing,  ///< the replay runs; game time stands still
        Done,     ///< played (or skipped, or nothing to play) for this run
    };

    std::shared_ptr<const ReplaySettings> settings;  ///< loaded ("ReplaySettings") when unset

    /// Whether someone watches (set by the program: a headless run has no one to show the
    /// replay to and goes straight to the retry, its runs' length unchanged). The ride is
    /// the same either way: the replay holds only the retry and game time, after the death,
    /// so a run replays bit for bit headless or in a window whether it played or not.
    void SetViewerPresent(bool present) { _viewer = present; }
    bool ViewerPresent() const { return _viewer; }

    Phase CurrentPhase() const { return _phase; }
    bool IsPlaying() const { return _phase == Phase::Playing; }
    /// The run's physics step shown now (fractional), and the replay's first and last step.
    double ShownStep() const { return _at; }
    double FirstStep() const { return _from; }
    double LastStep() const { return _to; }
    /// The step of the death.
    int64_t CrashStep() const { return _crashStep; }
    /// The replay's camera while it plays (null otherwise).
    engine::Camera* ReplayCamera() const { return _camera.Get(); }
    /// The puppet the replay plays on.
    const PosePuppet& Puppet() const { return _puppet; }
    /// The poses kept (the latest seconds of the run).
    const PoseTrack& Track() const { return _track; }

    int ExecutionOrder() const override { return 10001; }  // samples after the driver's step
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnGUI() override;
    void OnDisable() override;

private:
    void ResetForLevel(Level* level);
    void StartPlaying();
    void StopPlaying();
    void HandleInput();
    void PlaceCamera(bool atOnce);
    engine::Vector3 Focus(double step) const;
    /// How often something solid stands between the body and a camera on that side over
    /// the replay (the seconds around the crash weigh three times).
    int BlockedViews(const engine::Vector3& side) const;

    engine::Ref<Main> _main;
    engine::Ref<Level> _level;
    engine::Ref<DeathMessage> _deathMessage;  // stood aside while the replay plays
    LevelBodies _bodies;
    LevelBodies::StepWatch _watch;
    PoseTrack _track;
    PosePuppet _puppet;
    Phase _phase = Phase::Riding;
    bool _viewer = true;
    int64_t _steps = 0;
    int64_t _crashStep = 0;
    double _from = 0.0, _to = 0.0, _at = 0.0;
    float _heldAtEnd = 0.0f;        // real s shown at the end
    double _startedAt = 0.0;        // unscaled time it began
    int _focusBody = 0;             // the body the camera follows (the hips)
    engine::Vector3 _side;          // unit, horizontal: where the camera stands from the body
    engine::Vector3 _cameraVelocity;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::Camera> _switchedOff;  // the camera switched off for the replay, without a registry
    std::vector<engine::Ref<engine::MeshRenderer>> _hidden;  // the live body's renderers, hidden while playing
    // A press that began during the replay.
    bool _pressed = false, _scrubbing = false;
    engine::Vector2 _pressAt;
    double _pressStep = 0.0;
    double _pressTime = 0.0;
};
