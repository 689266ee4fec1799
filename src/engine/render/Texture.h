#pragma once
// Images the renderer can sample: Texture2D (pixels from memory or a PNG file, used by
// UI images) and RenderTexture (a camera's target, shown by raw images). Shared by
// std::shared_ptr; the renderer keeps its GPU copies keyed by Id and frees them once
// the last reference is gone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
public:
    virtual ~Texture() = default;
    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    /// Process-unique id.
    uint64_t Id() const { return _id; }
    /// Increments when the pixels or the size change.
    uint64_t Version() const { return _version; }

protected:
    Texture(int width, int height, std::string name);
    int _width = 0;
    int _height = 0;
    std::string _name;
    uint64_t _version = 1;

private:
    uint64_t _id;
};

/// RGBA8 pixels, rows from the top.
class Texture2D : public Texture {
public:
    /// A width x height texture filled with transparent black (sizes below 1 become 1).
    Texture2D(int width, int height, std::string name = {});
    /// A PNG (or any format stb_image reads): its size is read now, its pixels are
    /// decoded when first asked for (a run that draws nothing never decodes them). Null
    /// with *error set when the file cannot be read as an image.
    static std::shared_ptr<Texture2D> Load(const std::string& path, std::string* error = nullptr);
    /// RGBA bytes, rows from the top, Width() * Height() * 4 of them. A file whose data
    /// turns out broken when decoded reads as transparent (the error is logged once).
    const std::vector<uint8_t>& Pixels() const;
    /// Whether the pixels are in memory (a loaded file is decoded on first use).
    bool IsDecoded() const { return _file.empty(); }
    /// Replaces the pixels; false (nothing changed) when the size does not match.
    bool SetPixels(std::vector<uint8_t> rgba);

private:
    struct Undecoded {};
    Texture2D(Undecoded, int width, int height, std::string file);
    mutable std::vector<uint8_t> _pixels;
    mutable std::string _file;  ///< the image still to decode; empty once decoded
};

/// A target that cameras render into. Size and sample count are fixed at creation.
class RenderTexture : public Texture {
public:
    /// depthBits 0, 16 or 24; antiAliasing 1, 2 or 4 samples (other values become 1).
    RenderTexture(int width, int height, int depthBits = 24, int antiAliasing = 1, std::string name = {});
    int DepthBits() const { return _depthBits; }
    int AntiAliasing() const { return _antiAliasing; }

private:
    int _depthBits;
    int _antiAliasing;
};

}  // namespace engine
