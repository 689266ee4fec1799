#pragma once
// The desktop window: an SDL2 window with an OpenGL ES 3.0 context (desktop GL 3.3
// core where ES is not available), vsync, and its events turned into calls on an
// IWindowEventSink. Positions reach the sink in game-screen pixels with the origin at
// the bottom-left (see Screen), whatever the window's size or pixel density.
//
//   engine::Window window;
//   if (!window.Open({.width = 540, .height = 960})) { log window.LastError(); run headless; }
//   each frame: window.PollEvents(&sink); ... render ...; window.SwapBuffers();
//
// Under SDL_VIDEODRIVER=offscreen the same code runs with no display (tests, CI).
// Main thread only; one window per process.
#include <cstdint>
#include <string>

#include "engine/core/Vector2.h"
#include "engine/input/KeyCode.h"

struct SDL_Window;

namespace engine {

enum class GraphicsApi {
    Auto,      ///< GL ES 3.0, else desktop GL 3.3 core
    GLES3,     ///< GL ES 3.0 only
    GL33Core,  ///< desktop GL 3.3 core only
};

/// Phase of one finger's touch event.
enum class TouchEventPhase { Down, Move, Up, Cancel };

struct WindowSettings {
    std::string title = "Wobble";
    int width = 540;           ///< window size in screen coordinates (portrait by default)
    int height = 960;
    bool fullscreen = false;   ///< desktop full screen at the display's size (width and height then only
                               ///< matter when full screen is left)
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;       ///< create without showing (screenshots, tests)
    GraphicsApi api = GraphicsApi::Auto;  ///< WOBBLE_GL_API=gles3|gl33 overrides Auto
};

/// Receives the window's input and life events. Every method has an empty default.
/// Positions are game-screen pixels, origin bottom-left, y up.
class IWindowEventSink {
public:
    virtual ~IWindowEventSink() = default;
    /// A mouse button went down (0 left, 1 right, 2 middle). Touches never come here.
    virtual void OnPointerDown(int /*button*/, Vector2 /*position*/) {}
    /// The mouse moved (buttons held or not).
    virtual void OnPointerMove(Vector2 /*position*/) {}
    /// A mouse button went up.
    virtual void OnPointerUp(int /*button*/, Vector2 /*position*/) {}
    /// One finger of a touch screen; fingerId stays the same from Down to Up or Cancel.
    virtual void OnTouch(int64_t /*fingerId*/, TouchEventPhase /*phase*/, Vector2 /*position*/) {}
    /// A key went down or up: the game's key (KeyCode::None for keys it does not know),
    /// SDL's name of it ("A", "Left", "Keypad 4"), and whether the down is a key repeat.
    virtual void OnKey(KeyCode /*key*/, const char* /*keyName*/, bool /*down*/, bool /*repeat*/) {}
    /// The drawable size changed (pixels). Screen already knows the new size.
    virtual void OnResize(int /*width*/, int /*height*/) {}
    /// The window gained or lost the input focus.
    virtual void OnFocus(bool /*focused*/) {}
    /// The window was minimised or hidden (true), or shown again (false).
    virtual void OnMinimized(bool /*minimized*/) {}
    /// The user asked to close the window.
    virtual void OnQuit() {}
};

/// The game's key for an SDL key code; KeyCode::None when the game has no such key.
KeyCode KeyCodeFromSdl(int sdlKeyCode);

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and makes its GL context current. Returns false (and closes
    /// everything it opened) when no window or no GL context of the asked API can be
    /// made; LastError() then says why.
    [[nodiscard]] bool Open(const WindowSettings& settings);
    /// Destroys the context and the window (also done by the destructor).
    void Close();
    bool IsOpen() const { return _window != nullptr; }

    /// Drains the event queue, forwarding to sink (may be null: events are dropped, but
    /// resizes still reach Screen and a quit request is still remembered).
    void PollEvents(IWindowEventSink* sink);
    /// A quit was requested (window closed) since Open.
    bool QuitRequested() const { return _quitRequested; }
    /// Shows the frame drawn into the back buffer.
    void SwapBuffers();

    /// Turns vsync on or off; returns whether the driver accepted the change.
    bool SetVsync(bool on);
    bool Vsync() const { return _vsync; }
    /// Full screen at the display's size, or back to the window's last windowed size.
    /// Works without a window manager too (the window is moved and sized itself).
    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    /// The size of the display the window is on (pixels); 0 x 0 when SDL cannot tell.
    void DisplaySize(int& outWidth, int& outHeight) const;
    void SetTitle(const std::string& title);

    /// Drawable size in pixels (may exceed the window size on high-density displays).
    int DrawableWidth() const { return _drawableWidth; }
    int DrawableHeight() const { return _drawableHeight; }
    /// The API of the current context and its version string ("OpenGL ES 3.2 Mesa ...").
    GraphicsApi Api() const { return _api; }
    const std::string& GLVersion() const { return _glVersion; }
    const std::string& GLRenderer() const { return _glRenderer; }
    /// The display's diagonal dots per inch; 0 when SDL cannot tell.
    float DisplayDpi() const;
    /// The display's refresh rate in Hz; 0 when SDL cannot tell.
    int DisplayRefreshRate() const;
    const std::string& LastError() const { return _lastError; }
    SDL_Window* Handle() const { return _window; }
    void* GLContext() const { return _context; }

private:
    bool TryOpen(const WindowSettings& settings, GraphicsApi api);
    void UpdateDrawableSize();
    Vector2 MouseToScreen(int x, int y) const;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    GraphicsApi _api = GraphicsApi::Auto;
    std::string _glVersion;
    std::string _glRenderer;
    std::string _lastError;
    int _drawableWidth = 0;
    int _drawableHeight = 0;
    bool _vsync = false;
    bool _quitRequested = false;
    bool _ownsSdlVideo = false;
    bool _minimized = false;
    int _windowedWidth = 540;   ///< size to go back to when full screen is left
    int _windowedHeight = 960;
};

}  // namespace engine
