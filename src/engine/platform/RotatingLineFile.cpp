#include "engine/platform/RotatingLineFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/core/FileAccess.h"

namespace engine {

RotatingLineFile::RotatingLineFile(std::filesystem::path path, uintmax_t maxBytes)
    : _path(std::move(path)), _maxBytes(maxBytes) {}

RotatingLineFile::~RotatingLineFile() { Close(); }

std::filesystem::path RotatingLineFile::RotatedPath(const std::filesystem::path& path) {
    std::filesystem::path rotated = path;
    const std::string ext = path.extension().string();
    rotated.replace_filename(path.stem().string() + ".1" + ext);
    return rotated;
}

bool RotatingLineFile::Open(std::string* outError) {
    if (_fd >= 0) return true;
    std::error_code ec;
    if (_path.has_parent_path()) std::filesystem::create_directories(_path.parent_path(), ec);
    // O_NONBLOCK: a FIFO in the file's place fails at once instead of waiting for a reader.
    _fd = ::open(_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (_fd < 0) {
        if (outError) *outError = "cannot open " + _path.string() + ": " + std::strerror(errno);
        return false;
    }
    // Appending: the file may already hold an earlier run's lines.
    struct stat st {};
    if (::fstat(_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (outError)
            *outError = "cannot write " + _path.string() + ": it is " + FileAccess::KindName(st.st_mode) +
                        ", not a regular file";
        Close();
        return false;
    }
    _size = static_cast<uintmax_t>(st.st_size);
    return true;
}

void RotatingLineFile::Close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    _size = 0;
}

bool RotatingLineFile::Rotate(std::string* outError) {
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
    const uintmax_t bytes = line.size() + 1;
    // Rotate between lines only, and never leave a file empty for a line too long for it.
    if (_size > 0 && _size + bytes > _maxBytes) {
        if (!Rotate(outError) || !Open(outError)) return false;
    }
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line);
    text.push_back('\n');
    // One write per line, straight to the file: a crash loses at most the line being
    // written, and a full disk takes back what part of it got in.
    int err = 0;
    if (!FileAccess::WriteAll(_fd, text, err)) {
        const bool cut = ::ftruncate(_fd, static_cast<off_t>(_size)) == 0;
        if (outError)
            *outError = "cannot write " + _path.string() + ": " + std::strerror(err) +
                        (cut ? " (nothing of the line was kept)" : " (a part of the line may remain)");
        Close();
        return false;
    }
    _size += text.size();
    return true;
}

}  // namespace engine
