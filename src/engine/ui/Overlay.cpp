#include "engine/ui/Overlay.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/GLRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIPainter.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

const char* const kJapaneseFonts[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto-cjk/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
};
const char* const kSymbolFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool Exists(const std::string& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

Overlay::Overlay() = default;

Overlay::~Overlay() {
    if (_context) {
        // The backend shutdown acts on the current ImGui context, so that is selected first and
        // destroyed last.
        ImGui::SetCurrentContext(_context);
        if (_gl) ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(_context);
    }
    if (_current == this) _current = nullptr;
}

bool Overlay::Init(const OverlayOptions& options) {
    if (_context) return true;
    IMGUI_CHECKVERSION();
    _context = ImGui::CreateContext();
    if (!_context) return false;
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing to remember between runs
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    _options = options;
    ImGui::StyleColorsDark();
    _current = this;
    return true;
}

ImFont* Overlay::Font() {
    RequireFont();
    return _font;
}

bool Overlay::HasJapaneseFont() {
    RequireFont();
    return _japanese;
}

const std::string& Overlay::FontPath() {
    RequireFont();
    return _fontPath;
}

bool Overlay::RequireFont() {
    if (!_context) return false;
    if (_fontState == FontState::Full) return true;
    // The atlas cannot change while a frame uses it. A frame of an overlay that draws
    // nothing (no renderer) runs on the stand-in; one that draws has the full font from
    // its start.
    if (_inFrame) return _font != nullptr;
    return BuildFullFont();
}

void Overlay::BuildStandInFont() {
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    ImFontConfig def;
    def.SizePixels = 13.0f;
    _font = io.Fonts->AddFontDefault(&def);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    _japanese = false;
    _fontPath = "(ImGui default, nothing drawn)";
    _fontState = FontState::StandIn;
}

bool Overlay::BuildFullFont() {
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    _font = nullptr;

    // Japanese and kana with the general punctuation, arrows, circled numbers, box
    // drawing and shapes the debug panels use.
    static ImVector<ImWchar> ranges;
    if (ranges.empty()) {
        ImFontGlyphRangesBuilder b;
        b.AddRanges(io.Fonts->GetGlyphRangesJapanese());
        static const ImWchar extra[] = {0x2000, 0x206F, 0x2190, 0x21FF, 0x2460, 0x24FF, 0x2500, 0x257F, 0x25A0, 0x25FF, 0};
        b.AddRanges(extra);
        b.BuildRanges(&ranges);
    }
    static const ImWchar symbols[] = {0x2190, 0x21FF, 0x2600, 0x26FF, 0x2700, 0x27BF, 0};

    std::string path = _options.fontPath;
    if (path.empty())
        for (const char* p : kJapaneseFonts)
            if (Exists(p)) {
                path = p;
                break;
            }
    ImFontConfig cfg;
    cfg.OversampleH = 1;
    cfg.OversampleV = 1;
    cfg.FontNo = 0;  // the .ttc's first face is Noto Sans CJK JP
    if (!path.empty() && Exists(path))
        _font = io.Fonts->AddFontFromFileTTF(path.c_str(), _options.fontPixels, &cfg, ranges.Data);
    _japanese = _font != nullptr;
    if (!_font) {
        Log::Warning("overlay: no font with Japanese glyphs found (looked for NotoSansCJK-Regular.ttc under "
                     "/usr/share/fonts); install the Debian package fonts-noto-cjk (scripts/install-deps.sh). "
                     "Japanese text shows as '?' until then");
        if (Exists(kSymbolFont)) {
            ImFontConfig dv;
            _font = io.Fonts->AddFontFromFileTTF(kSymbolFont, _options.fontPixels, &dv);
            if (_font) path = kSymbolFont;
        }
    }
    if (_font && Exists(kSymbolFont) && path != kSymbolFont) {
        // Symbols such as the skull are not in the CJK font; merge them in when available.
        ImFontConfig merge;
        merge.MergeMode = true;
        merge.OversampleH = 1;
        io.Fonts->AddFontFromFileTTF(kSymbolFont, _options.fontPixels, &merge, symbols);
    }
    if (!_font) {
        ImFontConfig def;
        def.SizePixels = 13.0f;
        _font = io.Fonts->AddFontDefault(&def);
        path = "(ImGui default)";
    }
    _fontPath = path;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    if (!pixels) {
        Log::Error("overlay: the font atlas could not be built");
        _font = nullptr;
        _fontState = FontState::None;
        return false;
    }
    // A texture made from an earlier atlas is made again from this one.
    if (_gl) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    _fontState = FontState::Full;
    return true;
}

bool Overlay::AttachRenderer(Renderer* renderer) {
    if (!_context) return false;
    auto* gl = dynamic_cast<GLRenderer*>(renderer);
    // A renderer of another kind, or a repeated call, leaves the backend as it is and reports
    // whether one is attached.
    if (!gl || _gl) return _gl;
    ImGui::SetCurrentContext(_context);
    _gl = ImGui_ImplOpenGL3_Init(gl->IsES() ? "#version 300 es" : "#version 330 core");
    if (!_gl) Log::Error("overlay: the ImGui GL backend could not start; overlays are not drawn");
    return _gl;
}

void Overlay::SetPointer(Vector2 position, bool down) {
    _pointer = position;
    // Held back until BeginFrame, so the button state cannot change in mid-frame and a press or
    // release edge lasts exactly one frame.
    _nextDown = down;
}

void Overlay::BeginFrame(float deltaTime) {
    if (!_context) return;
    ImGui::SetCurrentContext(_context);
    // The font is built before the first frame that can show text; frames that show
    // nothing run on the stand-in until the font is asked for outside a frame.
    if (_fontState != FontState::Full && _gl) BuildFullFont();
    if (_fontState == FontState::None) BuildStandInFont();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = deltaTime > 0.0f ? deltaTime : 1.0f / 60.0f;
    _wasDown = _down;
    _down = _nextDown;
    _pointerTopLeft = {_pointer.x, static_cast<float>(Screen::Height()) - _pointer.y};
    if (PointerPressedThisFrame()) _pressTopLeft = _pointerTopLeft;
    io.MousePos = ImVec2(_pointerTopLeft.x, _pointerTopLeft.y);
    io.MouseDown[0] = _down;
    if (_gl) ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    _inFrame = true;
}

void Overlay::EndFrame(Scene* scene) {
    if (!_context || !_inFrame) return;
    ImGui::SetCurrentContext(_context);
    // Canvases are painted only when something will draw the lists: a headless run
    // skips the layout walk and the painting altogether.
    if (scene && _gl)
        if (UISystem* ui = scene->FindSystem<UISystem>()) {
            // The background list lies under ImGui windows and under the foreground list Gui uses,
            // so canvases stay beneath although they are painted last.
            UIPainter painter(ImGui::GetBackgroundDrawList(), _font);
            for (Canvas* c : ui->SortedCanvases()) c->Draw(painter);
        }
    // Closes the frame even when headless, since each NewFrame must be matched before the next.
    ImGui::Render();
    _inFrame = false;
    if (!_gl) return;
    // The screen image sits letterboxed in the window: widen the drawn area to the
    // whole window, in screen pixels, so the overlay lands exactly on the image.
    ImDrawData* dd = ImGui::GetDrawData();
    const RectInt v = Screen::ViewportInWindow();
    const float sx = static_cast<float>(v.width) / static_cast<float>(Screen::Width());
    const float sy = static_cast<float>(v.height) / static_cast<float>(Screen::Height());
    // The viewport's y counts from the window's bottom, while ImGui needs the gap above the image.
    // For a 1920x1080 screen shown at 1280x720 in a 1280x800 window with y = 40, sx and sy are
    // 2/3, top is 40, DisplayPos.y is -60 and DisplaySize is 1920x1200, which scales back to
    // 1280x800.
    const float top = static_cast<float>(Screen::WindowHeight() - (v.y + v.height));
    dd->DisplayPos = ImVec2(-static_cast<float>(v.x) / sx, -top / sy);
    dd->DisplaySize = ImVec2(static_cast<float>(Screen::WindowWidth()) / sx, static_cast<float>(Screen::WindowHeight()) / sy);
    dd->FramebufferScale = ImVec2(sx, sy);
    ImGui_ImplOpenGL3_RenderDrawData(dd);
}

}  // namespace engine
