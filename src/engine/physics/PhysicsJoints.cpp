// Joints in a world: the bodies a joint joins (it waits until both are simulated), its
// rest frames taken from where things are when it is built, the constraint of its kind
// (PhysicsCharacterJoint.cpp, PhysicsFixedJoint.cpp) and its removal.
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsJointKinds.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

void PhysicsWorld::Impl::RemoveJointFromBullet(JointRecord& j) {
    if (j.inBullet) {
        world.removeConstraint(j.constraint.get());
        // A body hanging asleep from the joint must notice that it is free.
        if (j.own && j.own->body) j.own->body->activate();
        if (j.connected && j.connected->body) j.connected->body->activate();
    }
    j.inBullet = false;
    if (j.own) std::erase(j.own->joints, &j);
    if (j.connected) std::erase(j.connected->joints, &j);
    j.constraint.reset();
}

void PhysicsWorld::Impl::BuildJoint(JointRecord& j) {
    Joint& joint = *j.joint;
    Rigidbody* ownRb = joint.GetComponent<Rigidbody>();
    BodyRecord* own = FindBody(ownRb);
    if (!ownRb) {
        if (!j.warnedNoBody)
            Log::Error(std::string(joint.TypeName()) + " on '" + joint.Name() +
                           "' needs a Rigidbody on the same object; the joint does nothing",
                       &joint);
        j.warnedNoBody = true;
        return;
    }
    if (!own || !own->inBullet) return;  // waits for its body
    Rigidbody* connRb = joint.ConnectedBody();
    BodyRecord* conn = FindBody(connRb);
    if (connRb && (!conn || !conn->inBullet)) return;  // waits for the connected body
    if (conn == own) {
        if (!j.warnedNoBody)
            Log::Error(std::string(joint.TypeName()) + " on '" + joint.Name() + "' is connected to its own body",
                       &joint);
        j.warnedNoBody = true;
        return;
    }
    const bool rebuildFrames = j.framesDirty || !j.captured || j.own != own || j.connected != conn;
    RemoveJointFromBullet(j);
    j.own = own;
    j.connected = conn;

    // ---- rest frames, taken from the current pose ----
    if (rebuildFrames) {
        const Transform* ot = ownRb->transform();
        btMatrix3x3 axes = btMatrix3x3::getIdentity();
        if (joint.Kind() == JointKind::Character) axes = CharacterJointAxes(static_cast<const CharacterJoint&>(joint));
        j.frameOwn = btTransform(axes, ToBt(Vector3::Scale(ot->LossyScale(), joint.Anchor())));
        const btTransform worldFrame = PoseOf(ot) * j.frameOwn;
        if (connRb) {
            const Transform* ct = connRb->transform();
            if (joint.AutoConfigureConnectedAnchor())
                joint._connectedAnchor = ct->InverseTransformPoint(FromBt(worldFrame.getOrigin()));
            const btTransform connPose = PoseOf(ct);
            j.frameConn = btTransform(connPose.getBasis().transpose() * worldFrame.getBasis(),
                                      ToBt(Vector3::Scale(ct->LossyScale(), joint.ConnectedAnchor())));
        } else {
            if (joint.AutoConfigureConnectedAnchor()) joint._connectedAnchor = FromBt(worldFrame.getOrigin());
            j.frameConn = btTransform(worldFrame.getBasis(), ToBt(joint.ConnectedAnchor()));
        }
        j.captured = true;
        j.framesDirty = false;
        // Mass ratios beyond about 1:10 between joined bodies let joints stretch.
        if (conn && !ownRb->IsKinematic() && !connRb->IsKinematic() && !j.warnedMass) {
            const float ratio = std::max(ownRb->Mass(), connRb->Mass()) / std::min(ownRb->Mass(), connRb->Mass());
            if (ratio > 10.0f) {
                Log::Warning(std::string(joint.TypeName()) + " on '" + joint.Name() + "' joins masses " +
                                 std::to_string(ownRb->Mass()) + " and " + std::to_string(connRb->Mass()) +
                                 " kg; beyond 1:10 the joint stretches",
                             &joint);
                j.warnedMass = true;
            }
        }
    }
    // ---- the Bullet constraint of the joint's kind, between centre-of-mass frames ----
    const ConstraintFrames frames{conn ? *conn->body : btTypedConstraint::getFixedBody(), *own->body,
                                  conn ? conn->comFrame.inverse() * j.frameConn : j.frameConn,
                                  own->comFrame.inverse() * j.frameOwn};
    switch (joint.Kind()) {
        case JointKind::Character:
            j.constraint = BuildCharacterConstraint(j, static_cast<const CharacterJoint&>(joint), frames);
            break;
        case JointKind::Fixed: j.constraint = BuildFixedConstraint(frames); break;
    }
    j.constraint->setJointFeedback(&j.feedback);
    j.constraint->enableFeedback(true);
    j.limitsDirty = true;
    UpdateJointLimits(j);
    // Joints may take fewer passes than contacts: they are most of the solver's rows.
    if (const int passes = PhysicsSettings::Project().jointSolverIterations; passes > 0)
        j.constraint->setOverrideNumSolverIterations(passes);
    world.addConstraint(j.constraint.get(), !joint.EnableCollision());
    own->joints.push_back(&j);
    if (conn) conn->joints.push_back(&j);
    j.inBullet = true;
}

void PhysicsWorld::Impl::UpdateJointLimits(JointRecord& j) {
    j.limitsDirty = false;
    if (!j.constraint || j.joint->Kind() != JointKind::Character) return;
    // A limit change may need the other kind of constraint; building it sets the limits.
    if (!UpdateCharacterLimits(j, static_cast<const CharacterJoint&>(*j.joint))) BuildJoint(j);
}

}  // namespace engine
