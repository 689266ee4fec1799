/*
 * Keeps the window's size and the screen's size and converts between them. SetResolution records
 * the screen as a scale of the window, SetWindowSize applies that scale again, and ClearResolution
 * makes the two equal. ViewportInWindow places the image in the window, and WindowToScreen inverts
 * that placement. Sizes are held at 1 or more, so the divisions never meet zero.
 */
#include "engine/platform/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Screen::SetResolution(int width, int height, bool fullScreen) {
    _width = std::max(1, width);
    _height = std::max(1, height);
    _fullScreen = fullScreen;
    _fixed = true;
    // A width of 540 in a 1080 window gives 0.5; if the window later becomes 1200 wide, the screen
    // becomes 600.
    _scaleX = static_cast<double>(_width) / _windowWidth;
    _scaleY = static_cast<double>(_height) / _windowHeight;
}

void Screen::ClearResolution() {
    _fixed = false;
    _width = _windowWidth;
    _height = _windowHeight;
}

void Screen::SetWindowSize(int width, int height) {
    _windowWidth = std::max(1, width);
    _windowHeight = std::max(1, height);
    if (!_fixed) {
        _width = _windowWidth;
        _height = _windowHeight;
        return;
    }
    _width = std::max(1, static_cast<int>(std::lround(_windowWidth * _scaleX)));
    _height = std::max(1, static_cast<int>(std::lround(_windowHeight * _scaleY)));
}

RectInt Screen::ViewportInWindow() {
    // Fit the screen's aspect inside the window; equal aspects fill it exactly.
    const double sx = static_cast<double>(_windowWidth) / _width;
    const double sy = static_cast<double>(_windowHeight) / _height;
    const double s = std::min(sx, sy);
    RectInt r;
    r.width = std::max(1, static_cast<int>(std::lround(_width * s)));
    r.height = std::max(1, static_cast<int>(std::lround(_height * s)));
    r.width = std::min(r.width, _windowWidth);
    r.height = std::min(r.height, _windowHeight);
    // A screen that differs from the window's shape by rounding only fills it.
    if (_windowWidth - r.width <= 1 && _windowHeight - r.height <= 1) return {0, 0, _windowWidth, _windowHeight};
    // An odd spare pixel goes to the right or top: 5 spare pixels give x = 2 and leave 3.
    r.x = (_windowWidth - r.width) / 2;
    r.y = (_windowHeight - r.height) / 2;
    return r;
}

Vector2 Screen::WindowToScreen(Vector2 p) {
    const RectInt v = ViewportInWindow();
    // Nothing is clamped, so a point on a bar maps outside the screen.
    return {(p.x - static_cast<float>(v.x)) * static_cast<float>(_width) / static_cast<float>(v.width),
            (p.y - static_cast<float>(v.y)) * static_cast<float>(_height) / static_cast<float>(v.height)};
}

void Screen::Reset() {
    _windowWidth = 540;
    _windowHeight = 960;
    _fixed = false;
    _fullScreen = false;
    _scaleX = _scaleY = 1.0;
    _width = _windowWidth;
    _height = _windowHeight;
}

}  // namespace engine
