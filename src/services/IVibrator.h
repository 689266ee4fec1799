#pragma once
// Vibration as game code and the on-screen vibration toggle see it: the player's
// on/off switch applied in front of the device's vibrator.
namespace Ovelto::HyperCasual {

class IVibrator {
public:
    virtual ~IVibrator() = default;
    /// The device has a vibrator.
    virtual bool HasVibrator() const = 0;
    /// The player allows vibration.
    virtual bool VibrationEnabled() const = 0;
    /// Stores the player's choice (saved only when it changes).
    virtual void SetEnableVibration(bool enabled) = 0;
    /// A weak pulse, when the player allows vibration.
    virtual void VibrateWeak() = 0;
    /// A strong pulse, when the player allows vibration.
    virtual void VibrateStrong() = 0;
};

}  // namespace Ovelto::HyperCasual
