#pragma once
// The off-screen alternative to changing the screen's resolution: the main camera draws
// into a texture at a chosen pixel density, and a raw image of the user interface shows
// that texture over the screen. The shorter side of the texture never drops below
// minVMin pixels, so a low density cannot make the picture unusable. Nothing in this
// game starts it (the hub's resolution tuning sets the screen instead); a scene that
// wants it places the component and calls ManualStart.
#include <memory>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class RawImage;
class RenderTexture;
}  // namespace engine

namespace Ovelto {

class ScreenScaler : public engine::Behaviour {
public:
    ENGINE_COMPONENT(ScreenScaler)

    int requestDpi = 100;  ///< pixel density the texture is drawn at
    int minVMin = 240;     ///< smallest length in pixels of the texture's shorter side
    engine::Ref<engine::Camera> mainCamera;  ///< draws into the texture
    /// The camera that draws the screen under the raw image (the user interface only);
    /// the scene sets it up, ManualStart leaves it as it is.
    engine::Ref<engine::Camera> blitCamera;
    engine::Ref<engine::RawImage> blitDestination;  ///< shows the texture

    struct Size {
        int width = 0, height = 0;
        bool operator==(const Size&) const = default;
    };
    /// The texture size for a screen of width x height pixels at screenDpi: the scale is
    /// requestDpi / screenDpi (1 when the screen reports no density, screenDpi <= 0),
    /// raised so that the shorter side reaches minVMin; each side is the scaled side
    /// rounded up, at least 1.
    static Size ScaledSize(int requestDpi, int minVMin, float screenDpi, int width, int height);

    /// Makes the texture for the screen as it is now, named "RT_<width>x<height>" with a
    /// 24-bit depth buffer, and lets mainCamera draw into it and blitDestination show it.
    /// A second call replaces the texture (the screen may have changed). A missing camera
    /// or raw image is logged; the texture is made all the same.
    void ManualStart();

    /// The texture's size; 0 before ManualStart.
    int ScaledWidth() const;
    int ScaledHeight() const;
    /// The texture; null before ManualStart.
    const std::shared_ptr<engine::RenderTexture>& Texture() const { return _texture; }

private:
    std::shared_ptr<engine::RenderTexture> _texture;
};

}  // namespace Ovelto
