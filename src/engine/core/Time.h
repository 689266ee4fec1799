#pragma once
// Frame timing, read by every component. The frame loop is the only writer
// (through TimeControl); everything else reads.
namespace engine {

class Time {
public:
    /// Scaled seconds of this frame; inside a physics step, the fixed step.
    static float DeltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    /// Unscaled seconds of this frame, capped at MaximumDeltaTime.
    static float UnscaledDeltaTime() { return _unscaledDeltaTime; }
    /// Cap on one frame's time, so a stall cannot run away with physics steps (s).
    static float MaximumDeltaTime() { return _maximumDeltaTime; }
    static float FixedDeltaTime() { return _fixedDeltaTime; }
    /// Scaled seconds since start (game time); inside a physics step, the step's time.
    static float TimeSinceStart() { return _inFixedStep ? _fixedTime : _time; }
    /// Unscaled seconds since start.
    static float UnscaledTime() { return _unscaledTime; }
    /// Real wall-clock seconds since the loop started (headless: simulated).
    static float RealtimeSinceStartup() { return _unscaledTime; }
    static float FixedTime() { return _fixedTime; }
    static int FrameCount() { return _frameCount; }
    static float TimeScale() { return _timeScale; }
    static bool InFixedTimeStep() { return _inFixedStep; }
    /// Frames per second the loop aims for; -1 means as fast as the platform allows.
    static int TargetFrameRate() { return _targetFrameRate; }

    static void SetTimeScale(float s) { _timeScale = s < 0.0f ? 0.0f : s; }
    static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    static void SetFixedDeltaTime(float dt) { _fixedDeltaTime = dt; }
    static void SetMaximumDeltaTime(float dt) { _maximumDeltaTime = dt; }

private:
    friend class TimeControl;
    static inline float _deltaTime = 0.0f;
    static inline float _unscaledDeltaTime = 0.0f;
    static inline float _maximumDeltaTime = 0.3333f;
    static inline float _fixedDeltaTime = 0.02f;
    static inline float _time = 0.0f;
    static inline float _unscaledTime = 0.0f;
    static inline float _fixedTime = 0.0f;
    static inline int _frameCount = 0;
    static inline float _timeScale = 1.0f;
    static inline int _targetFrameRate = -1;
    static inline bool _inFixedStep = false;
};

/// The frame loop's write side of Time.
class TimeControl {
public:
    /// Resets every clock to the start state (tests call it between worlds).
    static void Reset();
    /// Starts a frame of realSeconds wall time: caps it, scales it, advances the clocks.
    static void BeginFrame(float realSeconds);
    static void EndFrame() { ++Time::_frameCount; }
    static void BeginFixedStep() { Time::_inFixedStep = true; }
    /// Ends a physics step and advances the fixed clock by one step.
    static void EndFixedStep() {
        Time::_inFixedStep = false;
        Time::_fixedTime += Time::_fixedDeltaTime;
    }
};

}  // namespace engine
