#include "engine/platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

std::string Failure(const char* step, const std::filesystem::path& path, int err) {
    return std::string(step) + " " + path.string() + ": " + std::strerror(err);
}

// Writes every byte, retrying short writes and interrupted calls.
bool WriteAll(int fd, std::string_view data, int& outErr) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            outErr = errno;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::filesystem::path AtomicFile::TemporaryPathFor(const std::filesystem::path& file) {
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    return tmp;
}

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view contents, std::string& outError) {
    const std::filesystem::path tmp = TemporaryPathFor(file);
    // O_TRUNC: a temporary left behind by an earlier crash is simply overwritten.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        outError = Failure("creating", tmp, errno);
        return false;
    }
    int err = 0;
    if (!WriteAll(fd, contents, err)) {
        outError = Failure("writing", tmp, err);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    // The data must be on disk before the rename makes it the file; otherwise a
    // crash could leave a renamed but empty file.
    if (::fsync(fd) != 0) {
        outError = Failure("syncing", tmp, errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        outError = Failure("closing", tmp, errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        outError = Failure("renaming over", file, errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself lives in the folder; sync it so it survives a power cut.
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        outError = Failure("opening folder", folder, errno);
        return false;
    }
    const bool synced = ::fsync(dirFd) == 0;
    const int syncErr = errno;
    ::close(dirFd);
    if (!synced) {
        outError = Failure("syncing folder", folder, syncErr);
        return false;
    }
    return true;
}

}  // namespace engine
