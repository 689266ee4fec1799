#include "replay/InstantReplay.h"

#include <algorithm>
#include <cmath>

#include "common/CameraManager.h"
#include "common/GameTimeScale.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/RunReport.h"
#include "engine/render/Camera.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"
#include "game/DeathMessage.h"
#include "game/Main.h"
#include "level/Level.h"
#include "ragdoll/Ragdoll.h"
#include "rider/CrashCameraSettings.h"

using engine::Vector3;

namespace {
constexpr double kStepsPerSecond = 50.0;    // of game time, at the fixed 0.02 s step
constexpr float kCameraSmoothSeconds = 0.3f;  // real s
}  // namespace

ENGINE_REGISTER_COMPONENT(InstantReplay) { t.Field("settings", &InstantReplay::settings); }

// ---- recording the run ------------------------------------------------------------

void InstantReplay::ResetForLevel(Level* level) {
    if (_phase == Phase::Playing) StopPlaying();
    if (Level* old = _level.Get()) old->SetRetryHeld(false);
    _level = level;
    _bodies.Clear();
    _track = PoseTrack();
    _puppet.Destroy();
    _phase = Phase::Riding;
    _steps = 0;
    _crashStep = 0;
}

void InstantReplay::FixedUpdate() {
    if (!_watch.Stepped(scene())) return;
    Level* level = _level.Get();
    if (!level || _phase == Phase::Done || _phase == Phase::Playing || !settings || !settings->instantReplay) return;
    // After the crash, only the seconds the replay shows are kept.
    const double after = std::max(0.0f, settings->replayAfterCrashSeconds) * kStepsPerSecond;
    if (_phase == Phase::Crashed && static_cast<double>(_steps - _crashStep) >= after) return;
    ++_steps;
    if (!_bodies.Captured()) {
        _bodies.Capture(*level);
        _track = PoseTrack(_bodies.Paths());
        // The rider as it looks now, before a crash paints it: hidden until it plays.
        _puppet.Build(*transform(), "InstantReplay", *level->transform(), _bodies.Paths());
        _puppet.SetVisible(false);
        _focusBody = std::max(0, _puppet.IndexOf("Hips"));
    }
    std::vector<PoseTrack::Pose> last;
    if (!_track.Empty())
        for (int i = 0; i < _track.BodyCount(); ++i) last.push_back(_track.At(_track.LastStep(), i));
    _track.Append(_bodies.Poses(&last));
    const double keep = (settings->replayBeforeCrashSeconds + settings->replayAfterCrashSeconds) * kStepsPerSecond + 2.0;
    _track.KeepLast(static_cast<int64_t>(keep));
}

// ---- the frame ----------------------------------------------------------------------

void InstantReplay::Update() {
    if (!settings) {
        settings = ReplaySettings::LoadPackaged(this);
        if (!settings) {
            SetEnabled(false);
            return;
        }
    }
    if (!_main && scene()) _main = scene()->FindObjectOfType<Main>(true);
    Level* now = _main ? _main->CurrentLevel() : nullptr;
    if (now != _level.Get()) ResetForLevel(now);
    Level* level = _level.Get();
    if (!level || !settings->instantReplay) return;

    switch (_phase) {
        case Phase::Riding:
            if (level->IsDied() && !level->End) {
                _crashStep = _steps;
                // A death the ragdoll took has its cause; one a kill zone or a board reported has none.
                const auto* body = dynamic_cast<const ::Ragdoll*>(level->Ragdoll());
                const DeathCause cause = body && body->IsDead() ? body->LastDeathCause() : DeathCause::Unknown;
                const bool crash = !CrashCameraSettings::IsWithoutImpact(cause) || settings->replayDeathsWithoutImpact;
                if (!crash || !_viewer || _track.Empty() || _puppet.RendererCount() == 0) {
                    _phase = Phase::Done;  // nothing to show
                    break;
                }
                _phase = Phase::Crashed;
                level->SetRetryHeld(true);
            } else if (level->End) {
                _phase = Phase::Done;
            }
            break;
        case Phase::Crashed:
            if (level->End) {  // a goal reached after the death clears the level: nothing to replay
                level->SetRetryHeld(false);
                _phase = Phase::Done;
            } else if (level->RetryDue()) {
                StartPlaying();
            }
            break;
        case Phase::Playing: {
            // The pause menu stops the replay too.
            if (GameTimeScale::Factor(GameTimeScale::Pause) <= 0.0f) break;
            HandleInput();
            if (_phase != Phase::Playing) break;
            if (!_scrubbing) {
                const double rate = std::clamp(settings->replayRate, 0.05f, 1.0f);
                _at = std::min(_to, _at + engine::Time::UnscaledDeltaTime() * rate * kStepsPerSecond);
            }
            if (_at >= _to && !_pressed) {
                _heldAtEnd += engine::Time::UnscaledDeltaTime();
                if (_heldAtEnd >= settings->endHoldSeconds) StopPlaying();
            } else {
                _heldAtEnd = 0.0f;
            }
            break;
        }
        case Phase::Done: break;
    }
}

