/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into calls on an
 * IWindowEventSink. Open lets TryOpen attempt each permitted context kind and keeps the first that
 * works. Opening, resize events and full-screen switches all go through UpdateDrawableSize, which
 * keeps the drawable size and Screen in step. Pointer and touch positions become drawable pixels
 * with a bottom-left origin, then pass through Screen::WindowToScreen. Until Open has succeeded,
 * PollEvents, SwapBuffers and SetVsync do nothing.
 */
#include "engine/platform/Window.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {

const char* ApiName(GraphicsApi api) {
    switch (api) {
        case GraphicsApi::GLES3: return "OpenGL ES 3.0";
        case GraphicsApi::GL33Core: return "OpenGL 3.3 core";
        default: return "auto";
    }
}

// An explicit request wins; the variable is read only for Auto. The comparison is case-sensitive,
// and an unknown value leaves Auto, so Open still tries both kinds.
GraphicsApi ApiFromEnvironment(GraphicsApi requested) {
    if (requested != GraphicsApi::Auto) return requested;
    const char* env = std::getenv("WOBBLE_GL_API");
    if (!env) return requested;
    if (std::strcmp(env, "gles3") == 0) return GraphicsApi::GLES3;
    if (std::strcmp(env, "gl33") == 0) return GraphicsApi::GL33Core;
    Log::Warning(std::string("WOBBLE_GL_API='") + env + "' is not gles3 or gl33; choosing automatically");
    return requested;
}

// Major version from a GL_VERSION string: "OpenGL ES 3.2 Mesa" or "4.5 (Core Profile) Mesa".
int MajorVersion(const std::string& version) {
    // Skips to the first digit, and atoi then stops at the dot: "OpenGL ES 3.2 Mesa" gives 3. Text
    // without digits gives 0, which TryOpen rejects as too old.
    const char* p = version.c_str();
    while (*p && (*p < '0' || *p > '9')) ++p;
    return std::atoi(p);
}

}  // namespace

// Letters, digits and function keys are mapped by offset, SDLK_c being A + 2, so KeyCode must keep
// A to Z, Alpha0 to Alpha9 and F1 to F12 consecutive and in order. Keys not listed become None.
KeyCode KeyCodeFromSdl(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

Window::Window() = default;

Window::~Window() { Close(); }

bool Window::Open(const WindowSettings& settings) {
    // Opening again first releases the earlier window and context, which would otherwise leak when
    // the pointers are overwritten.
    Close();
    _lastError.clear();
    _quitRequested = false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // Touches arrive as touches only; the input layer maps the first finger to the
        // mouse itself, so SDL's synthetic events would count presses twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            _lastError = std::string("SDL video could not start: ") + SDL_GetError();
            return false;
        }
        // Set only when the video subsystem was started here, so Close does not shut down one that
        // was already running.
        _ownsSdlVideo = true;
    }
    const GraphicsApi api = ApiFromEnvironment(settings.api);
    std::string errors;
    // OpenGL ES is tried first under Auto; an explicit api leaves a single attempt. A failed
    // TryOpen destroys what it made, so the next attempt starts without a window.
    for (GraphicsApi attempt : {GraphicsApi::GLES3, GraphicsApi::GL33Core}) {
        if (api != GraphicsApi::Auto && api != attempt) continue;
        if (TryOpen(settings, attempt)) return true;
        // Each attempt overwrites _lastError, so the reasons are gathered here and the final
        // message names all of them.
        errors += std::string(errors.empty() ? "" : "; ") + ApiName(attempt) + ": " + _lastError;
    }
    _lastError = "no OpenGL context could be created (" + errors + ")";
    // Shuts SDL video down again if it was started above. Close leaves _lastError alone, so the
    // message survives.
    Close();
    return false;
}

