#pragma once
// Files that a user names on the command line or that live in the data folder, opened
// so that nothing ever waits on something that is not a file, and nothing that is not
// a file is ever replaced.
//
// Reading: ReadFile takes regular files only (symbolic links are followed); a FIFO, a
// device or a folder is refused at once with a reason, and a file over the size limit
// is refused before it is read. ReadFileOrStream also reads pipes and character devices
// to their end (an input script given as <(generator)), under the same limit; a FIFO
// that nobody writes to reads as empty instead of waiting for a writer.
//
// Writing: WriteFile replaces a regular file atomically (AtomicFile) and creates a
// missing one the same way. A symbolic link is followed to the file it names, which is
// replaced while the link stays a link. A character device or a FIFO that someone reads
// (/dev/stdout, /dev/null, a pipe) is written to in place, never replaced. A FIFO that
// nobody reads, a folder, a block device or a socket is refused. OpenForWriting hands out
// a descriptor for writes that stream (recordings) under the same rules.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class FileAccess {
public:
    /// Reads the whole of a regular file into outText. False with a reason in outError
    /// (naming the path) when it is missing, unreadable, not a regular file, or larger
    /// than maxBytes.
    [[nodiscard]] static bool ReadFile(const std::filesystem::path& path, size_t maxBytes, std::string& outText,
                                       std::string& outError);
    /// Like ReadFile, but pipes, FIFOs and character devices are read to their end too.
    [[nodiscard]] static bool ReadFileOrStream(const std::filesystem::path& path, size_t maxBytes,
                                               std::string& outText, std::string& outError);

    /// Writes contents to path as described above. False with a reason in outError; a
    /// regular file is then left as it was.
    [[nodiscard]] static bool WriteFile(const std::filesystem::path& path, std::string_view contents,
                                        std::string& outError);
    /// Opens path for writing without blocking: a regular file (created when missing)
    /// is emptied, a character device or a read FIFO is opened as it is. Returns the
    /// descriptor (blocking again, close-on-exec), or -1 with a reason in outError.
    [[nodiscard]] static int OpenForWriting(const std::filesystem::path& path, std::string& outError);

    /// Appends text to a regular file, creating it when missing, as one piece: when the
    /// write fails part-way (a full disk) the file is cut back to its old length, so no
    /// partial record is left behind. Never waits on a FIFO; anything but a regular file
    /// is refused. False with a reason in outError.
    [[nodiscard]] static bool Append(const std::filesystem::path& path, std::string_view text, std::string& outError);

    /// The file that writing to path reaches: symbolic links followed one by one (up to
    /// 40) to a path that is not a link; a link to a missing file gives that file's path.
    /// nullopt with a reason on a loop or an unreadable link.
    [[nodiscard]] static std::optional<std::filesystem::path> ResolveLinks(const std::filesystem::path& path,
                                                                          std::string& outError);

    /// Writes every byte to fd, retrying short writes and interrupted calls. False with
    /// errno in outErrno on the first failure (a full disk: ENOSPC).
    [[nodiscard]] static bool WriteAll(int fd, std::string_view data, int& outErrno);

    /// "a FIFO", "a folder", "a character device", ... for the st_mode of stat().
    static const char* KindName(unsigned mode);
};

}  // namespace engine
