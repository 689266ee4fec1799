/*
 * Gives each image its clamped size, name and id, and keeps a Texture2D's buffer at exactly width
 * * height * 4 bytes: the constructor sizes it, and Load and SetPixels put in only data of that
 * length.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
// Atomic, so textures made on different threads still get distinct ids.
uint64_t NextTextureId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

Texture::Texture(int width, int height, std::string name)
    : _width(std::max(1, width)), _height(std::max(1, height)), _name(std::move(name)), _id(NextTextureId()) {}

Texture2D::Texture2D(int width, int height, std::string name) : Texture(width, height, std::move(name)) {
    _pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb_image expand any file to RGBA, so the byte count below holds
    // even for a grey image.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = "cannot load image '" + path + "': " + (stbi_failure_reason() ? stbi_failure_reason() : "?");
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(w, h, path);
    tex->_pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return tex;
}

bool Texture2D::SetPixels(std::vector<uint8_t> rgba) {
    if (rgba.size() != _pixels.size()) return false;
    _pixels = std::move(rgba);
    ++_version;
    return true;
}

// A depthBits of 32 becomes 24, and 8 samples become 1.
RenderTexture::RenderTexture(int width, int height, int depthBits, int antiAliasing, std::string name)
    : Texture(width, height, std::move(name)),
      _depthBits(depthBits == 0 || depthBits == 16 ? depthBits : 24),
      _antiAliasing(antiAliasing == 2 || antiAliasing == 4 ? antiAliasing : 1) {}

}  // namespace engine
