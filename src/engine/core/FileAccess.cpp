/*
 * Opens paths without blocking, asks the open descriptor what kind of file it reached, and only
 * then reads, empties or writes it. Both public readers share one routine that differs by a flag
 * for accepting streams, and pass the bytes through a size-limited loop. WriteFile resolves links
 * first, then sends regular and missing files to AtomicFile and the rest to OpenForWriting.
 * AtomicFile in turn calls back here for link resolution, kind names and the write loop. Failures
 * come back as text that starts with the path, or as a plain errno from WriteAll.
 */
#include "engine/core/FileAccess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/core/AtomicFile.h"

namespace engine {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit for one lookup

std::string Reason(const std::filesystem::path& path, const std::string& why) { return path.string() + ": " + why; }

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    // -1 means nothing is owned; setting it back to -1 hands the descriptor on without closing it.
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Clears the one flag and keeps the others, so an fd opened with O_APPEND would still append.
bool SetBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Reads fd to its end, failing once more than maxBytes arrive.
bool ReadToEnd(int fd, const std::filesystem::path& path, size_t maxBytes, std::string& out, std::string& outError) {
    // Text from an earlier use is dropped here, but after a failure further down out holds
    // whatever arrived before it.
    out.clear();
    std::vector<char> chunk(64 * 1024);
    while (true) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            outError = Reason(path, std::string("read error: ") + std::strerror(errno));
            return false;
        }
        if (n == 0) return true;
        // Checked before the append, so out never grows past maxBytes. With a limit of 100 and 90
        // bytes held, a read of 10 is accepted and a read of 11 fails.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            outError = Reason(path, "longer than the limit of " + std::to_string(maxBytes) + " bytes");
            return false;
        }
        out.append(chunk.data(), static_cast<size_t>(n));
    }
}

// Why opening path for writing failed with err, in words.
std::string OpenForWritingFailure(const std::filesystem::path& path, int err) {
    // err is passed in by value because the stat calls below can overwrite errno. ENXIO has
    // several causes, a FIFO without a reader or a socket among them, so the kind of file decides
    // the wording.
    struct stat st {};
    if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
        return Reason(path, "is a FIFO that nobody reads");
    if (err == ENXIO && ::stat(path.c_str(), &st) == 0)
        return Reason(path, std::string("is ") + FileAccess::KindName(st.st_mode) + ", not a file that can be written");
    if (err == EISDIR) return Reason(path, "is a folder");
    return Reason(path, std::strerror(err));
}

bool Read(const std::filesystem::path& path, size_t maxBytes, bool streams, std::string& out, std::string& outError) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    Descriptor d;
    d.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (d.fd < 0) {
        outError = Reason(path, std::strerror(errno));
        return false;
    }
    // Asking the descriptor rather than the path means the kind and size belong to the very file
    // being read, even if the name is pointed elsewhere meanwhile.
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) {
        outError = Reason(path, std::strerror(errno));
        return false;
    }
    if (S_ISREG(st.st_mode)) {
        // Spares reading a file that is already too big. ReadToEnd still counts, since a file can
        // grow after this check or, as under /proc, report a size of 0.
        if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
            outError = Reason(path, "is " + std::to_string(st.st_size) + " bytes, over the limit of " +
                                        std::to_string(maxBytes));
            return false;
        }
        return ReadToEnd(d.fd, path, maxBytes, out, outError);
    }
    const bool stream = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode);
    if (!streams || !stream) {
        outError = Reason(path, std::string("is ") + FileAccess::KindName(st.st_mode) + ", not a regular file");
        return false;
    }
    // A pipe with a writer delivers what it is sent; one without writers reads as empty.
    if (!SetBlocking(d.fd)) {
        outError = Reason(path, std::strerror(errno));
        return false;
    }
    // With blocking restored, read waits for a slow writer; otherwise a pause in the data would
    // come back as EAGAIN and be reported as a read error.
    return ReadToEnd(d.fd, path, maxBytes, out, outError);
}

}  // namespace

// Looks at the file type bits only, so permission bits in mode do not matter. The wording fits
// after "is " in the messages. A symbolic link shows up only in a mode from lstat, as stat follows
// it.
const char* FileAccess::KindName(unsigned mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "a special file";
}

bool FileAccess::ReadFile(const std::filesystem::path& path, size_t maxBytes, std::string& outText,
                          std::string& outError) {
    return Read(path, maxBytes, false, outText, outError);
}

bool FileAccess::ReadFileOrStream(const std::filesystem::path& path, size_t maxBytes, std::string& outText,
                                  std::string& outError) {
    return Read(path, maxBytes, true, outText, outError);
}

