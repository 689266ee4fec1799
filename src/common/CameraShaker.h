#pragma once
// Jitters its object's local position while one or more timed shakes run. Overlapping
// shakes add their magnitudes; the position captured when the first of them began is
// put back exactly when the last one ends.
#include "engine/assets/Reflect.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"

class CameraShaker : public engine::Behaviour {
public:
    ENGINE_COMPONENT(CameraShaker)

    /// Starts a shake of duration seconds of game time whose random offset has radius
    /// magnitude (m). A zero magnitude still counts as running until its time is up.
    /// Ignored while the shaker is inactive or disabled (its timer could not run).
    void Shake(float duration, float magnitude);

    /// Sum of the magnitudes of the running shakes (m).
    float AccumulatedMagnitude() const { return _accumulatedMagnitude; }
    /// Number of running shakes.
    int ActiveShakeCount() const { return _activeShakeCount; }
    /// Local position captured when the first running shake began.
    const engine::Vector3& BaseLocalPos() const { return _baseLocalPos; }

    /// After the other late updates (cameras), so the jitter lands on the final placement.
    int ExecutionOrder() const override { return 1000; }
    /// While shaking: the local position is the base plus a random offset inside the
    /// sphere of the summed magnitudes.
    void LateUpdate() override;
    /// A shaker switched off mid-shake ends its shakes and puts the position back.
    void OnDisable() override;

private:
    /// Ends one shake after its duration.
    engine::Routine CoShakeTimer(float duration, float magnitude);

    float _accumulatedMagnitude = 0.0f;
    int _activeShakeCount = 0;
    engine::Vector3 _baseLocalPos;
};
