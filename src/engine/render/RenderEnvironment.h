#pragma once
// The look of a scene's surroundings: the sky gradient (zenith, horizon, ground), the
// ambient light from above and below, and distance fog that fades far objects into
// the sky behind them. The first enabled one in a scene is used; without one the
// renderer uses these defaults (a pale blue day). Colours are display colours.
#include "engine/assets/Reflect.h"
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class RenderEnvironment : public Behaviour {
public:
    ENGINE_COMPONENT(RenderEnvironment)

    Color skyZenithColor = Color::FromBytes(92, 148, 222);
    Color skyHorizonColor = Color::FromBytes(206, 226, 240);
    Color groundColor = Color::FromBytes(150, 160, 170);      ///< sky below the horizon
    Color ambientSkyColor = Color::FromBytes(150, 175, 215);  ///< light on faces turned up
    Color ambientGroundColor = Color::FromBytes(105, 95, 90); ///< light on faces turned down
    float ambientIntensity = 0.8f;
    bool fog = true;
    float fogStart = 25.0f;   ///< m: fog begins
    float fogEnd = 220.0f;    ///< m: objects are fully the sky's colour
    float sunSize = 1.0f;     ///< scale of the sun disc and glow in the sky (0: none)

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
