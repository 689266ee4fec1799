/*
 * Works out a texture size from the pixel density, creates the render texture and hands it to the
 * camera and the raw image. ManualStart passes the current screen figures to ScaledSize, which
 * uses nothing but its arguments, and the camera, the image and this component then share one
 * texture.
 */
#include "services/ScreenScaler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"

namespace Ovelto {

namespace {

/// x rounded up to a whole pixel, at least 1. A product that is whole but for rounding
/// noise (100 / 96 x 960 comes out a hair above 1000) keeps that whole number.
int CeilPixels(double x) { return std::max(1, static_cast<int>(std::ceil(x - 1e-6))); }

}  // namespace

ScreenScaler::Size ScreenScaler::ScaledSize(int requestDpi, int minVMin, float screenDpi, int width, int height) {
    // With the defaults, a 1080 x 2400 screen at 400 dpi gives s = 0.25 and a texture of 270 x
    // 600.
    double s = screenDpi > 0.0f ? static_cast<double>(requestDpi) / static_cast<double>(screenDpi) : 1.0;
    const int shorter = std::min(width, height);
    // At 500 dpi the same screen gives 0.2, so 216 pixels across; s is raised to 240 / 1080 and
    // the result is 240 x 534. One s for both sides keeps the screen's proportions.
    if (shorter > 0) s = std::max(s, static_cast<double>(minVMin) / static_cast<double>(shorter));
    return {CeilPixels(s * width), CeilPixels(s * height)};
}

void ScreenScaler::ManualStart() {
    const Size size = ScaledSize(requestDpi, minVMin, engine::DeviceInfo::ScreenDpi(), engine::Screen::Width(),
                                 engine::Screen::Height());
    _texture = std::make_shared<engine::RenderTexture>(
        size.width, size.height, 24, 1, "RT_" + std::to_string(size.width) + "x" + std::to_string(size.height));
    // The two references are checked separately, so one missing does not keep the other from its
    // texture.
    if (engine::Camera* camera = mainCamera.Get()) camera->targetTexture = _texture;
    else engine::Log::Error("[ScreenScaler] mainCamera が未設定です。", this);
    if (engine::RawImage* image = blitDestination.Get()) image->texture = _texture;
    else engine::Log::Error("[ScreenScaler] blitDestination が未設定です。", this);
}

int ScreenScaler::ScaledWidth() const { return _texture ? _texture->Width() : 0; }

int ScreenScaler::ScaledHeight() const { return _texture ? _texture->Height() : 0; }

}  // namespace Ovelto

using Ovelto::ScreenScaler;
ENGINE_REGISTER_COMPONENT(ScreenScaler) {
    t.Field("requestDpi", &ScreenScaler::requestDpi);
    t.Field("minVMin", &ScreenScaler::minVMin);
    t.Field("mainCamera", &ScreenScaler::mainCamera);
    t.Field("blitCamera", &ScreenScaler::blitCamera);
    t.Field("blitDestination", &ScreenScaler::blitDestination);
}
