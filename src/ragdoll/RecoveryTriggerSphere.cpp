/*
 * Registers the component type through RegisterGroundSensorFields, adding no fields of its own.
 */
#include "ragdoll/RecoveryTriggerSphere.h"

#include "engine/assets/FieldCodec.h"

ENGINE_REGISTER_COMPONENT(RecoveryTriggerSphere) { RegisterGroundSensorFields(t); }
