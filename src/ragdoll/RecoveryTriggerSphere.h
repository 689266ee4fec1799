#pragma once
// Ground sensor: a trigger sphere that touches the ground when the body lies down: fall detection reads it.
#include "ragdoll/GroundContactSensor.h"

class RecoveryTriggerSphere : public GroundContactSensor {
public:
    ENGINE_COMPONENT(RecoveryTriggerSphere)
};
