#pragma once
// The FPS overlay on the hub's canvas: the smoothed frame rate, a spike-weighted frame
// rate (the rate of the power mean of frame times, which the longest frames dominate),
// the screen size and saved rendering density, the interstitial timer, the saved
// anti-aliasing and shadow-cascade state and the physics rate. It measures every frame,
// shown or not; the text is written only while shown. Made by the hub from the template
// "Ovelto/Prefabs/FpsView" when the debug menu's FPS toggle is first switched on.
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/IFpsView.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Ovelto::HyperCasual {

class SystemService;

class FpsView : public engine::Behaviour, public IFpsView {
public:
    ENGINE_COMPONENT(FpsView)

    engine::Ref<engine::Text> text;         ///< the overlay text; the view is visible while it is enabled
    engine::Ref<engine::Image> background;  ///< panel behind the text; may be null
    float spikePower = 8.0f;                ///< exponent of the spike-weighted mean
    float interpolation = 0.05f;            ///< smoothing per frame, used clamped to [0, 1]

    /// Keeps the hub (may be null: the hub's figures then read 0) and shows the text and panel.
    void Show(SystemService* systemService) override;
    /// Hides the text and panel.
    void Hide() override;
    /// text exists and is enabled.
    bool Visible() const override;

    /// Smoothed frame time (s) and smoothed frame time raised to spikePower.
    float FrameTime() const { return frameTime; }
    float FrameTimePowered() const { return frameTimePowered; }
    /// Average frames per second: 1 / FrameTime.
    float AverageFps() const;
    /// Spike-weighted frames per second: 1 / FrameTimePowered^(1 / spikePower).
    float SpikeFps() const;

    /// One measurement with the frame time dt (s); Update calls it with the unscaled frame time.
    void Measure(float dt);
    /// The overlay text for the current figures.
    std::string Compose() const;

    void Update() override;

private:
    engine::Ref<SystemService> systemService;
    float frameTime = 0.0f;
    float frameTimePowered = 0.0f;
};

}  // namespace Ovelto::HyperCasual