void InstantReplay::HandleInput() {
    const float width = static_cast<float>(std::max(1, engine::Input::ScreenWidth()));
    const engine::Vector2 at = engine::Input::MousePosition();
    // Only a press that began during the replay counts: a finger still down from the ride is not a tap.
    if (engine::Input::GetMouseButtonDown(0)) {
        _pressed = true;
        _scrubbing = false;
        _pressAt = at;
        _pressStep = _at;
        _pressTime = engine::Time::UnscaledTime();
    }
    if (!_pressed) return;
    const float dx = at.x - _pressAt.x;
    if (std::fabs(dx) > settings->tapMaxPixels) _scrubbing = true;
    // The whole width of the screen is the whole replay.
    if (_scrubbing) _at = std::clamp(_pressStep + (dx / width) * (_to - _from), _from, _to);
    if (!engine::Input::GetMouseButton(0)) {
        const bool tap = !_scrubbing && engine::Time::UnscaledTime() - _pressTime <= settings->tapMaxSeconds;
        _pressed = false;
        _scrubbing = false;
        if (tap) StopPlaying();  // on to the retry
    }
}

// ---- playing --------------------------------------------------------------------------

Vector3 InstantReplay::Focus(double step) const { return _track.Between(step, _focusBody).position; }

void InstantReplay::StartPlaying() {
    _phase = Phase::Playing;
    const double before = std::max(0.0f, settings->replayBeforeCrashSeconds) * kStepsPerSecond;
    const double after = std::max(0.0f, settings->replayAfterCrashSeconds) * kStepsPerSecond;
    _from = std::max(static_cast<double>(_track.FirstStep()), static_cast<double>(_crashStep) - before);
    _to = std::min(static_cast<double>(_track.LastStep()), static_cast<double>(_crashStep) + after);
    _at = _from;
    _startedAt = engine::Time::UnscaledTime();
    engine::RunReport::Add("instantReplayStart", {{"crashStep", _crashStep}, {"fromStep", _from}, {"toStep", _to}});
    _heldAtEnd = 0.0f;
    _pressed = _scrubbing = false;
    // Game time stands still: the physics, the retry delay and the dead body wait.
    GameTimeScale::Set(GameTimeScale::Replay, 0.0f);

    // The live body steps aside for its copy.
    _hidden.clear();
    for (engine::Rigidbody* rb : _bodies.Bodies()) {
        if (!rb) continue;
        for (engine::MeshRenderer* r : rb->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(false))
            if (r->Enabled()) {
                r->SetEnabled(false);
                _hidden.emplace_back(r);
            }
    }
    _puppet.SetVisible(true);
    _puppet.PoseFrom(_track, _at);
    // The death message makes way: the replay's own caption says what a tap does.
    _deathMessage = scene() ? scene()->FindObjectOfType<DeathMessage>(true) : nullptr;
    if (DeathMessage* message = _deathMessage.Get()) message->StandAside(true);

    // From the side of the line the body took (or from behind it), looking at the body;
    // from the other side when a pillar or a wall stands between the camera and the crash.
    Vector3 travel = Focus(_crashStep) - Focus(_from);
    travel.y = 0.0f;
    if (travel.SqrMagnitude() < 0.01f) travel = Vector3::Forward();
    travel = travel.Normalized();
    const Vector3 right = Vector3::Cross(Vector3::Up(), travel).Normalized();
    _side = settings->sideCamera ? right : travel * -1.0f;
    if (settings->sideCamera && BlockedViews(right * -1.0f) < BlockedViews(right)) _side = right * -1.0f;

    CameraManager* cameras = CameraManager::Instance();
    engine::Camera* current = cameras ? cameras->Current() : engine::Camera::Main();
    engine::GameObject* holder = scene()->CreateGameObject("InstantReplayCamera", transform());
    auto* cam = holder->AddComponent<engine::Camera>();
    if (current) {
        cam->fieldOfView = current->fieldOfView;
        cam->nearClipPlane = current->nearClipPlane;
        cam->farClipPlane = current->farClipPlane;
        cam->clearFlags = current->clearFlags;
        cam->backgroundColor = current->backgroundColor;
        cam->cullingMask = current->cullingMask;
        cam->depth = current->depth;
    }
    _camera = cam;
    if (cameras) {
        cameras->Register(cam);
    } else if (current && current != cam) {
        current->SetEnabled(false);
        _switchedOff = current;
    }
    _cameraVelocity = Vector3::Zero();
    PlaceCamera(true);
}

