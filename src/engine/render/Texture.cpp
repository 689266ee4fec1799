/*
 * Holds pixel data and render target settings behind a common base that clamps sizes to at least 1
 * and hands out ids. A file-backed Texture2D starts with only its size and path, and a non-empty
 * _file marks it as undecoded. Pixels or SetPixels, whichever comes first, ends that state.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"

namespace engine {

namespace {
uint64_t NextTextureId() {
    // Atomic, so textures created on different threads still get distinct ids.
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

Texture::Texture(int width, int height, std::string name)
    : _width(std::max(1, width)), _height(std::max(1, height)), _name(std::move(name)), _id(NextTextureId()) {}

Texture2D::Texture2D(int width, int height, std::string name) : Texture(width, height, std::move(name)) {
    _pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
}

// The base is built first and copies file as the name, so the move into _file comes last. _pixels
// stays empty until Pixels decodes.
Texture2D::Texture2D(Undecoded, int width, int height, std::string file)
    : Texture(width, height, file), _file(std::move(file)) {}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path, std::string* error) {
    // Only the header now: decoding a large image costs milliseconds and megabytes that a
    // run which never draws it need not spend.
    int w = 0, h = 0, channels = 0;
    if (!stbi_info(path.c_str(), &w, &h, &channels) || w <= 0 || h <= 0) {
        if (error) *error = "cannot load image '" + path + "': " + (stbi_failure_reason() ? stbi_failure_reason() : "?");
        return nullptr;
    }
    return std::shared_ptr<Texture2D>(new Texture2D(Undecoded{}, w, h, path));
}

const std::vector<uint8_t>& Texture2D::Pixels() const {
    if (_file.empty()) return _pixels;
    const std::string file = std::move(_file);
    // Cleared before decoding, so a failed decode is not tried or logged again on later calls.
    _file.clear();
    const size_t bytes = static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4;
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (data && w == _width && h == _height) {
        _pixels.assign(data, data + bytes);
    } else {
        Log::Error("cannot decode image '" + file + "': " +
                   (data ? std::string("its size changed") : (stbi_failure_reason() ? stbi_failure_reason() : "?")) +
                   "; it is drawn transparent");
        _pixels.assign(bytes, 0);
    }
    if (data) stbi_image_free(data);
    return _pixels;
}

bool Texture2D::SetPixels(std::vector<uint8_t> rgba) {
    const size_t bytes = static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4;
    if (rgba.size() != bytes) return false;
    // Drops a decode still pending, or the next Pixels call would overwrite the new data with the
    // file's.
    _file.clear();
    _pixels = std::move(rgba);
    ++_version;
    return true;
}

// Unsupported values are replaced rather than refused: 32 depth bits become 24, and 8 samples
// become 1.
RenderTexture::RenderTexture(int width, int height, int depthBits, int antiAliasing, std::string name)
    : Texture(width, height, std::move(name)),
      _depthBits(depthBits == 0 || depthBits == 16 ? depthBits : 24),
      _antiAliasing(antiAliasing == 2 || antiAliasing == 4 ? antiAliasing : 1) {}

}  // namespace engine
