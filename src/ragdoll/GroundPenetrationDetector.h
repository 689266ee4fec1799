#pragma once
// Ground sensor: a trigger at each knee: the knee-penetration recovery reads it.
#include "ragdoll/GroundContactSensor.h"

class GroundPenetrationDetector : public GroundContactSensor {
public:
    ENGINE_COMPONENT(GroundPenetrationDetector)
};
