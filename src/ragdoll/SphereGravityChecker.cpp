/*
 * Registers this sensor type through RegisterGroundSensorFields, adding no fields of its own.
 */
#include "ragdoll/SphereGravityChecker.h"

#include "engine/assets/FieldCodec.h"

ENGINE_REGISTER_COMPONENT(SphereGravityChecker) { RegisterGroundSensorFields(t); }
