/*
 * Stores one list of poses per physics step and gives them back by step number, either exactly or
 * blended between two steps. A sample's step is _firstStep plus its place in the deque, so
 * dropping old samples has to move _firstStep along. For writing, poses become whole numbers and
 * each line holds the change from the line before; AppendWritten adds these up again, which works
 * only when lines come in order from the first.
 */
#include "replay/PoseTrack.h"

#include <algorithm>
#include <cmath>

using engine::Quaternion;
using engine::Vector3;

// Steps count from 1, so a smaller firstStep is raised to 1.
PoseTrack::PoseTrack(std::vector<std::string> bodies, int64_t firstStep)
    : _bodies(std::move(bodies)), _firstStep(std::max<int64_t>(1, firstStep)) {}

void PoseTrack::Append(const std::vector<Pose>& poses) {
    // A refused list does not advance LastStep, so the next accepted one takes that step number.
    if (static_cast<int>(poses.size()) != BodyCount()) return;
    _samples.push_back(poses);
}

void PoseTrack::KeepLast(int64_t count) {
    count = std::max<int64_t>(0, count);
    while (SampleCount() > count) {
        _samples.pop_front();
        // Keeps the step numbers of the remaining samples: with steps 1 to 5 held, KeepLast(3)
        // leaves _firstStep at 3 and LastStep still 5.
        ++_firstStep;
    }
}

PoseTrack::Pose PoseTrack::At(int64_t step, int body) const {
    // The empty case must leave before the clamp, whose upper bound would otherwise be -1.
    if (_samples.empty() || body < 0 || body >= BodyCount()) return Pose{Vector3::Zero(), Quaternion::Identity()};
    const int64_t i = std::clamp<int64_t>(step - _firstStep, 0, SampleCount() - 1);
    return _samples[static_cast<size_t>(i)][static_cast<size_t>(body)];
}

PoseTrack::Pose PoseTrack::Between(double step, int body) const {
    const double below = std::floor(step);
    const float t = static_cast<float>(step - below);
    const Pose a = At(static_cast<int64_t>(below), body);
    if (t <= 0.0f) return a;
    // Beyond either end At clamps both steps to the same sample, so the pose holds still there.
    const Pose b = At(static_cast<int64_t>(below) + 1, body);
    return Pose{Vector3::LerpUnclamped(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t)};
}

namespace {

// The whole numbers a pose is written as.
void Quantise(const PoseTrack::Pose& p, int64_t* out) {
    const double pos[3] = {p.position.x, p.position.y, p.position.z};
    for (int i = 0; i < 3; ++i) out[i] = std::llround(pos[i] / PoseTrack::PositionUnit);
    // One sign for the rotation, so that q and -q (the same turn) write alike.
    const Quaternion q = p.rotation.w < 0.0f ? Quaternion(-p.rotation.x, -p.rotation.y, -p.rotation.z, -p.rotation.w)
                                             : p.rotation;
    const double rot[4] = {q.x, q.y, q.z, q.w};
    // A component of 0.5 gives 16383.5, which llround takes away from zero to 16384.
    for (int i = 0; i < 4; ++i) out[3 + i] = std::llround(rot[i] * PoseTrack::RotationUnits);
}

PoseTrack::Pose Unquantise(const int64_t* v) {
    PoseTrack::Pose p;
    p.position = Vector3(static_cast<float>(static_cast<double>(v[0]) * PoseTrack::PositionUnit),
                         static_cast<float>(static_cast<double>(v[1]) * PoseTrack::PositionUnit),
                         static_cast<float>(static_cast<double>(v[2]) * PoseTrack::PositionUnit));
    // Rounding leaves the quaternion slightly off unit length, so it is normalised before use.
    p.rotation = Quaternion(static_cast<float>(static_cast<double>(v[3]) / PoseTrack::RotationUnits),
                            static_cast<float>(static_cast<double>(v[4]) / PoseTrack::RotationUnits),
                            static_cast<float>(static_cast<double>(v[5]) / PoseTrack::RotationUnits),
                            static_cast<float>(static_cast<double>(v[6]) / PoseTrack::RotationUnits))
                     .Normalized();
    return p;
}

}  // namespace

std::vector<std::string> PoseTrack::FormatSamples() const {
    std::vector<std::string> lines;
    lines.reserve(_samples.size());
    const size_t n = static_cast<size_t>(BodyCount()) * ValuesPerBody;
    // Starting from zeros makes the first line hold the full values: x at 1.250 m and then 1.253 m
    // writes 1250, then 3.
    std::vector<int64_t> previous(n, 0), current(n, 0);
    for (const std::vector<Pose>& sample : _samples) {
        for (size_t b = 0; b < sample.size(); ++b) Quantise(sample[b], &current[b * ValuesPerBody]);
        std::string line = "[";
        for (size_t i = 0; i < n; ++i) {
            if (i) line += ',';
            // The difference is taken between rounded values, so rounding errors do not add up
            // along the track.
            line += std::to_string(current[i] - previous[i]);
        }
        line += ']';
        lines.push_back(std::move(line));
        // The old buffer can be reused uncleared, because each sample holds BodyCount poses and
        // overwrites all n values.
        previous.swap(current);
    }
    return lines;
}

bool PoseTrack::AppendWritten(const std::vector<int64_t>& values) {
    const size_t n = static_cast<size_t>(BodyCount()) * ValuesPerBody;
    if (values.size() != n || n == 0) return false;
    // The first line is added to zeros, mirroring FormatSamples.
    if (_lastWritten.size() != n) _lastWritten.assign(n, 0);
    // Sums stay in whole numbers and are exact. Append does not touch _lastWritten, so a line
    // counts from the last line read, not from a sample appended in between.
    for (size_t i = 0; i < n; ++i) _lastWritten[i] += values[i];
    std::vector<Pose> poses(static_cast<size_t>(BodyCount()));
    for (size_t b = 0; b < poses.size(); ++b) poses[b] = Unquantise(&_lastWritten[b * ValuesPerBody]);
    _samples.push_back(std::move(poses));
    return true;
}
