/*
 * Append drives the code here: it opens the file on demand, checks the tracked size plus the new
 * line against the cap, rotates when needed, then writes and flushes. _size has a meaning only
 * while _file is open, so Open sets it from the disk and Close clears both. A failed write closes
 * the file, so the next Append reopens it and measures what really reached the disk.
 */
#include "engine/platform/RotatingLineFile.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

RotatingLineFile::RotatingLineFile(std::filesystem::path path, uintmax_t maxBytes)
    : _path(std::move(path)), _maxBytes(maxBytes) {}

RotatingLineFile::~RotatingLineFile() { Close(); }

std::filesystem::path RotatingLineFile::RotatedPath(const std::filesystem::path& path) {
    std::filesystem::path rotated = path;
    const std::string ext = path.extension().string();
    // Only the last extension is split off: "a.tar.gz" becomes "a.tar.1.gz".
    rotated.replace_filename(path.stem().string() + ".1" + ext);
    return rotated;
}

bool RotatingLineFile::Open(std::string* outError) {
    if (_file) return true;
    std::error_code ec;
    if (_path.has_parent_path()) std::filesystem::create_directories(_path.parent_path(), ec);
    _file = std::fopen(_path.c_str(), "ab");
    if (!_file) {
        if (outError) *outError = "cannot open " + _path.string() + ": " + std::strerror(errno);
        return false;
    }
    // Appending: the file may already hold an earlier run's lines.
    const uintmax_t size = std::filesystem::file_size(_path, ec);
    _size = ec ? 0 : size;
    return true;
}

void RotatingLineFile::Close() {
    if (_file) std::fclose(_file);
    _file = nullptr;
    _size = 0;
}

bool RotatingLineFile::Rotate(std::string* outError) {
    // The stream is closed before the rename: on POSIX an open handle follows the moved file, and
    // later lines would land in the rotated one.
    Close();
    std::error_code ec;
    if (!std::filesystem::exists(_path, ec)) return true;
    std::filesystem::rename(_path, RotatedPath(), ec);
    if (ec) {
        if (outError) *outError = "cannot move " + _path.string() + " aside: " + ec.message();
        return false;
    }
    return true;
}

bool RotatingLineFile::Append(std::string_view line, std::string* outError) {
    if (!Open(outError)) return false;
    // The extra byte is the line feed. With a cap of 100 and _size 90, a 9-byte line reaches
    // exactly 100 and stays; a 10-byte line would reach 101 and rotates.
    const uintmax_t bytes = line.size() + 1;
    // Rotate between lines only, and never leave a file empty for a line too long for it.
    if (_size > 0 && _size + bytes > _maxBytes) {
        if (!Rotate(outError) || !Open(outError)) return false;
    }
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line);
    text.push_back('\n');
    // One write per line, flushed at once: a crash loses at most the line being written.
    const size_t written = std::fwrite(text.data(), 1, text.size(), _file);
    const bool flushed = std::fflush(_file) == 0;
    if (written != text.size() || !flushed) {
        if (outError) *outError = "cannot write " + _path.string() + ": " + std::strerror(errno);
        Close();
        return false;
    }
    _size += written;
    return true;
}

}  // namespace engine
