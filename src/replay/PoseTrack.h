#pragma once
// The poses of a run's bodies, one sample after every physics step of the run: what a
// ghost rider follows and an instant replay plays again. Sample numbers are the run's
// physics steps: the sample of step n holds the poses just after the run's n-th step
// (step 1 is the first). A track may keep only its latest samples (KeepLast); then it
// no longer starts at step 1 and is not Complete.
//
// In a recording the track is written in whole units that read back within half a
// millimetre and 1/65534 of a quaternion component (FormatSamples / ParseSample), as
// differences from the sample before, so that a ride of half a minute stays small.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

class PoseTrack {
public:
    struct Pose {
        engine::Vector3 position;
        engine::Quaternion rotation;
    };

    /// Metres per position unit in the written form.
    static constexpr double PositionUnit = 0.001;
    /// Units per quaternion component in the written form.
    static constexpr double RotationUnits = 32767.0;
    /// Whole numbers a written sample holds per body (position x, y, z; rotation x, y, z, w).
    static constexpr int ValuesPerBody = 7;

    PoseTrack() = default;
    /// An empty track of the named bodies (paths under the level, in the order poses come).
    explicit PoseTrack(std::vector<std::string> bodies, int64_t firstStep = 1);

    const std::vector<std::string>& Bodies() const { return _bodies; }
    int BodyCount() const { return static_cast<int>(_bodies.size()); }
    /// Number of samples kept.
    int64_t SampleCount() const { return static_cast<int64_t>(_samples.size()); }
    bool Empty() const { return _samples.empty(); }
    /// Step of the oldest kept sample; LastStep() of the newest (FirstStep() - 1 when empty).
    int64_t FirstStep() const { return _firstStep; }
    int64_t LastStep() const { return _firstStep + SampleCount() - 1; }
    /// Every step from the run's first is kept.
    bool Complete() const { return _firstStep == 1; }

    /// Adds the sample of step LastStep() + 1; poses holds one pose per body in order
    /// (a shorter or longer list is ignored).
    void Append(const std::vector<Pose>& poses);
    /// Drops the oldest samples so that at most count remain.
    void KeepLast(int64_t count);

    /// The pose of body at step, clamped into the kept steps; an identity pose when the
    /// track is empty or body is out of range.
    Pose At(int64_t step, int body) const;
    /// Between the samples around a fractional step (3.25: a quarter of the way from the
    /// sample of step 3 to that of step 4), linear in position and spherical in rotation.
    Pose Between(double step, int body) const;

    /// The samples as lines of whole numbers, each the difference from the line before
    /// (the first one from zero), without line feeds.
    std::vector<std::string> FormatSamples() const;
    /// Reads the next line written by FormatSamples (lines in order, starting with the
    /// first): values holds BodyCount() * ValuesPerBody whole numbers. Returns false when
    /// the count is wrong.
    bool AppendWritten(const std::vector<int64_t>& values);

private:
    std::vector<std::string> _bodies;
    int64_t _firstStep = 1;
    std::deque<std::vector<Pose>> _samples;
    std::vector<int64_t> _lastWritten;  // the whole numbers of the last sample read back
};
