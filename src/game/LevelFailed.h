#pragma once
// A one-image failure banner that pops in. The level cycle does not show it (a failed
// run is followed directly by a reload of the same level); it is kept for scenes that
// want one.
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"

class LevelFailed : public engine::Behaviour {
public:
    ENGINE_COMPONENT(LevelFailed)

    engine::Ref<engine::Graphic> main;  ///< the image (any drawn UI element)
    float mainScaleSpeed = 16.0f;         ///< 1/s, rate at which the image grows towards scale 1

    /// Enables the image, opaque white, at scale 0.
    void Show();
    /// Disables the image.
    void Hide();

    void Start() override;
    /// While the image is enabled: s -> s + (1 - s)(1 - e^(-mainScaleSpeed dt)).
    void Update() override;
};
