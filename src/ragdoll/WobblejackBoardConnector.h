#pragma once
// Joins the rider's feet to the board with fixed joints where they stand, releases them
// when the rider dies, and (when enabled in the ragdoll settings) kills the rider once a
// joint of each leg has stayed broken for bothFeetDetachDeathDelay seconds. Sits on the
// board object, below the ragdoll's root.
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class CharacterJoint;
class FixedJoint;
class Rigidbody;
}  // namespace engine
class Ragdoll;
class RagdollPart;

class WobblejackBoardConnector : public engine::Behaviour {
public:
    ENGINE_COMPONENT(WobblejackBoardConnector)

    /// Joins the feet and, when the both-legs death is on, collects the leg joints.
    void Start() override;
    /// Releases the feet of a dead rider; runs the both-legs timer (frame time).
    void Update() override;

    /// The foot joints are in place.
    bool IsConnected() const { return isConnected; }
    engine::FixedJoint* LeftFootJoint() const { return leftFootJoint.Get(); }
    engine::FixedJoint* RightFootJoint() const { return rightFootJoint.Get(); }
    /// Leg joints collected at set-up (entries read as null once broken).
    const std::vector<engine::Ref<engine::CharacterJoint>>& LeftLegJoints() const { return leftLegJoints; }
    const std::vector<engine::Ref<engine::CharacterJoint>>& RightLegJoints() const { return rightLegJoints; }
    /// Part passed with the both-legs death; may be null.
    RagdollPart* DeathNotifyPart() const { return deathNotifyPart.Get(); }
    /// Seconds both legs have been broken while armed.
    float BothLegsDetachTimer() const { return bothLegsDetachTimer; }

private:
    void CollectLegJoints();

    engine::Ref<::Ragdoll> ragdoll;
    engine::Ref<engine::FixedJoint> leftFootJoint;
    engine::Ref<engine::FixedJoint> rightFootJoint;
    bool isConnected = false;
    std::vector<engine::Ref<engine::CharacterJoint>> leftLegJoints;
    std::vector<engine::Ref<engine::CharacterJoint>> rightLegJoints;
    engine::Ref<RagdollPart> deathNotifyPart;
    bool leftLegWasPresent = false;
    bool rightLegWasPresent = false;
    float bothLegsDetachTimer = 0.0f;
};
