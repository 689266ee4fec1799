#include "replay/GhostRider.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/platform/RunReport.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/Main.h"
#include "level/Level.h"
#include "replay/RunRecording.h"

namespace {
// Real seconds the ghost stays at the end of its ride before it goes.
constexpr float kLingerSeconds = 1.0f;
}  // namespace

ENGINE_REGISTER_COMPONENT(GhostRider) { t.Field("settings", &GhostRider::settings); }

const PoseTrack* GhostRider::Track() const { return _best && _best->track ? &*_best->track : nullptr; }

void GhostRider::Reset() {
    _puppet.Destroy();
    _best.reset();
    _steps = 0;
    _shown = 0.0;
    _looked = false;
}

void GhostRider::OnDisable() { Reset(); }

void GhostRider::FixedUpdate() {
    if (!_watch.Stepped(scene())) return;
    if (_level && !_level->End) ++_steps;
}

void GhostRider::Update() {
    if (!settings) {
        settings = ReplaySettings::LoadPackaged(this);
        if (!settings) {
            SetEnabled(false);
            return;
        }
    }
    if (!_main && scene()) _main = scene()->FindObjectOfType<Main>(true);
    Main* main = _main.Get();
    Level* now = main ? main->CurrentLevel() : nullptr;
    if (now != _level.Get()) {
        Reset();
        _level = now;
    }
    if (!now || !settings->showGhost || !_source) return;
    if (!_looked) {
        // The level loaded in the driver's update, before this one: its best clear now.
        _looked = true;
        _best = _source(main->CurrentLevelName(), main->CurrentPlayerVariantIndex());
        if (_best && (!_best->track || !_best->track->Complete() || _best->track->Empty())) _best.reset();
    }
    if (_best && !_puppet.Built() && _steps > 0) {
        auto material = std::make_shared<engine::Material>();
        material->name = "Ghost";
        material->color = settings->ghostColor;
        material->transparent = true;
        _puppet.Build(*transform(), "Ghost", *now->transform(), _best->track->Bodies(), material);
        engine::RunReport::Add("ghost", {{"level", main->CurrentLevelName()}, {"bestSeconds", _best->end.seconds}});
    }
}

void GhostRider::LateUpdate() {
    const PoseTrack* track = Track();
    if (!track || !_puppet.Built()) return;
    // The live bodies show the pose between their last two steps; so does the ghost.
    const float alpha = engine::Mathf::Clamp01(static_cast<float>(
        (engine::Time::TimeSinceStart() - engine::Time::FixedTime()) / engine::Time::FixedDeltaTime()));
    _shown = static_cast<double>(std::max<int64_t>(_steps, 1) - 1) + alpha;
    const double linger = kLingerSeconds / engine::Time::FixedDeltaTime();
    // Gone at the end of its ride, and while the live run's crash plays again.
    const Level* level = _level.Get();
    _puppet.SetVisible(_shown <= static_cast<double>(track->LastStep()) + linger && !(level && level->RetryDue()));
    _puppet.PoseFrom(*track, _shown);
}
