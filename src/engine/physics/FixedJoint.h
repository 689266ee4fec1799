#pragma once
// Locks two bodies (or a body and the world) in the relative pose they have when the
// joint is first simulated; the anchors say where the joint point is, which is where
// its force and torque are measured.
#include "engine/physics/Joint.h"

namespace engine {

class FixedJoint : public Joint {
public:
    ENGINE_COMPONENT(FixedJoint)
    JointKind Kind() const override { return JointKind::Fixed; }
};

}  // namespace engine
