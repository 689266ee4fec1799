#pragma once
// Widens and brightens the board's trail with speed: from the skater settings' minimum
// width and opacity at rest to their maximum at trailSpeedForMaxEffect. The speed is
// the skater controller's smoothed board speed, or a cube board's horizontal speed.
// The trail keeps the colours and alpha-key times of its own gradient; only the alpha
// of its keys changes, the same all along the trail.
//
// Hooks: Awake (the trail and a copy of its gradient), Update (width and alpha).
#include <memory>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/render/Gradient.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "common/IPlayerCubeBoard.h"
#include "ragdoll/WobblejackSettings.h"

class SkaterInputController;

class BoardTrailEffect : public engine::Behaviour {
public:
    ENGINE_COMPONENT(BoardTrailEffect)

    engine::Ref<SkaterInputController> skaterInputController;  ///< speed source of the skater rider; may be null
    engine::Ref<engine::Component> playerCubeBoardSource;      ///< a cube board (used when it is an IPlayerCubeBoard); may be null
    std::shared_ptr<const WobblejackSettings> settings;        ///< trail limits; may be null (the trail is left alone)

    /// Share of the full effect at a speed (m/s): 1 when speedForMaxEffect <= 0, else
    /// speed / speedForMaxEffect clamped to 0..1.
    static float EffectShare(float speed, float speedForMaxEffect);
    /// The trail on this object, or null.
    engine::TrailRenderer* Trail() const { return _trail.Get(); }
    /// The cube board seen through its interface, or null.
    IPlayerCubeBoard* PlayerCubeBoard() const { return _playerCubeBoard.Get(); }

    void Awake() override;
    /// Sets the trail's width multiplier and alpha for this frame's speed (the skater's
    /// smoothed speed, else the cube board's); nothing without a trail, settings or source.
    void Update() override;
    /// Sets the trail's width multiplier and alpha for a speed (m/s); nothing without a
    /// trail or settings.
    void ApplySpeed(float speed);

private:
    engine::Ref<engine::TrailRenderer> _trail;
    engine::Gradient _gradient;
    std::vector<engine::GradientAlphaKey> _alphaKeys;
    engine::Ref<IPlayerCubeBoard> _playerCubeBoard;  // playerCubeBoardSource when it is one
};
