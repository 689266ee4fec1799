#pragma once
// The thin layer over the device's vibration motor. A desktop has no motor: its
// stand-in reports one (unless WOBBLE_NO_VIBRATOR=1), logs each pulse and raises
// OnPulse, so a pulse can be seen and felt elsewhere (a camera nudge, a test).
#include <functional>

#include "engine/scene/Event.h"

namespace Ovelto::HyperCasual {

class Vibration {
public:
    /// Set to "1" to run as a device without a vibrator.
    static constexpr const char* NoVibratorVariable = "WOBBLE_NO_VIBRATOR";

    /// The app runs on a phone platform (never in this desktop build).
    static bool IsOnMobile();
    /// The device has a vibrator.
    static bool HasVibrator();
    /// A pulse of milliseconds (> 0); throws std::invalid_argument otherwise.
    static void Vibrate(int milliseconds);
    /// The platform's default pulse.
    static void Vibrate();

    /// Raised with the length of every pulse the motor stand-in gives (ms).
    static engine::Event<int>& OnPulse();

    /// The default pulse length of the stand-in (ms).
    static constexpr int DefaultPulseMilliseconds = 400;
};

}  // namespace Ovelto::HyperCasual
