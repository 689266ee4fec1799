#pragma once
// A library of named poses: each pose lists per-bone local rotations (Euler degrees,
// relative to the bone's parent) that the pose logic writes into the stabiliser's targets.
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Vector3.h"

struct RagdollPoseData {
    ENGINE_RECORD(RagdollPoseData)

    /// One bone's target inside a pose.
    struct BonePose {
        ENGINE_RECORD(BonePose)
        std::string boneName;              ///< matched against stabilised bones by substring
        engine::Vector3 localEulerAngles;  ///< degrees, relative to the bone's parent
    };

    /// A named pose; its bones are applied in list order.
    struct Pose {
        ENGINE_RECORD(Pose)
        std::string poseName = "New Pose";  ///< key, exact and case-sensitive
        std::vector<BonePose> bones;
    };

    std::vector<Pose> poses;

    /// The first pose named exactly name, or null when none is.
    const Pose* FindPose(const std::string& name) const;
};
