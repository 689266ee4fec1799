#include "ragdoll/SphereGravityChecker.h"

ENGINE_REGISTER_COMPONENT(SphereGravityChecker) { RegisterGroundSensorFields(t); }
