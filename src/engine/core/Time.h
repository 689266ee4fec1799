#pragma once
// Frame timing, read by every component. The frame loop is the only writer
// (through TimeControl); everything else reads. The clocks run in double so that
// they do not drift in long sessions (a float sum of 1/60 s steps loses about 0.4%
// once it passes an hour); they are read as float seconds.
namespace engine {

class Time {
public:
    /// Scaled seconds of this frame (never over MaximumDeltaTime); inside a physics step, the fixed step.
    static float DeltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    /// Unscaled seconds of this frame, capped at MaximumDeltaTime.
    static float UnscaledDeltaTime() { return _unscaledDeltaTime; }
    /// Wall-clock seconds of this frame, not capped (headless: the simulated frame time):
    /// what a measure of long frames must read, since the capped times hide them.
    static float RealDeltaTime() { return _realDeltaTime; }
    /// Cap on one frame's time, scaled and unscaled, so a stall cannot run away with physics steps (s).
    static float MaximumDeltaTime() { return _maximumDeltaTime; }
    /// Seconds of game time per physics step.
    static float FixedDeltaTime() { return _fixedDeltaTime; }
    /// Scaled seconds since start (game time); inside a physics step, the time the step starts at.
    static float TimeSinceStart() { return static_cast<float>(_inFixedStep ? _fixedTime : _time); }
    /// Unscaled seconds since start (the sum of the capped unscaled frame times).
    static float UnscaledTime() { return static_cast<float>(_unscaledTime); }
    /// Wall-clock seconds since the loop started, not capped (headless: the simulated frame times).
    static float RealtimeSinceStartup() { return static_cast<float>(_realtime); }
    /// Game time the physics has been stepped to (start of the step while inside one).
    static float FixedTime() { return static_cast<float>(_fixedTime); }
    /// Frames completed so far (0 during the first frame).
    static int FrameCount() { return _frameCount; }
    /// Game time per real time; 0 pauses game time and physics, 1 is normal.
    static float TimeScale() { return _timeScale; }
    /// True between TimeControl::BeginFixedStep and EndFixedStep.
    static bool InFixedTimeStep() { return _inFixedStep; }
    /// Frames per second the loop aims for; 0 or less means as fast as the platform allows.
    static int TargetFrameRate() { return _targetFrameRate; }

    /// Sets the time scale; negative or NaN values mean 0 (paused). Takes effect next frame.
    static void SetTimeScale(float s);
    /// Sets the frame rate the loop aims for (0 or less: as fast as possible).
    static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    /// Sets the physics step (s); must be positive and finite (asserts and keeps the old value).
    static void SetFixedDeltaTime(float dt);
    /// Sets the per-frame cap (s); must be positive (asserts and keeps the old value).
    static void SetMaximumDeltaTime(float dt);

private:
    friend class TimeControl;
    static inline float _deltaTime = 0.0f;
    static inline float _unscaledDeltaTime = 0.0f;
    static inline float _realDeltaTime = 0.0f;
    static inline float _maximumDeltaTime = 0.3333f;
    static inline float _fixedDeltaTime = 0.02f;
    static inline double _time = 0.0;
    static inline double _unscaledTime = 0.0;
    static inline double _realtime = 0.0;
    static inline double _fixedTime = 0.0;
    static inline int _frameCount = 0;
    static inline float _timeScale = 1.0f;
    static inline int _targetFrameRate = -1;
    static inline bool _inFixedStep = false;
};

/// The frame loop's write side of Time. A frame is:
///   BeginFrame(wall seconds); while (FixedStepDue()) { BeginFixedStep(); ...; EndFixedStep(); }
///   updates; EndFrame().
class TimeControl {
public:
    /// Every clock and the time scale as they stand between two frames, for a replay to
    /// start a recorded run on the very clocks the run started on.
    struct Clocks {
        double time = 0.0;          ///< game time (s)
        double unscaledTime = 0.0;  ///< s
        double realtime = 0.0;      ///< s
        double fixedTime = 0.0;     ///< game time the physics has been stepped to (s)
        int frameCount = 0;
        float timeScale = 1.0f;
        bool operator==(const Clocks&) const = default;
    };

    /// Resets every clock and setting to the start state (tests call it between worlds).
    static void Reset();
    /// The clocks now (call between frames).
    static Clocks Capture();
    /// Sets the clocks to ones captured earlier (between frames); the frame times of the
    /// next frame come from its BeginFrame as usual.
    static void Restore(const Clocks& clocks);
    /// Starts a frame of realSeconds wall time (negative or not finite counts as 0): caps it,
    /// scales it, caps the scaled time too, and advances the clocks.
    static void BeginFrame(float realSeconds);
    /// Ends a frame: FrameCount goes up by one.
    static void EndFrame() { ++Time::_frameCount; }
    /// True while game time is at least one fixed step ahead of the physics clock.
    static bool FixedStepDue();
    /// Starts a physics step: DeltaTime reads the fixed step and TimeSinceStart the step's time.
    static void BeginFixedStep() { Time::_inFixedStep = true; }
    /// Ends a physics step and advances the fixed clock by one step.
    static void EndFixedStep() {
        Time::_inFixedStep = false;
        Time::_fixedTime += Time::_fixedDeltaTime;
    }
};

}  // namespace engine
