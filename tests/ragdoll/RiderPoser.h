#pragma once
// Drives the rider's stabiliser with a pose of the pose library the way the skater
// controller does: each bone's target is its parent's current world rotation times the
// pose's local angles (feet skipped: the board joints hold them), the hips' angles plus
// the lean, the whole turned by a rotation. Tests and the benchmark use it to stand the
// rider without the controller.
#include <map>
#include <string>

#include "engine/core/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "ragdoll/RagdollPoseData.h"
#include "ragdoll/RagdollStabilizer.h"

namespace testsupport {

class RiderPoser {
public:
    /// Caches the bones under root by name (the first of a name wins).
    explicit RiderPoser(engine::GameObject& root) : _stabilizer(root.GetComponent<RagdollStabilizer>()) {
        root.VisitPreOrder(false, [this](const engine::GameObject* go) {
            _bones.emplace(go->Name(), go->transform());
            return true;
        });
    }

    /// Writes the pose's targets into the stabiliser (nothing without one or without a pose).
    void Apply(const RagdollPoseData::Pose* pose, float leanAngle = 0.0f,
               const engine::Quaternion& rotation = engine::Quaternion::Identity(),
               const engine::Vector3& leanAxis = {1.0f, 0.0f, 0.0f}) const {
        if (!_stabilizer || !pose) return;
        for (const RagdollPoseData::BonePose& b : pose->bones) {
            if (b.boneName.find("Foot") != std::string::npos) continue;
            engine::Vector3 angles = b.localEulerAngles;
            if (b.boneName == "Hips") angles += leanAxis * leanAngle;
            engine::Quaternion parent = engine::Quaternion::Identity();
            auto it = _bones.find(b.boneName);
            if (it != _bones.end() && it->second->Parent()) parent = it->second->Parent()->Rotation();
            _stabilizer->UpdateBoneTargetRotation(b.boneName, rotation * (parent * engine::Quaternion::Euler(angles)));
        }
    }

private:
    RagdollStabilizer* _stabilizer;
    std::map<std::string, engine::Transform*> _bones;
};

}  // namespace testsupport
