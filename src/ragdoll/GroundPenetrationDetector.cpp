#include "ragdoll/GroundPenetrationDetector.h"

ENGINE_REGISTER_COMPONENT(GroundPenetrationDetector) { RegisterGroundSensorFields(t); }
