/*
 * Finds poses by a linear scan over the list and registers the pose records' fields under their
 * string keys.
 */
#include "ragdoll/RagdollPoseData.h"

#include "engine/assets/FieldCodec.h"

const RagdollPoseData::Pose* RagdollPoseData::FindPose(const std::string& name) const {
    // Iterates by reference because the result points into poses; changing that vector can leave
    // it dangling.
    for (const Pose& pose : poses)
        if (pose.poseName == name) return &pose;
    return nullptr;
}

ENGINE_REGISTER_RECORD(RagdollPoseData::BonePose) {
    t.Field("boneName", &RagdollPoseData::BonePose::boneName);
    t.Field("localEulerAngles", &RagdollPoseData::BonePose::localEulerAngles);
}

ENGINE_REGISTER_RECORD(RagdollPoseData::Pose) {
    t.Field("poseName", &RagdollPoseData::Pose::poseName);
    t.Field("bones", &RagdollPoseData::Pose::bones);
}

ENGINE_REGISTER_RECORD(RagdollPoseData) { t.Field("poses", &RagdollPoseData::poses); }
