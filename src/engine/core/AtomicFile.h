#pragma once
// Replaces a file's whole contents so that a crash or a full disk at any moment
// leaves either the old contents or the new ones, never a mix or nothing.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
public:
    /// Writes contents to "<file>.tmp" in the same folder, syncs it, renames it over
    /// file and syncs the folder. A symbolic link at file is followed: the file it names
    /// is replaced and the link stays. Something at file that is not a regular file (a
    /// device, a FIFO, a folder) is never replaced: that fails. Returns false with a
    /// reason in outError when any step fails; the old file is then untouched and the
    /// temporary removed.
    [[nodiscard]] static bool Write(const std::filesystem::path& file, std::string_view contents,
                                    std::string& outError);
    /// The temporary name Write uses next to file.
    static std::filesystem::path TemporaryPathFor(const std::filesystem::path& file);
};

}  // namespace engine
