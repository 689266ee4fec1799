#include "ragdoll/RecoveryTriggerSphere.h"

ENGINE_REGISTER_COMPONENT(RecoveryTriggerSphere) { RegisterGroundSensorFields(t); }