bool Window::TryOpen(const WindowSettings& settings, GraphicsApi api) {
    // The attributes are global to SDL and outlast an attempt, so they are reset to keep one
    // attempt's profile out of the next. They must be set before the window is created, because
    // SDL chooses the pixel format then.
    SDL_GL_ResetAttributes();
    if (api == GraphicsApi::GLES3) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The scene renders into its own targets; the window buffer only receives the
    // finished image and the overlay, so it needs no depth and no multisampling.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    // With high DPI allowed, the drawable can have more pixels than the window has points, which
    // is why the two sizes are measured separately.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // Remembered even when starting in full screen, so that SetFullscreen(false) has a size to
    // return to.
    _windowedWidth = settings.width;
    _windowedHeight = settings.height;
    // Full screen is made at the display's size from the start: without a window
    // manager nobody would resize the window, and the game would lay its first frames
    // (and the tuning its physical size) out for the windowed size.
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = settings.width, h = settings.height;
    SDL_Rect display;
    // If the display's bounds cannot be read, the window keeps the requested size and the centred
    // position.
    if (settings.fullscreen && SDL_GetDisplayBounds(0, &display) == 0 && display.w > 0 && display.h > 0) {
        x = display.x;
        y = display.y;
        w = display.w;
        h = display.h;
    }
    _window = SDL_CreateWindow(settings.title.c_str(), x, y, w, h, flags);
    if (!_window) {
        _lastError = std::string("SDL_CreateWindow failed: ") + SDL_GetError();
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        _lastError = std::string("SDL_GL_CreateContext failed: ") + SDL_GetError();
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    // glGetString needs a current context.
    SDL_GL_MakeCurrent(_window, _context);
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, from which a std::string must not be built. An empty version
    // then counts as 0 and fails the check below.
    _glVersion = version ? version : "";
    _glRenderer = renderer ? renderer : "";
    if (MajorVersion(_glVersion) < 3) {
        _lastError = "the context is too old: '" + _glVersion + "'";
        // The context goes before the window it belongs to, and both pointers are cleared so that
        // Close does not release them a second time.
        SDL_GL_DeleteContext(_context);
        SDL_DestroyWindow(_window);
        _context = nullptr;
        _window = nullptr;
        return false;
    }
    _api = api;
    // The swap interval applies to the current context, so this has to come after
    // SDL_GL_MakeCurrent.
    SetVsync(settings.vsync);
    // Gives Screen its size before the first frame, and fills in the numbers logged below.
    UpdateDrawableSize();
    Log::Info("window: " + std::to_string(_drawableWidth) + "x" + std::to_string(_drawableHeight) + ", " + _glVersion +
              " on " + _glRenderer);
    return true;
}

// Releases in reverse order of creation: context, window, then the video subsystem if it was
// started here. The pointers and the flag are cleared, so a second call does nothing.
void Window::Close() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    _context = nullptr;
    _window = nullptr;
    if (_ownsSdlVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _ownsSdlVideo = false;
    }
}

void Window::UpdateDrawableSize() {
    if (!_window) return;
    SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
    Screen::SetWindowSize(_drawableWidth, _drawableHeight);
}

