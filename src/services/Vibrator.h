#pragma once
// Short haptic pulses, at most one every 0.125 s. Process-wide; the player's on/off
// choice is applied by the service hub before it calls here.
#include <chrono>
#include <functional>
#include <exception>

namespace Ovelto::HyperCasual {

class Vibrator {
public:
    using Clock = std::chrono::system_clock;

    /// Seconds that must pass between two pulses.
    static constexpr double minInterval = 0.125;

    bool Enabled;                    ///< the device has a vibrator
    int AndroidWeakDuration = 16;    ///< ms
    int AndroidStrongDuration = 125; ///< ms
    /// Invoked after a vibration call failed (may be empty).
    std::function<void(const std::exception&)> OnError;

    /// The one vibrator of the run, made on first use.
    static Vibrator& Instance();

    /// A vibrator that reads the device (Vibration::HasVibrator).
    Vibrator();

    /// AndroidWeakDuration ms when the interval allows.
    void VibrateWeak();
    /// AndroidStrongDuration ms when the interval allows.
    void VibrateStrong();
    /// The platform's default pulse when the interval allows.
    void VibrateDefault();
    /// The platform's default pulse when the interval allows and the device has a vibrator.
    void VibrateEngineApi();
    /// At least minInterval seconds have passed since the last pulse that fired.
    bool CheckInterval() const;

    /// Replaces the clock (tests step time by hand); empty restores the system clock.
    void SetClock(std::function<Clock::time_point()> clock) { _clock = std::move(clock); }

private:
    void Fire(const std::function<void()>& pulse);
    Clock::time_point Now() const { return _clock ? _clock() : Clock::now(); }

    Clock::time_point _lastFireTime = Clock::time_point::min();
    std::function<Clock::time_point()> _clock;
};

}  // namespace Ovelto::HyperCasual
