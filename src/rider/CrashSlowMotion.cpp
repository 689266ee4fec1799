#include "rider/CrashSlowMotion.h"

#include "common/GameTimeScale.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "level/Level.h"
#include "ragdoll/Ragdoll.h"

ENGINE_REGISTER_COMPONENT(CrashSlowMotion) { t.Field("settings", &CrashSlowMotion::settings); }

float CrashSlowMotion::SecondsSinceCrash() const {
    return _slowing ? static_cast<float>(engine::Time::UnscaledTime() - _crashAt) : 0.0f;
}

void CrashSlowMotion::Stop() {
    if (_slowing) GameTimeScale::Clear(GameTimeScale::Crash);
    _slowing = false;
}

void CrashSlowMotion::OnDisable() { Stop(); }

void CrashSlowMotion::Update() {
    if (!settings) {
        settings = CrashCameraSettings::LoadPackaged(this);
        if (!settings) {
            SetEnabled(false);  // the reason is logged; crashes play at full speed
            return;
        }
    }
    // The level now running; a new one (a retry) ends any slow motion of the last.
    Level* level = _level.Get();
    if (!level || !level->gameObject()->ActiveInHierarchy()) {
        Level* now = scene() ? scene()->FindObjectOfType<Level>() : nullptr;
        if (now != level) {
            Stop();
            _level = now;
            _seenDeath = false;
            level = now;
        }
    }
    if (level && !_seenDeath && level->IsDied()) {
        _seenDeath = true;
        // A death the ragdoll took has its cause; one a kill zone or a board reported has none.
        const auto* body = dynamic_cast<const ::Ragdoll*>(level->Ragdoll());
        const DeathCause cause = body && body->IsDead() ? body->LastDeathCause() : DeathCause::Unknown;
        if (settings->Slows(cause) && settings->TotalSeconds() > 0.0f) {
            _slowing = true;
            _crashAt = engine::Time::UnscaledTime();
        }
    }
    if (!_slowing) return;
    const float t = SecondsSinceCrash();
    if (t >= settings->TotalSeconds()) {
        Stop();
        return;
    }
    GameTimeScale::Set(GameTimeScale::Crash, settings->TimeScaleAt(t));
}
