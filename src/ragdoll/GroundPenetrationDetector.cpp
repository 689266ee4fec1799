/*
 * Registers the sensor with the layer field it inherits from GroundContactSensor.
 */
#include "ragdoll/GroundPenetrationDetector.h"

#include "engine/assets/FieldCodec.h"

ENGINE_REGISTER_COMPONENT(GroundPenetrationDetector) { RegisterGroundSensorFields(t); }
