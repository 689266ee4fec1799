#pragma once
// The game's screen: the pixel size the game renders at and reads pointer positions in
// (origin bottom-left, y up). By default it follows the window's drawable size; once a
// resolution is set (the resolution tuning does), the game renders at that size and the
// window shows the image scaled up to fill it. The set resolution is kept as a scale of
// the window: when the window changes size (a resize, full screen), the screen keeps
// that scale of the new size, so its shape, and the UI laid out on it, follows the
// window. Only rounding can leave a pixel's bar at an edge (ViewportInWindow).
// Headless there is no window: the app sets the size it simulates. Main thread only.
#include "engine/core/Vector2.h"

namespace engine {

/// Integer rectangle in pixels: x, y of the bottom-left corner, width, height.
struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const RectInt&) const = default;
};

class Screen {
public:
    /// Width of the game screen in pixels (> 0).
    static int Width() { return _width; }
    /// Height of the game screen in pixels (> 0).
    static int Height() { return _height; }
    /// The full-screen flag last requested through SetResolution.
    static bool FullScreen() { return _fullScreen; }
    /// Renders and reads input at width x height from now on (values below 1 become 1),
    /// and at the same scale of the window when the window's size changes later. A
    /// desktop window keeps its size and full-screen state; the image is scaled to it.
    static void SetResolution(int width, int height, bool fullScreen);
    /// Drops the resolution set by SetResolution: the screen follows the window again.
    static void ClearResolution();
    /// Whether SetResolution fixed the size.
    static bool HasFixedResolution() { return _fixed; }

    /// Window layer (or headless app): the window's drawable size in pixels changed. A
    /// set resolution is scaled with it.
    static void SetWindowSize(int width, int height);
    static int WindowWidth() { return _windowWidth; }
    static int WindowHeight() { return _windowHeight; }
    /// Where the screen image sits in the window: the largest rectangle of the screen's
    /// aspect ratio centred in it, in window pixels, origin bottom-left.
    static RectInt ViewportInWindow();
    /// Converts a window pixel position (origin bottom-left) to screen pixels.
    static Vector2 WindowToScreen(Vector2 windowPosition);

    /// Back to 540 x 960 following the window, nothing fixed (tests).
    static void Reset();

private:
    static inline int _width = 540;
    static inline int _height = 960;
    static inline int _windowWidth = 540;
    static inline int _windowHeight = 960;
    static inline bool _fixed = false;
    static inline bool _fullScreen = false;
    static inline double _scaleX = 1.0;  ///< set width / window width at SetResolution
    static inline double _scaleY = 1.0;
};

}  // namespace engine
