/*
 * Maps a speed to a share from 0 to 1 and blends trail width and alpha by it. Awake takes private
 * copies of the trail's gradient and alpha keys; each Update picks a speed source and passes its
 * speed to ApplySpeed, which rewrites those copies and assigns the result to the trail.
 */
#include "feedback/BoardTrailEffect.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "rider/SkaterInputController.h"

ENGINE_REGISTER_COMPONENT(BoardTrailEffect) {
    t.Field("skaterInputController", &BoardTrailEffect::skaterInputController);
    t.Field("playerCubeBoardSource", &BoardTrailEffect::playerCubeBoardSource);
    t.Field("settings", &BoardTrailEffect::settings);
}

float BoardTrailEffect::EffectShare(float speed, float speedForMaxEffect) {
    if (speedForMaxEffect <= 0.0f) return 1.0f;
    return engine::Mathf::Clamp01(speed / speedForMaxEffect);
}

void BoardTrailEffect::Awake() {
    _trail = GetComponent<engine::TrailRenderer>();
    if (const engine::TrailRenderer* trail = _trail.Get()) {
        const engine::Gradient& g = trail->colorGradient;
        // Colours come from this copy from now on, so a gradient set on the trail later is
        // overwritten by the next ApplySpeed.
        _gradient = engine::Gradient(g.ColorKeys(), g.AlphaKeys());
        _alphaKeys = g.AlphaKeys();
    }
    _playerCubeBoard = dynamic_cast<IPlayerCubeBoard*>(playerCubeBoardSource.Get());
}

void BoardTrailEffect::Update() {
    const SkaterInputController* skater = skaterInputController.Get();
    const IPlayerCubeBoard* cube = PlayerCubeBoard();
    if (!_trail || !settings || (!skater && !cube)) return;
    ApplySpeed(skater ? skater->SmoothedSpeed() : cube ? cube->HorizSpeed() : 0.0f);
}

void BoardTrailEffect::ApplySpeed(float speed) {
    engine::TrailRenderer* trail = _trail.Get();
    if (!trail || !settings) return;
    const WobblejackSettings& s = *settings;
    const float t = EffectShare(speed, s.trailSpeedForMaxEffect);
    // With widths 0.2 to 0.6, half the maximum speed gives t = 0.5 and a width of 0.4.
    trail->widthMultiplier = s.trailMinWidth + t * (s.trailMaxWidth - s.trailMinWidth);
    const float alpha = s.trailMinAlpha + t * (s.trailMaxAlpha - s.trailMinAlpha);
    // One alpha along the whole trail; the keys keep their times.
    for (engine::GradientAlphaKey& k : _alphaKeys) k.alpha = alpha;
    _gradient.SetKeys(_gradient.ColorKeys(), _alphaKeys);
    trail->colorGradient = _gradient;
}
