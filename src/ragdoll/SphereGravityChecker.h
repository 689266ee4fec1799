#pragma once
// Ground sensor: a trigger sphere below the rider: the floor test and the extra gravity read it.
#include "ragdoll/GroundContactSensor.h"

class SphereGravityChecker : public GroundContactSensor {
public:
    ENGINE_COMPONENT(SphereGravityChecker)
};
