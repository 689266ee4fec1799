#include "ragdoll/RagdollPoseData.h"

const RagdollPoseData::Pose* RagdollPoseData::FindPose(const std::string& name) const {
    for (const Pose& pose : poses)
        if (pose.poseName == name) return &pose;
    return nullptr;
}
