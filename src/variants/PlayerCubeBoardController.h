#pragma once
// The earlier hovering cube board, kept beside the current one as a selectable variant.
// It shares the current board's input model and movement (CubeBoardControllerBase) but
// hovers on a single spring ray straight down from the body, takes the raw ground
// normal (no smoothing, no grounded clock, so it is no ground-state provider for the
// ragdoll), has no dead flag (it hovers on after a kill zone), and orients its visual
// model without smoothing the up axis or pitching the nose.
#include "variants/CubeBoardControllerBase.h"

class PlayerCubeBoardController : public CubeBoardControllerBase {
public:
    ENGINE_COMPONENT(PlayerCubeBoardController)

protected:
    engine::CollisionDetectionMode BodyCollisionDetection() const override {
        return engine::CollisionDetectionMode::Continuous;
    }
    bool AlwaysTakeOwnBoxCollider() const override { return true; }
    bool DisablesBoardTriggers() const override { return true; }
    void CheckGround(float dt) override;
    void ApplyHoverStages(float dt) override;
    const char* LogName() const override { return "PlayerCubeBoardController"; }
};
