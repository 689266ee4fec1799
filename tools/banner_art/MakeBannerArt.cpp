// Draws the clear banner's two images: the "CLEAR!" lettering (white with a dark
// outline and a soft shadow) and the golden burst behind it, as PNGs under
// assets/UI/. The game tints both white, pops them in and fades the burst out.
//
// Build and run from the repository root (Debian packages libstb-dev, libimgui-dev and
// fonts-noto-cjk):
//   g++ -std=c++20 -O2 -I/usr/include/imgui -I/usr/include/stb tools/banner_art/MakeBannerArt.cpp -lstb -o /tmp/banner_art
//   /tmp/banner_art assets/UI
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>
#include <stb_image_write.h>

namespace {

// Colour is not premultiplied by alpha, and channels nominally run from 0 to 1. Values may stray
// outside, since WritePng clamps them. The default is fully transparent black.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Straight-alpha "over" of src onto dst.
Rgba Over(const Rgba& dst, const Rgba& src) {
    // Half-opaque over half-opaque gives 0.5 + 0.5 * 0.5 = 0.75; the source then supplies two
    // thirds of the colour and the destination one third.
    const float a = src.a + dst.a * (1.0f - src.a);
    // Both layers are fully transparent here, and mix would divide by zero.
    if (a <= 0.0f) return {};
    auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1.0f - src.a)) / a; };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

// Expects px to hold w * h pixels, row by row. Returns false when the image cannot be written.
bool WritePng(const std::string& path, int w, int h, const std::vector<Rgba>& px) {
    std::vector<unsigned char> bytes(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        const Rgba& p = px[i];
        // Rounds instead of truncating, so 0.5 becomes 128 and not 127. The clamp comes first
        // because an out-of-range value would wrap in the byte.
        bytes[i * 4 + 0] = static_cast<unsigned char>(std::lround(std::clamp(p.r, 0.0f, 1.0f) * 255));
        bytes[i * 4 + 1] = static_cast<unsigned char>(std::lround(std::clamp(p.g, 0.0f, 1.0f) * 255));
        bytes[i * 4 + 2] = static_cast<unsigned char>(std::lround(std::clamp(p.b, 0.0f, 1.0f) * 255));
        bytes[i * 4 + 3] = static_cast<unsigned char>(std::lround(std::clamp(p.a, 0.0f, 1.0f) * 255));
    }
    // PNG rows run top to bottom, as the pixels are kept here.
    return stbi_write_png(path.c_str(), w, h, 4, bytes.data(), w * 4) != 0;
}

// Coverage (0..1) of the text, centred in a w x h field.
std::vector<float> RenderText(const std::vector<unsigned char>& font, const char* text, float pixelHeight, int w, int h) {
    stbtt_fontinfo info;
    // The font is a collection, so the offset of its first face is looked up. info keeps pointing
    // into the font bytes, which must outlive it.
    stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0));
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Measure first, so that the line can be centred.
    float width = 0;
    // Takes one byte as one character, so the text must be ASCII. The advance and kerning sums
    // must match those of the drawing loop below, or the line drifts off centre.
    for (const char* c = text; *c; ++c) {
        int advance, lsb;
        stbtt_GetCodepointHMetrics(&info, *c, &advance, &lsb);
        width += advance * scale;
        if (c[1]) width += stbtt_GetCodepointKernAdvance(&info, c[0], c[1]) * scale;
    }
    std::vector<float> cov(static_cast<size_t>(w) * h, 0.0f);
    float x = (w - width) * 0.5f;
    // descent is negative and y grows downwards. With a scaled ascent of 200 and descent of -60 in
    // a height of 320, the baseline is at 230 and the line spans 30 to 290, leaving equal margins.
    const float baseline = (h + (ascent + descent) * scale) * 0.5f;
    for (const char* c = text; *c; ++c) {
        int gw, gh, xoff, yoff;
        // The fraction of x goes to the rasteriser and the whole part to ox: 162.4 draws at column
        // 162 with a 0.4 px shift, so letter spacing is not rounded.
        unsigned char* bitmap = stbtt_GetCodepointBitmapSubpixel(&info, scale, scale, x - std::floor(x), 0.0f, *c, &gw,
                                                                 &gh, &xoff, &yoff);
        const int ox = static_cast<int>(std::floor(x)) + xoff;
        const int oy = static_cast<int>(baseline) + yoff;
        for (int yy = 0; yy < gh; ++yy)
            for (int xx = 0; xx < gw; ++xx) {
                const int px = ox + xx, py = oy + yy;
                if (px < 0 || py < 0 || px >= w || py >= h) continue;
                float& d = cov[static_cast<size_t>(py) * w + px];
                // Glyph boxes may overlap, so the larger coverage is kept; a plain store would let
                // one glyph's empty corner erase its neighbour.
                d = std::max(d, bitmap[yy * gw + xx] / 255.0f);
            }
        stbtt_FreeBitmap(bitmap, nullptr);
        int advance, lsb;
        stbtt_GetCodepointHMetrics(&info, *c, &advance, &lsb);
        x += advance * scale;
        if (c[1]) x += stbtt_GetCodepointKernAdvance(&info, c[0], c[1]) * scale;
    }
    return cov;
}

