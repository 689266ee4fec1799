/*
 * Limits how often pulses reach Vibration: each request goes through Fire, which drops it while
 * the interval is still running.
 */
#include "services/Vibrator.h"

#include "engine/core/Log.h"
#include "services/Vibration.h"

namespace Ovelto::HyperCasual {

Vibrator& Vibrator::Instance() {
    static Vibrator instance;
    return instance;
}

Vibrator::Vibrator() : Enabled(Vibration::HasVibrator()) {}

bool Vibrator::CheckInterval() const {
    // The minimum time point means nothing has fired yet; subtracting it from the current time
    // would overflow the clock's count.
    if (_lastFireTime == Clock::time_point::min()) return true;
    return std::chrono::duration<double>(Now() - _lastFireTime).count() >= minInterval;
}

void Vibrator::Fire(const std::function<void()>& pulse) {
    if (!CheckInterval()) return;
    // Stamped before the pulse runs, so a pulse that throws still uses up the interval.
    _lastFireTime = Now();
    try {
        pulse();
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
        if (OnError) OnError(e);
    }
}

void Vibrator::VibrateWeak() {
    Fire([this] { Vibration::Vibrate(AndroidWeakDuration); });
}

void Vibrator::VibrateStrong() {
    Fire([this] { Vibration::Vibrate(AndroidStrongDuration); });
}

void Vibrator::VibrateDefault() {
    Fire([] { Vibration::Vibrate(); });
}

void Vibrator::VibrateEngineApi() {
    if (!Vibration::HasVibrator()) return;
    Fire([] { Vibration::Vibrate(); });
}

}  // namespace Ovelto::HyperCasual