Vector2 Window::MouseToScreen(int x, int y) const {
    // Mouse coordinates are window points from the top-left; the drawable may have more pixels.
    int w = 1, h = 1;
    SDL_GetWindowSize(_window, &w, &h);
    // A window size of 0 is replaced by 1 to avoid dividing by zero.
    const float sx = static_cast<float>(_drawableWidth) / static_cast<float>(w > 0 ? w : 1);
    const float sy = static_cast<float>(_drawableHeight) / static_cast<float>(h > 0 ? h : 1);
    // The added 0.5 aims at the middle of the point, and the subtraction flips y. In an 800 x 600
    // window with a 1600 x 1200 drawable, the point (0, 0) gives the pixel (1, 1199).
    const Vector2 pixel{(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(_drawableHeight) - (static_cast<float>(y) + 0.5f) * sy};
    return Screen::WindowToScreen(pixel);
}

// Drains the whole queue on each call. The sink may be null: events are still consumed, and the
// quit flag, the drawable size and the minimized state are still updated.
void Window::PollEvents(IWindowEventSink* sink) {
    if (!_window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                _quitRequested = true;
                if (sink) sink->OnQuit();
                break;
            case SDL_WINDOWEVENT:
                // SDL can send both events for one change. Comparing the size before and after
                // means the sink hears of it once.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    const int oldW = _drawableWidth, oldH = _drawableHeight;
                    UpdateDrawableSize();
                    if (sink && (oldW != _drawableWidth || oldH != _drawableHeight))
                        sink->OnResize(_drawableWidth, _drawableHeight);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    if (sink) sink->OnFocus(true);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    if (sink) sink->OnFocus(false);
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    // Minimized and hidden share one flag, so a window that is hidden while
                    // minimized is not reported twice.
                    if (!_minimized && sink) sink->OnMinimized(true);
                    _minimized = true;
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
                    if (_minimized && sink) sink->OnMinimized(false);
                    _minimized = false;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Drops mouse events that SDL makes from touches. The hints in Open are set only
                // when it starts SDL video itself, so this test also covers video that was already
                // running.
                if (e.button.which == SDL_TOUCH_MOUSEID || !sink) break;
                // SDL numbers the middle button 2 and the right one 3, whereas the sink gets right
                // as 1 and middle as 2, so they are mapped one by one. Other buttons stay at -1
                // and are dropped.
                int button = -1;
                if (e.button.button == SDL_BUTTON_LEFT) button = 0;
                else if (e.button.button == SDL_BUTTON_RIGHT) button = 1;
                else if (e.button.button == SDL_BUTTON_MIDDLE) button = 2;
                if (button < 0) break;
                const Vector2 p = MouseToScreen(e.button.x, e.button.y);
                if (e.type == SDL_MOUSEBUTTONDOWN) sink->OnPointerDown(button, p);
                else sink->OnPointerUp(button, p);
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !sink) break;
                sink->OnPointerMove(MouseToScreen(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (!sink) break;
                // Finger positions are 0..1 of the window, from the top-left.
                const Vector2 pixel{e.tfinger.x * static_cast<float>(_drawableWidth),
                                    (1.0f - e.tfinger.y) * static_cast<float>(_drawableHeight)};
                const TouchEventPhase phase = e.type == SDL_FINGERDOWN   ? TouchEventPhase::Down
                                              : e.type == SDL_FINGERUP ? TouchEventPhase::Up
                                                                       : TouchEventPhase::Move;
                // The position is a fraction of the window, so it needs no scaling from points to
                // pixels: y = 0.25 in a drawable 1000 pixels high is 750 from the bottom. The
                // finger id stays the same from down to up, which lets the sink follow one touch.
                sink->OnTouch(static_cast<int64_t>(e.tfinger.fingerId), phase, Screen::WindowToScreen(pixel));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Keys without a mapping are still sent, as None with SDL's name for them.
                // Auto-repeats are passed on too, marked by the last argument.
                if (sink)
                    sink->OnKey(KeyCodeFromSdl(e.key.keysym.sym), SDL_GetKeyName(e.key.keysym.sym),
                                e.type == SDL_KEYDOWN, e.key.repeat != 0);
                break;
            default: break;
        }
    }
}

void Window::SwapBuffers() {
    if (_window) SDL_GL_SwapWindow(_window);
}

bool Window::SetVsync(bool on) {
    if (!_window) return false;
    const bool ok = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
    // _vsync changes only when SDL accepted the interval, so after a failure it keeps its earlier
    // value.
    if (ok) _vsync = on;
    else if (on) Log::Warning(std::string("window: vsync is not available: ") + SDL_GetError());
    return ok;
}

void Window::SetFullscreen(bool on) {
    // Without the check for no change, a second SetFullscreen(true) would store the full-screen
    // size as the windowed size.
    if (!_window || on == IsFullscreen()) return;
    // Without a window manager the full-screen request alone changes nothing on screen,
    // and a full-screen window ignores size changes: going full screen, the window is
    // placed and sized first; coming back, it leaves full screen first.
    SDL_Rect display;
    if (on) {
        // Must come before the resize below, or the size to return to would be lost.
        SDL_GetWindowSize(_window, &_windowedWidth, &_windowedHeight);
        // Uses the display the window is on now, whereas TryOpen uses display 0 because no window
        // exists yet.
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(_window), &display) == 0) {
            SDL_SetWindowPosition(_window, display.x, display.y);
            SDL_SetWindowSize(_window, display.w, display.h);
        }
    }
    if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("window: full screen could not be changed: ") + SDL_GetError());
        return;
    }
    if (!on) {
        SDL_SetWindowSize(_window, _windowedWidth, _windowedHeight);
        SDL_SetWindowPosition(_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    // Measures at once, so Screen does not wait for the resize event in a later PollEvents.
    UpdateDrawableSize();
}

void Window::DisplaySize(int& outWidth, int& outHeight) const {
    // Both stay 0 when SDL cannot tell the size. Without a window, display 0 is asked.
    outWidth = outHeight = 0;
    SDL_Rect display;
    if (SDL_GetDisplayBounds(_window ? SDL_GetWindowDisplayIndex(_window) : 0, &display) != 0) return;
    outWidth = display.w;
    outHeight = display.h;
}

bool Window::IsFullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so either kind of full
    // screen counts.
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::SetTitle(const std::string& title) {
    if (_window) SDL_SetWindowTitle(_window, title.c_str());
}

float Window::DisplayDpi() const {
    if (!_window) return 0.0f;
    float ddpi = 0.0f;
    // Asks for the diagonal value only; 0 means that it is unknown.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(_window), &ddpi, nullptr, nullptr) != 0) return 0.0f;
    return ddpi;
}

int Window::DisplayRefreshRate() const {
    if (!_window) return 0;
    SDL_DisplayMode mode;
    // SDL also reports a rate of 0 when the display does not specify one, so callers must treat 0
    // as unknown and not divide by it.
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(_window), &mode) != 0) return 0;
    return mode.refresh_rate;
}

}  // namespace engine
