// Draws the UI pictures the game's screens use, as PNGs under assets/UI/:
//   HintHand.png  the hand of the control hints: an index finger pointing up, white
//                 with a dark outline and a blue cuff, drawn part by part (palm, curled
//                 fingers, thumb, index finger, cuff) so the parts keep their lines.
// Shapes are signed distance fields, antialiased over one pixel.
//
// Build and run from the repository root (Debian package libstb-dev):
//   g++ -std=c++20 -O2 -I/usr/include/stb tools/ui_art/MakeUiArt.cpp -lstb -o /tmp/ui_art
//   /tmp/ui_art assets/UI
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Over(const Rgba& dst, const Rgba& src) {
    const float a = src.a + dst.a * (1.0f - src.a);
    if (a <= 0.0f) return {};
    auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1.0f - src.a)) / a; };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

struct Canvas {
    int w, h;
    std::vector<Rgba> px;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height) {}
    // Paints colour where the field is inside (d < 0), antialiased over a pixel.
    void Fill(const std::function<float(float, float)>& sdf, const Rgba& color, float grow = 0.0f) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float d = sdf(x + 0.5f, y + 0.5f) - grow;
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cover <= 0.0f) continue;
                Rgba c = color;
                c.a *= cover;
                px[static_cast<size_t>(y) * w + x] = Over(px[static_cast<size_t>(y) * w + x], c);
            }
    }
    bool Write(const std::string& path) const {
        std::vector<unsigned char> bytes(px.size() * 4);
        for (size_t i = 0; i < px.size(); ++i) {
            const float v[4] = {px[i].r, px[i].g, px[i].b, px[i].a};
            for (int k = 0; k < 4; ++k) bytes[i * 4 + k] = static_cast<unsigned char>(std::lround(std::clamp(v[k], 0.0f, 1.0f) * 255));
        }
        return stbi_write_png(path.c_str(), w, h, 4, bytes.data(), w * 4) != 0;
    }
};

// Distance to a capsule from (ax, ay) to (bx, by) with radius r.
auto Capsule(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) {
        const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return std::hypot(px - dx * t, py - dy * t) - r;
    };
}

// Distance to a rounded box centred at (cx, cy), half sizes hx, hy, corner radius r.
auto RoundBox(float cx, float cy, float hx, float hy, float r) {
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hx + r, qy = std::fabs(y - cy) - hy + r;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    };
}

auto Offset(std::function<float(float, float)> f, float ox, float oy) {
    return [=](float x, float y) { return f(x - ox, y - oy); };
}

const Rgba kOutline{0.11f, 0.13f, 0.17f, 1.0f};
const Rgba kSkin{1.0f, 1.0f, 1.0f, 1.0f};
const Rgba kShade{0.86f, 0.89f, 0.94f, 1.0f};
const Rgba kCuff{0.24f, 0.52f, 0.96f, 1.0f};
const Rgba kShadow{0.0f, 0.0f, 0.0f, 0.28f};

// One part: outline ring, fill, and a soft shade along its lower right.
void Part(Canvas& c, const std::function<float(float, float)>& sdf, const Rgba& fill, float outline = 7.0f) {
    c.Fill(sdf, kOutline, outline);
    c.Fill(sdf, fill);
    c.Fill([&](float x, float y) { return std::max(sdf(x, y), -sdf(x - 7.0f, y - 7.0f)); },
           Rgba{kShade.r, kShade.g, kShade.b, fill.r > 0.9f ? 0.9f : 0.0f});
}

bool HintHand(const std::string& folder) {
    // 256 x 320, the fingertip at (128, 18): the hint's pivot (0.5, 0.944).
    Canvas c(256, 320);
    const auto palm = RoundBox(148, 232, 62, 58, 30);
    const auto middle = Capsule(162, 176, 204, 186, 22);
    const auto ring = Capsule(168, 212, 208, 218, 20);
    const auto pinky = Capsule(170, 246, 204, 250, 17);
    const auto thumb = Capsule(112, 248, 64, 196, 23);
    const auto index = Capsule(128, 48, 128, 196, 30);
    const auto cuff = RoundBox(150, 300, 58, 20, 10);
    // A soft shadow of the whole hand, down and to the right.
    auto all = [&](float x, float y) {
        return std::min({palm(x, y), middle(x, y), ring(x, y), pinky(x, y), thumb(x, y), index(x, y), cuff(x, y)});
    };
    for (float grow : {10.0f, 6.0f, 3.0f}) c.Fill(Offset(all, 8, 10), Rgba{0, 0, 0, kShadow.a / 3.0f}, grow);
    Part(c, palm, kSkin);
    Part(c, pinky, kSkin);
    Part(c, ring, kSkin);
    Part(c, middle, kSkin);
    Part(c, thumb, kSkin);
    Part(c, index, kSkin);
    // The nail, a small rounded stroke near the tip.
    c.Fill(RoundBox(128, 40, 14, 11, 10), Rgba{0.80f, 0.84f, 0.90f, 1.0f});
    Part(c, cuff, kCuff);
    return c.Write(folder + "/HintHand.png");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "assets/UI";
    if (!HintHand(folder)) {
        std::fprintf(stderr, "ui_art: cannot write %s/HintHand.png\n", folder.c_str());
        return 1;
    }
    std::printf("ui_art: wrote %s/HintHand.png\n", folder.c_str());
    return 0;
}
