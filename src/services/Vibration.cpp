/*
 * Logs each pulse and passes its length to the listeners of one shared event, in place of driving
 * a motor.
 */
#include "services/Vibration.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace Ovelto::HyperCasual {

bool Vibration::IsOnMobile() { return false; }

bool Vibration::HasVibrator() {
    const char* none = std::getenv(NoVibratorVariable);
    // Only the exact text "1" turns the motor off; an unset variable, "0" or "true" leaves it on.
    return !(none && std::string(none) == "1");
}

engine::Event<int>& Vibration::OnPulse() {
    static engine::Event<int> event;
    return event;
}

void Vibration::Vibrate(int milliseconds) {
    if (milliseconds <= 0) throw std::invalid_argument("Vibration.Vibrate: " + std::to_string(milliseconds) + " ms is no pulse");
    engine::Log::Info("[Vibration] pulse " + std::to_string(milliseconds) + " ms");
    OnPulse().Invoke(milliseconds);
}

void Vibration::Vibrate() { Vibrate(DefaultPulseMilliseconds); }

}  // namespace Ovelto::HyperCasual
