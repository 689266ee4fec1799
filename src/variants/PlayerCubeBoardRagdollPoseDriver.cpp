/*
 * Ties the shared pose driver to this board variant: FindController picks the controller type, the
 * base does the rest.
 */
#include "variants/PlayerCubeBoardRagdollPoseDriver.h"

#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollStabilizer.h"
#include "variants/PlayerCubeBoardController.h"

ENGINE_REGISTER_COMPONENT(PlayerCubeBoardRagdollPoseDriver) { RegisterCubeBoardPoseDriverFields(t); }

CubeBoardControllerBase* PlayerCubeBoardRagdollPoseDriver::FindController() const {
    return GetComponent<PlayerCubeBoardController>();
}
