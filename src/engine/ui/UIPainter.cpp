/*
 * Turns rectangles, textures and text into ImGui draw-list commands, with y growing downwards.
 * Drawing calls do nothing without a list, and text also needs a font, so a painter with a null
 * list can still measure. Text is laid out in two passes: the string is cut into measured lines,
 * then the block is placed and drawn line by line.
 */
#include "engine/ui/UIPainter.h"

#include <imgui.h>

#include <cfloat>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Channels are clamped first: 1.5 becomes 255 and -0.2 becomes 0.
ImU32 ToImColor(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), Mathf::Clamp01(c.a)));
}

}  // namespace

void UIPainter::FillRect(const Rect& r, const Color& color, float rounding) {
    if (!_list || color.a <= 0.0f) return;
    _list->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()), ToImColor(color), rounding);
}

void UIPainter::StrokeRect(const Rect& r, const Color& color, float thickness, float rounding) {
    if (!_list || color.a <= 0.0f) return;
    _list->AddRect(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()), ToImColor(color), rounding, 0, thickness);
}

void UIPainter::Image(const Rect& r, const Texture* texture, const Color& tint, const Rect& uv) {
    if (!_list || tint.a <= 0.0f) return;
    void* handle = nullptr;
    bool flipV = false;
    if (texture && Renderer::Current()) handle = Renderer::Current()->OverlayTextureHandle(*texture, flipV);
    // With no texture, no current renderer or no handle, the tint alone fills the rect.
    if (!handle) {
        FillRect(r, tint);
        return;
    }
    ImVec2 uv0(uv.x, uv.y), uv1(uv.xMax(), uv.yMax());
    // Mirrors v for textures stored the other way up: a uv rect with y 0.25 and height 0.5 gives
    // 0.75 at the top and 0.25 at the bottom.
    if (flipV) {
        uv0.y = 1.0f - uv.y;
        uv1.y = 1.0f - uv.yMax();
    }
    _list->AddImage(reinterpret_cast<ImTextureID>(handle), ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()), uv0, uv1,
                    ToImColor(tint));
}

Vector2 UIPainter::MeasureText(const std::string& text, float size) const {
    if (!_font) return {};
    // No wrap width is passed, so only newlines break the text.
    const ImVec2 s = _font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return {s.x, s.y};
}

void UIPainter::Text(const Rect& r, const std::string& text, float size, const Color& color, TextAnchor alignment,
                     bool bold, bool wrap, float lineSpacing) {
    if (!_list || !_font || text.empty() || color.a <= 0.0f || size <= 0.0f) return;
    // Break into lines: at newlines, and at the width when wrapping.
    struct Line {
        const char* begin;
        const char* end;
        float width;
    };
    // Lines point into text, which must stay unchanged until they are drawn.
    std::vector<Line> lines;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    // The wrap call takes a factor, not a size: 16 pixels with a 32-pixel font is 0.5.
    const float scale = size / _font->FontSize;
    for (;;) {
        const char* nl = p;
        while (nl < end && *nl != '\n') ++nl;
        const char* s = p;
        // Runs at least once, so an empty line still takes up height: "a\n\nb" gives three lines.
        do {
            const char* e = nl;
            if (wrap && r.width > 0.0f) {
                e = _font->CalcWordWrapPositionA(scale, s, nl, r.width);
                if (e == s) e = s + 1;  // a single glyph wider than the box
                if (e > nl) e = nl;
            }
            const ImVec2 sz = _font->CalcTextSizeA(size, FLT_MAX, 0.0f, s, e);
            lines.push_back({s, e, sz.x});
            // Spaces at a wrap point are dropped, so the next line does not start indented.
            s = e;
            while (wrap && s < nl && *s == ' ') ++s;
        } while (s < nl);
        if (nl == end) break;
        p = nl + 1;
    }
    const float lineH = size * lineSpacing;
    const float blockH = lineH * static_cast<float>(lines.size());
    // The alignment value is read as a 3x3 grid: 4 gives row 1, column 1, the centre.
    const int row = static_cast<int>(alignment) / 3, col = static_cast<int>(alignment) % 3;
    // Three lines at size 40 and spacing 1.15 make a block 138 high; centred in a height of 200 it
    // starts 31 down.
    float y = row == 0 ? r.y : row == 1 ? r.y + (r.height - blockH) * 0.5f : r.yMax() - blockH;
    const ImU32 c = ToImColor(color);
    // Bold is a second copy drawn slightly to the right: 2 pixels at size 48, never less than 1.
    const float boldOffset = std::max(1.0f, size / 24.0f);
    for (const Line& l : lines) {
        const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - l.width) * 0.5f : r.xMax() - l.width;
        _list->AddText(_font, size, ImVec2(x, y), c, l.begin, l.end);
        if (bold) _list->AddText(_font, size, ImVec2(x + boldOffset, y), c, l.begin, l.end);
        y += lineH;
    }
}

void UIPainter::PushClip(const Rect& r) {
    // The last argument intersects r with the clip already in force, so nested clips can only
    // shrink.
    if (_list) _list->PushClipRect(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()), true);
}

void UIPainter::PopClip() {
    if (_list) _list->PopClipRect();
}

}  // namespace engine
