#pragma once
// The ghost: the best clear of the level now running rides along, translucent, beside the
// live run. It is a puppet of the level's bodies posed from the best clear's pose track at
// the live run's own physics step, blended between steps as the live bodies are, so that
// the two start together and a ghost ridden with the same finger keeps to the live rider
// exactly; it follows the recorded path within the track's half millimetre. It appears at
// the run's first step, holds its last pose at the end of the track a moment, then goes.
// ReplaySettings::showGhost off, or no best clear of the level and rider, shows none.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "replay/LevelBodies.h"
#include "replay/PosePuppet.h"
#include "replay/ReplaySettings.h"

class Level;
class Main;
class RunRecording;

class GhostRider : public engine::Behaviour {
public:
    ENGINE_COMPONENT(GhostRider)

    /// Where best clears come from: (level name, rider variant) -> the recording, or null.
    using BestSource = std::function<std::shared_ptr<const RunRecording>(const std::string& level, int variant)>;

    std::shared_ptr<const ReplaySettings> settings;  ///< loaded ("ReplaySettings") when unset

    /// Set by the program (the runs folder's best clears); without one there is no ghost.
    void SetBestSource(BestSource source) { _source = std::move(source); }

    /// A ghost rides in this run.
    bool Showing() const { return _puppet.Built() && _puppet.Visible(); }
    /// The copy of the ghost's body i (in the track's order), or null.
    engine::Transform* Body(int i) const { return _puppet.Body(i); }
    int IndexOf(const std::string& name) const { return _puppet.IndexOf(name); }
    /// The fractional step of the best clear shown now (the live run's step, blended).
    double ShownStep() const { return _shown; }
    /// The track followed (null when none).
    const PoseTrack* Track() const;

    int ExecutionOrder() const override { return 10001; }  // counts the driver's steps
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Reset();

    BestSource _source;
    engine::Ref<Main> _main;
    engine::Ref<Level> _level;
    std::shared_ptr<const RunRecording> _best;  // kept while the run lasts, even if a new best replaces it
    PosePuppet _puppet;
    LevelBodies::StepWatch _watch;
    int64_t _steps = 0;   // physics steps of the live run
    double _shown = 0.0;
    bool _looked = false;  // the level's best clear was looked for
};
