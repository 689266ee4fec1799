#pragma once
// The hub's play figures of the level being played: its time and frames (while no ad
// plays), the frame spike (each frame's excess over the target frame time raised to a
// power, summed over the level and smoothed over frames), and whether the app was
// paused during the level. Plain state, driven by the hub every frame.
namespace Ovelto::HyperCasual {

class LevelBookkeeping {
public:
    /// The spike settings (the hub's scene fields spikeInitialValue, spikeDecay, spikePowK).
    struct Settings {
        float initialValue = 1.0f;  ///< Spike right after start-up
        float decay = 0.06666667f;  ///< share by which Spike decays each frame
        float powK = 4.0f;          ///< exponent of a frame's excess duration
    };

    /// Start-up: Spike takes the initial value.
    void Start(const Settings& settings) { _spike = settings.initialValue; }
    /// Every frame: the frame's spike term (unscaled frame time over the target frame
    /// time, to the power powK), which also feeds the smoothed Spike. Returns the term.
    float MeasureFrame(const Settings& settings, float unscaledDeltaTime, int targetFrameRate);
    /// The level time reaches threshold within this frame of length dt.
    bool ReachesTime(float threshold, float dt) const { return _levelTime < threshold && threshold <= _levelTime + dt; }
    /// A played frame (no ad showing): dt seconds and its spike term count for the level.
    void AddPlayedFrame(float dt, float spikeTerm);
    /// A new level: the counters start again.
    void ClearLevel();
    /// The app went to the background: the level's frame spike reads -1 from now on.
    void MarkAppPaused();
    /// 0 without frames, -1 after an app pause, else the mean spike term to the power 1 / powK.
    float CalcFrameSpike(const Settings& settings) const;
    /// Mean frame time of the level in ms (the level must have frames).
    double AverageFrameTimeMs() const;

    float LevelTime() const { return _levelTime; }
    int LevelFrames() const { return _levelFrames; }
    float LevelSpikePowKSum() const { return _levelSpikePowKSum; }
    float Spike() const { return _spike; }
    void SetSpike(float value) { _spike = value; }

private:
    float _levelTime = 0.0f;
    int _levelFrames = 0;
    float _levelSpikePowKSum = 0.0f;
    float _spike = 1.0f;
};

}  // namespace Ovelto::HyperCasual
