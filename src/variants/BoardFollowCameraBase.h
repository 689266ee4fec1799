#pragma once
// The plain follow camera of the flat and ball boards: after all frame updates it
// turns a smoothed heading towards the board's, follows along a damped path at the
// offset behind the board and looks at a point above it. Placed behind the board at
// once on its first run.
#include "engine/assets/Reflect.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

class BoardFollowCameraBase : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;         ///< the board's node
    engine::Vector3 offset{0.0f, 4.0f, -8.0f};     ///< m, in the heading's frame
    float lookAtHeightBias = 1.5f;                 ///< m above the target
    float positionSmoothTime = 0.2f;               ///< s
    float rotationSmoothTime = 0.15f;              ///< s

    void LateUpdate() override;

protected:
    /// The heading to follow: the target's forward flattened, its right when that is
    /// vertical, world forward when both are.
    virtual engine::Vector3 Heading() const;

private:
    engine::Vector3 _velocity;
    engine::Quaternion _yaw = engine::Quaternion::Identity();
    bool _initialized = false;
};

/// Registers the fields both plain cameras share, in their order.
template <class T>
void RegisterBoardFollowCameraFields(engine::TypeBuilder<T>& t) {
    t.Field("target", &T::target);
    t.Field("offset", &T::offset);
    t.Field("lookAtHeightBias", &T::lookAtHeightBias);
    t.Field("positionSmoothTime", &T::positionSmoothTime);
    t.Field("rotationSmoothTime", &T::rotationSmoothTime);
}
