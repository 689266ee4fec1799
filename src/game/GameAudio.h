#pragma once
// How loud the game is heard: the player's sound switch and volume, times a mute while
// the game is paused, applied as the audio device's master gain. Class-wide, because
// there is one device and one player; the settings and the pause each set their part.
class GameAudio {
public:
    /// The player's part: 0 when sound is off, else the volume (0..1).
    static void SetPlayerGain(float gain);
    /// Muted while the game is paused.
    static void SetPausedMute(bool muted);
    static float PlayerGain() { return _playerGain; }
    static bool PausedMute() { return _pausedMute; }
    /// The gain the device is given: player gain, or 0 while muted.
    static float EffectiveGain() { return _pausedMute ? 0.0f : _playerGain; }
    /// Back to full gain, not muted (tests, a new game scene).
    static void Reset();

private:
    static void Apply();
    static inline float _playerGain = 1.0f;
    static inline bool _pausedMute = false;
};
