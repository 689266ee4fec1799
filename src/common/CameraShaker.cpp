#include "common/CameraShaker.h"

#include "engine/core/Random.h"
#include "engine/scene/Transform.h"

ENGINE_REGISTER_COMPONENT(CameraShaker) {}

void CameraShaker::Shake(float duration, float magnitude) {
    // A shake whose timer cannot run would never end: the camera would jitter for good.
    if (!IsActiveAndEnabled()) return;
    // Only the first of overlapping shakes captures the rest position.
    if (_activeShakeCount == 0) _baseLocalPos = transform()->LocalPosition();
    _accumulatedMagnitude += magnitude;
    _activeShakeCount += 1;
    StartRoutine(CoShakeTimer(duration, magnitude));
}

engine::Routine CameraShaker::CoShakeTimer(float duration, float magnitude) {
    co_await engine::WaitForSeconds{duration};
    _accumulatedMagnitude -= magnitude;
    _activeShakeCount -= 1;
    if (_activeShakeCount == 0) transform()->SetLocalPosition(_baseLocalPos);
}

void CameraShaker::LateUpdate() {
    if (_activeShakeCount < 1) return;
    transform()->SetLocalPosition(_baseLocalPos + engine::Random::InsideUnitSphere() * _accumulatedMagnitude);
}

void CameraShaker::OnDisable() {
    // Timers stop with the object; without this the counts would stay up and the next
    // activation would jitter forever.
    StopAllRoutines();
    if (_activeShakeCount > 0) transform()->SetLocalPosition(_baseLocalPos);
    _activeShakeCount = 0;
    _accumulatedMagnitude = 0.0f;
}
