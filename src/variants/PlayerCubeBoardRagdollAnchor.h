#pragma once
// The earlier cube board's ragdoll anchor: the shared foot anchor of
// CubeBoardRagdollAnchorBase alone, without the detachment deaths and without handing
// the board's ground state to the ragdoll.
#include "variants/CubeBoardRagdollAnchorBase.h"

class PlayerCubeBoardRagdollAnchor : public CubeBoardRagdollAnchorBase {
public:
    ENGINE_COMPONENT(PlayerCubeBoardRagdollAnchor)

protected:
    CubeBoardControllerBase* FindController() const override;
    const char* LogName() const override { return "PlayerCubeBoardRagdollAnchor"; }
};
