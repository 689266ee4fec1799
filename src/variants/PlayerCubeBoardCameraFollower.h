#pragma once
// The earlier cube board's camera: after all frame updates it turns a smoothed heading
// towards the board's, follows along a damped path at the offset behind it (never
// ahead of the offset along the heading) and looks at a point above the board.
#include <memory>

#include "engine/assets/Reflect.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "variants/PlayerCubeBoardCameraSettings.h"

class PlayerCubeBoardController;

class PlayerCubeBoardCameraFollower : public engine::Behaviour {
public:
    ENGINE_COMPONENT(PlayerCubeBoardCameraFollower)

    engine::Ref<engine::Transform> target;                          ///< the board's node
    std::shared_ptr<const PlayerCubeBoardCameraSettings> settings;  ///< shared tuning; none: no follow

    /// The heading the camera turns towards: the controller's, else the target's forward
    /// (or right) flattened, else world forward.
    engine::Vector3 TargetHeading() const;
    engine::Vector3 PositionDampVelocity() const { return positionDampVelocity; }
    bool Initialized() const { return initialized; }

    void LateUpdate() override;

private:
    engine::Vector3 positionDampVelocity;
    engine::Quaternion currentYaw = engine::Quaternion::Identity();
    bool initialized = false;
    engine::Ref<PlayerCubeBoardController> cachedController;
    bool controllerLookupDone = false;
    bool warnedMissingSettings = false;
};
