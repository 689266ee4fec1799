/*
 * Ties the shared anchor to this board variant by choosing which controller type it looks up.
 */
#include "variants/PlayerCubeBoardRagdollAnchor.h"

#include "ragdoll/Ragdoll.h"
#include "variants/PlayerCubeBoardController.h"

ENGINE_REGISTER_COMPONENT(PlayerCubeBoardRagdollAnchor) { RegisterCubeBoardAnchorFields(t); }

CubeBoardControllerBase* PlayerCubeBoardRagdollAnchor::FindController() const {
    return GetComponent<PlayerCubeBoardController>();
}
