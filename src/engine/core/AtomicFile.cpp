#include "engine/core/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/FileAccess.h"

namespace engine {

namespace {

std::string Failure(const char* step, const std::filesystem::path& path, int err) {
    return std::string(step) + " " + path.string() + ": " + std::strerror(err);
}

}  // namespace

std::filesystem::path AtomicFile::TemporaryPathFor(const std::filesystem::path& file) {
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    return tmp;
}

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view contents, std::string& outError) {
    // A link stays a link: the file it names is the one replaced.
    const auto resolved = FileAccess::ResolveLinks(path, outError);
    if (!resolved) return false;
    const std::filesystem::path& file = *resolved;
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        outError = file.string() + " is " + FileAccess::KindName(st.st_mode) + "; only a regular file is replaced";
        return false;
    }
    const std::filesystem::path tmp = TemporaryPathFor(file);
    // O_TRUNC: a temporary left behind by an earlier crash is simply overwritten.
    // O_NOFOLLOW and O_NONBLOCK: a link or a FIFO squatting on the name fails at once.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        outError = Failure("creating", tmp, errno);
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        outError = "creating " + tmp.string() + ": something that is not a regular file is in the way";
        ::close(fd);
        return false;
    }
    int err = 0;
    if (!FileAccess::WriteAll(fd, contents, err)) {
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
