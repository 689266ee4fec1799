#pragma once
// The immediate-mode overlay on Dear ImGui: it owns the ImGui context and the font,
// draws the scene's canvases and the debug Gui over the rendered frame, and feeds
// ImGui the pointer. Coordinates are game-screen pixels (see Screen); the overlay is
// scaled into the window the same way as the scene image.
//
// The font has Japanese glyphs (Noto Sans CJK JP from fonts-noto-cjk, with DejaVu Sans
// for symbols such as ☠ when installed). When no Japanese font is found, a warning
// says how to get one and the overlay falls back to DejaVu Sans or ImGui's own font,
// where Japanese shows as '?'.
//
// The font atlas is built when text is first needed, not at Init: that is the first
// frame once a GL renderer is attached (a window draws its UI from the first frame),
// or the first call that asks for the font (Font, HasJapaneseFont, RequireFont) outside
// a frame. A run with nothing to draw (headless, no renderer) runs its frames on
// ImGui's own small font, enough for the immediate-mode calls that still lay out and
// take clicks, and never spends the tens of milliseconds and megabytes the Japanese
// glyphs take.
//
//   Overlay overlay;  overlay.Init();  overlay.AttachRenderer(glRenderer)  // none headless
//   per frame: overlay.SetPointer(pos, down); overlay.BeginFrame(dt);
//              scene.OnGUI() (components call Gui / DebugPanel / ImGui);
//              overlay.EndFrame(&scene);   // canvases, then everything is drawn
// One overlay per process. Main thread only.
#include <string>

#include "engine/core/Vector2.h"

struct ImFont;
struct ImGuiContext;

namespace engine {

class Renderer;
class Scene;

struct OverlayOptions {
    float fontPixels = 32.0f;   ///< size the glyphs are rasterised at (drawn at any size)
    std::string fontPath;       ///< a .ttf/.ttc to use instead of the search
};

class Overlay {
public:
    Overlay();
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    /// Creates the ImGui context; the font atlas is built later (see above). Returns
    /// false only when the context cannot be made.
    bool Init(const OverlayOptions& options = {});
    /// Draws through the GL renderer from now on (call with its context current). A
    /// headless renderer (or null) keeps the overlay drawing nothing.
    bool AttachRenderer(Renderer* renderer);

    /// The overlay in use, or null.
    static Overlay* Current() { return _current; }

    /// Where the pointer is (screen pixels, origin bottom-left) and whether it is down;
    /// call before BeginFrame.
    void SetPointer(Vector2 position, bool down);
    /// Opens the frame: Gui and ImGui calls are valid until EndFrame.
    void BeginFrame(float deltaTime);
    /// Draws the scene's canvases (may be null) under the immediate-mode drawing, then
    /// renders everything into the window (nothing headless) and closes the frame.
    void EndFrame(Scene* scene);
    bool InFrame() const { return _inFrame; }

    /// The font, building the full atlas first when it has not been built and no frame
    /// is open (inside a frame: the font the frame runs with).
    ImFont* Font();
    /// Whether the font in use has Japanese glyphs (builds the font like Font()).
    bool HasJapaneseFont();
    const std::string& FontPath();
    /// Builds the full font now unless it is built (outside a frame only: a frame keeps
    /// the font it began with). Returns whether a font is usable.
    bool RequireFont();
    /// Whether the full font has been built (false before, and while only the small
    /// stand-in of a run with nothing to draw is built).
    bool FontBuilt() const { return _fontState == FontState::Full; }

    // ---- pointer as the immediate-mode Gui sees it (screen pixels, origin top-left) ----
    Vector2 PointerTopLeft() const { return _pointerTopLeft; }
    bool PointerDown() const { return _down; }
    bool PointerPressedThisFrame() const { return _down && !_wasDown; }
    bool PointerReleasedThisFrame() const { return !_down && _wasDown; }
    /// Where the current press began (top-left origin).
    Vector2 PressPositionTopLeft() const { return _pressTopLeft; }

private:
    enum class FontState { None, StandIn, Full };
    /// Builds the full atlas (Japanese font, symbols) in place of whatever is built.
    bool BuildFullFont();
    /// Builds only ImGui's own small font, for frames of a run that draws nothing.
    void BuildStandInFont();

    static inline Overlay* _current = nullptr;
    ImGuiContext* _context = nullptr;
    OverlayOptions _options;
    FontState _fontState = FontState::None;
    ImFont* _font = nullptr;
    bool _japanese = false;
    std::string _fontPath;
    bool _gl = false;
    bool _inFrame = false;
    Vector2 _pointer;
    Vector2 _pointerTopLeft;
    Vector2 _pressTopLeft;
    bool _down = false, _wasDown = false, _nextDown = false;
};

}  // namespace engine