// Expects a blocking descriptor, because EAGAIN counts as a failure here. Empty data succeeds
// without a write, and outErrno is set only on failure.
bool FileAccess::WriteAll(int fd, std::string_view data, int& outErrno) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            outErrno = errno;
            return false;
        }
        // No progress and no error would otherwise repeat forever, so it is reported as a full
        // disk.
        if (n == 0) {
            outErrno = ENOSPC;
            return false;
        }
        // After a short write the loop goes on with the rest: 4 of 10 bytes taken leaves p 4
        // further on and left at 6.
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::optional<std::filesystem::path> FileAccess::ResolveLinks(const std::filesystem::path& path,
                                                             std::string& outError) {
    std::filesystem::path current = path;
    // One look more than the number of links allowed: 40 links take hops 0 to 39, and hop 40 sees
    // the file at the end. A 41st link ends the loop with the error below.
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT) return current;  // to be created
            outError = Reason(current, std::strerror(errno));
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) return current;
        // The extra byte reveals a target that got longer: for a size of 9 the buffer holds 10, so
        // n of 9 is complete while n of 10 may be cut off. Some links, as in /proc, report size 0
        // and get 256 bytes.
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(current.c_str(), buf.data(), buf.size());
        if (n < 0 || static_cast<size_t>(n) >= buf.size()) {
            outError = Reason(current, n < 0 ? std::strerror(errno) : "the link changed while it was read");
            return std::nullopt;
        }
        const std::filesystem::path target(std::string(buf.data(), static_cast<size_t>(n)));
        // A relative target counts from the link's own folder, not the working directory:
        // /data/a/cur naming ../b/x becomes /data/a/../b/x. The ".." is left for the kernel, which
        // resolves it correctly even when a is itself a link.
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    outError = Reason(path, "more than " + std::to_string(kMaxLinks) + " symbolic links in a row (a loop?)");
    return std::nullopt;
}

int FileAccess::OpenForWriting(const std::filesystem::path& path, std::string& outError) {
    // O_NONBLOCK: a FIFO nobody reads fails with ENXIO instead of waiting for a reader.
    // No O_TRUNC: only a regular file is emptied, and only once it is known to be one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        outError = OpenForWritingFailure(path, errno);
        return -1;
    }
    Descriptor d;
    // From here on, an early return closes fd through d.
    d.fd = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        outError = Reason(path, std::strerror(errno));
        return -1;
    }
    if (S_ISREG(st.st_mode)) {
        // Empties the file in place, unlike WriteFile, so the old contents are gone before the
        // caller writes anything.
        if (::ftruncate(fd, 0) != 0) {
            outError = Reason(path, std::string("cannot empty it: ") + std::strerror(errno));
            return -1;
        }
    } else if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        outError = Reason(path, std::string("is ") + KindName(st.st_mode) + ", not a file that can be written");
        return -1;
    }
    // The caller's writes should wait when a pipe is full instead of failing with EAGAIN.
    if (!SetBlocking(fd)) {
        outError = Reason(path, std::strerror(errno));
        return -1;
    }
    d.fd = -1;  // handed to the caller
    return fd;
}

bool FileAccess::Append(const std::filesystem::path& path, std::string_view text, std::string& outError) {
    Descriptor d;
    d.fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (d.fd < 0) {
        outError = OpenForWritingFailure(path, errno);
        return false;
    }
    // The size taken before writing is the length to return to on failure: if 30 of 50 bytes reach
    // a file of 120, it is cut from 150 back to 120.
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) {
        outError = Reason(path, std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        outError = Reason(path, std::string("is ") + KindName(st.st_mode) + ", not a regular file");
        return false;
    }
    int err = 0;
    if (!WriteAll(d.fd, text, err)) {
        // Whatever part of the record reached the file is taken off again.
        const bool cut = ::ftruncate(d.fd, st.st_size) == 0;
        outError = Reason(path, std::string("write error: ") + std::strerror(err) +
                                    (cut ? "; nothing of it was kept" : "; a partial record may remain"));
        return false;
    }
    // Closed by hand because close can report a delayed write error, which the destructor would
    // drop. Clearing d.fd first prevents a second close of the same number.
    const int fd = d.fd;
    d.fd = -1;
    if (::close(fd) != 0) {
        outError = Reason(path, std::string("write error: ") + std::strerror(errno));
        return false;
    }
    return true;
}

bool FileAccess::WriteFile(const std::filesystem::path& path, std::string_view contents, std::string& outError) {
    const auto target = ResolveLinks(path, outError);
    if (!target) return false;
    struct stat st {};
    // ENOENT means the resolved file is yet to be created, which AtomicFile does through its
    // rename; other errors stop here.
    if (::stat(target->c_str(), &st) != 0) {
        if (errno != ENOENT) {
            outError = Reason(*target, std::strerror(errno));
            return false;
        }
        return AtomicFile::Write(*target, contents, outError);
    }
    if (S_ISREG(st.st_mode)) return AtomicFile::Write(*target, contents, outError);
    // Devices and pipes are written to; replacing them would break what they stand for.
    Descriptor d;
    // Folders, sockets and block devices also come this way and are refused inside OpenForWriting,
    // which has already set outError.
    d.fd = OpenForWriting(*target, outError);
    if (d.fd < 0) return false;
    int err = 0;
    if (!WriteAll(d.fd, contents, err)) {
        outError = Reason(*target, std::string("write error: ") + std::strerror(err));
        return false;
    }
    // As in Append, the descriptor is released from d so that an error from close reaches the
    // caller.
    const int fd = d.fd;
    d.fd = -1;
    if (::close(fd) != 0) {
        outError = Reason(*target, std::string("write error: ") + std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace engine
