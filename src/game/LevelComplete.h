#pragma once
// The clear banner: a main image that pops in and a back image that grows past it
// while it fades out.
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"

namespace Ovelto::HyperCasual {

class LevelComplete : public engine::Behaviour {
public:
    ENGINE_COMPONENT(LevelComplete)

    bool autoUpdate = true;           ///< animate every frame with the frame time
    bool animationEnabled = true;     ///< pop in; when false the banner shows at full size at once
    float mainScaleSpeed = 16.0f;     ///< 1/s, rate at which the main image grows towards scale 1
    float backScaleSpeed = 12.0f;     ///< 1/s, rate at which the back image grows towards backMaxScale
    float backMaxScale = 1.2f;        ///< final scale of the back image
    float backAlphaDecaySpeed = 4.0f; ///< 1/s, rate at which the back image fades out
    engine::Ref<engine::Graphic> back;  ///< the back image (any drawn UI element)
    engine::Ref<engine::Graphic> main;  ///< the main image (any drawn UI element: an image, or a text as the banner's lettering)

    /// Shows the banner: main enabled, both colours opaque white; animated: both scales
    /// 0 and back enabled; not animated: back disabled, main at scale 1.
    void Show();
    /// Disables both images.
    void Hide();
    void SetEnableAnimation(bool enabled) { animationEnabled = enabled; }
    /// One animation step of dt seconds; nothing unless main is enabled and animated.
    void ManualUpdate(float deltaTime);


    void Start() override;
    void Update() override;
};

}  // namespace Ovelto::HyperCasual