int InstantReplay::BlockedViews(const Vector3& side) const {
    // The rider's own bodies (the live one lies at the crash) do not block the view; the
    // line starts a little off the body, so that a body against a pillar still sees it.
    const int rider = engine::LayerMask::GetMask({"Wobblejack", "WobblejackBoard", "WobblejackSpine"});
    int blocked = 0;
    for (double step = _from; step <= _to; step += 10.0) {
        const Vector3 focus = Focus(step);
        const Vector3 eye = focus + side * settings->cameraDistance + Vector3::Up() * settings->cameraHeight;
        const Vector3 along = (eye - focus).Normalized();
        const Vector3 start = focus + along * 0.25f;
        const float length = (eye - start).Magnitude();
        // The seconds around the crash count most.
        const int weight = std::fabs(step - static_cast<double>(_crashStep)) <= 60.0 ? 3 : 1;
        if (engine::Physics::Raycast(start, along, length, ~rider & engine::Physics::DefaultRaycastLayers,
                                     engine::QueryTriggerInteraction::Ignore))
            blocked += weight;
    }
    return blocked;
}

void InstantReplay::StopPlaying() {
    if (_phase != Phase::Playing) return;
    _phase = Phase::Done;
    engine::RunReport::Add("instantReplay", {{"playedSeconds", engine::Time::UnscaledTime() - _startedAt},
                                             {"skipped", _at < _to},
                                             {"fromStep", _from},
                                             {"toStep", _to}});
    _puppet.SetVisible(false);
    if (DeathMessage* message = _deathMessage.Get()) message->StandAside(false);
    _deathMessage.Reset();
    for (const auto& r : _hidden)
        if (engine::MeshRenderer* m = r.Get()) m->SetEnabled(true);
    _hidden.clear();
    if (engine::Camera* cam = _camera.Get()) {
        if (CameraManager* cameras = CameraManager::Instance()) cameras->Unregister(cam);
        engine::GameObject::Destroy(cam->gameObject());
    }
    _camera.Reset();
    if (engine::Camera* off = _switchedOff.Get()) off->SetEnabled(true);
    _switchedOff.Reset();
    GameTimeScale::Clear(GameTimeScale::Replay);
    // On to the retry: the level ends at its next update.
    if (Level* level = _level.Get()) level->SetRetryHeld(false);
}

void InstantReplay::OnDisable() {
    StopPlaying();
    if (Level* level = _level.Get()) level->SetRetryHeld(false);
}

void InstantReplay::PlaceCamera(bool atOnce) {
    engine::Camera* cam = _camera.Get();
    if (!cam) return;
    const Vector3 focus = Focus(_at);
    const Vector3 desired = focus + _side * settings->cameraDistance + Vector3::Up() * settings->cameraHeight;
    engine::Transform* t = cam->transform();
    if (atOnce) t->SetPosition(desired);
    else
        t->SetPosition(Vector3::SmoothDamp(t->Position(), desired, _cameraVelocity, kCameraSmoothSeconds,
                                           engine::Mathf::Infinity, engine::Time::UnscaledDeltaTime()));
    t->LookAt(focus, Vector3::Up());
}

void InstantReplay::LateUpdate() {
    if (_phase != Phase::Playing) return;
    _puppet.PoseFrom(_track, _at);
    PlaceCamera(false);
}

void InstantReplay::OnGUI() {
    if (_phase != Phase::Playing || !engine::Gui::Active()) return;
    const float w = static_cast<float>(engine::Input::ScreenWidth());
    const float h = static_cast<float>(engine::Input::ScreenHeight());
    engine::GuiStyle title;
    title.fontSize = std::max(22.0f, h * 0.045f);
    title.bold = true;
    title.alignment = engine::TextAnchor::UpperCenter;
    // Below the HUD at the top, where the death message stood.
    const float top = h * 0.24f;
    engine::Gui::Label(engine::Rect(0.0f, top, w, title.fontSize * 1.4f), "REPLAY", title);
    engine::GuiStyle hint;
    hint.fontSize = std::max(13.0f, h * 0.02f);
    hint.alignment = engine::TextAnchor::UpperCenter;
    engine::Gui::Label(engine::Rect(0.0f, top + title.fontSize * 1.5f, w, hint.fontSize * 1.4f),
                       "drag to scrub - tap to retry", hint);
    // How far through the replay, and where the crash is.
    const float barW = w * 0.7f, barX = (w - barW) * 0.5f, barY = h * 0.9f;
    const double span = std::max(1e-6, _to - _from);
    engine::Gui::DrawRect(engine::Rect(barX, barY, barW, 6.0f), engine::Color(1, 1, 1, 0.25f));
    engine::Gui::DrawRect(engine::Rect(barX, barY, barW * static_cast<float>((_at - _from) / span), 6.0f),
                          engine::Color(1, 1, 1, 0.9f));
    const float crashX = barX + barW * static_cast<float>((static_cast<double>(_crashStep) - _from) / span);
    engine::Gui::DrawRect(engine::Rect(crashX - 2.0f, barY - 5.0f, 4.0f, 16.0f), engine::Color(1.0f, 0.3f, 0.2f, 1.0f));
}