// Grows coverage by radius pixels (a round brush), for outlines and shadows.
std::vector<float> Dilate(const std::vector<float>& cov, int w, int h, int radius) {
    // Written to a separate buffer, so that grown pixels do not grow again. The cost rises with
    // the square of the radius: 12 means 625 samples a pixel.
    std::vector<float> out(cov.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    if (d > radius + 0.5f) continue;
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    // Softens the brush's rim over one pixel. For radius 12 the weight is 1 up to
                    // distance 11.5, 0.5 at 12 and 0 at 12.5.
                    const float edge = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
                    best = std::max(best, cov[static_cast<size_t>(sy) * w + sx] * edge);
                }
            out[static_cast<size_t>(y) * w + x] = best;
        }
    return out;
}

// Box blur in two passes, rows into tmp and then columns into out, which costs two short sums a
// pixel instead of a full square.
std::vector<float> Blur(const std::vector<float>& cov, int w, int h, int radius) {
    std::vector<float> tmp(cov.size()), out(cov.size());
    const float n = 2.0f * radius + 1.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float s = 0;
            // Clamping repeats the border pixel, so there are always n samples to divide by. At x
            // = 0 with radius 8, column 0 is read nine times.
            for (int d = -radius; d <= radius; ++d) s += cov[static_cast<size_t>(y) * w + std::clamp(x + d, 0, w - 1)];
            tmp[static_cast<size_t>(y) * w + x] = s / n;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float s = 0;
            for (int d = -radius; d <= radius; ++d) s += tmp[static_cast<size_t>(std::clamp(y + d, 0, h - 1)) * w + x];
            out[static_cast<size_t>(y) * w + x] = s / n;
        }
    return out;
}

bool MakeLettering(const std::vector<unsigned char>& font, const std::string& path) {
    const int w = 1024, h = 320;
    const std::vector<float> text = RenderText(font, "CLEAR!", 230.0f, w, h);
    const std::vector<float> outline = Dilate(text, w, h, 12);
    // Grown 2 px more than the outline and then blurred, so that a soft edge shows around it. It
    // reaches 14 + 8 + 10 = 32 px below the letters, within the 45 px that a 230 px line leaves in
    // a height of 320.
    std::vector<float> shadow = Blur(Dilate(text, w, h, 14), w, h, 8);
    std::vector<Rgba> px(text.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            // The shadow sits 10 px lower than the letters.
            const float s = y >= 10 ? shadow[i - static_cast<size_t>(10) * w] : 0.0f;
            // Layers go on from back to front: shadow, outline, letters. The shadow peaks at 0.55
            // opacity.
            Rgba p = {0.05f, 0.08f, 0.18f, s * 0.55f};
            p = Over(p, {0.11f, 0.20f, 0.42f, outline[i]});
            // Letters: white at the top shading to a pale sky blue at the bottom.
            const float t = static_cast<float>(y) / h;
            p = Over(p, {1.0f - 0.18f * t, 1.0f - 0.06f * t, 1.0f, text[i]});
            px[i] = p;
        }
    return WritePng(path, w, h, px);
}

bool MakeBurst(const std::string& path) {
    const int size = 640;
    // The centre, 319.5, falls between pixels, so the image is symmetric and dx and dy run exactly
    // from -1 to 1.
    const float c = (size - 1) * 0.5f;
    std::vector<Rgba> px(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x - c) / c, dy = (y - c) / c;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float angle = std::atan2(dy, dx);
            // Twelve rays, soft-edged, fading towards the rim.
            const float ray = 0.5f + 0.5f * std::cos(angle * 12.0f);
            // Cuts off below 0.35 and is solid from about 0.68, which leaves clear gaps between
            // the rays.
            const float rayMask = std::clamp((ray - 0.35f) * 3.0f, 0.0f, 1.0f);
            // Clamped because the corners have r above 1, and a negative base in the fractional
            // power below would give NaN.
            const float fade = std::clamp(1.0f - r, 0.0f, 1.0f);
            const float glow = std::exp(-r * r * 6.0f);
            // At r = 0.5 a ray's middle gets about 0.52 + 0.20 = 0.72, and a gap has just the 0.20
            // glow.
            const float a = std::clamp(rayMask * std::pow(fade, 0.7f) * 0.85f + glow * 0.9f, 0.0f, 1.0f);
            // The glow never quite reaches zero, so alpha is forced to 0 from the rim outwards.
            // Blue dips below zero in the corners, which WritePng clamps.
            px[static_cast<size_t>(y) * size + x] = {1.0f, 0.82f - 0.25f * r, 0.24f - 0.2f * r, r < 1.0f ? a : 0.0f};
        }
    return WritePng(path, size, size, px);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string outDir = argc > 1 ? argv[1] : "assets/UI";
    const char* fontPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
    std::ifstream in(fontPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "banner_art: cannot read the font %s (package fonts-noto-cjk)\n", fontPath);
        return 1;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string lettering = outDir + "/LevelCompleteMain.png";
    const std::string burst = outDir + "/LevelCompleteBack.png";
    // The burst is not attempted if the lettering fails; if the burst fails, the lettering file is
    // already written. The output directory must exist.
    if (!MakeLettering(font, lettering) || !MakeBurst(burst)) {
        std::fprintf(stderr, "banner_art: cannot write into %s\n", outDir.c_str());
        return 1;
    }
    std::printf("banner_art: wrote %s and %s\n", lettering.c_str(), burst.c_str());
    return 0;
}
