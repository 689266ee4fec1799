#pragma once
// The earlier cube board's pose driver: the shared pose choice and application of
// CubeBoardPoseDriverBase, without the crouch twist limits.
#include "variants/CubeBoardPoseDriverBase.h"

class PlayerCubeBoardRagdollPoseDriver : public CubeBoardPoseDriverBase {
public:
    ENGINE_COMPONENT(PlayerCubeBoardRagdollPoseDriver)

protected:
    CubeBoardControllerBase* FindController() const override;
    const char* LogName() const override { return "PlayerCubeBoardRagdollPoseDriver"; }
};
