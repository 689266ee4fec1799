#include "engine/platform/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

#include "engine/core/Log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine {

namespace {

std::shared_ptr<const DataFolder>& Installed() {
    static std::shared_ptr<const DataFolder> folder;
    return folder;
}

template <typename Timestamp>
DataFolder::TimePoint FromTimestamp(const Timestamp& t) {
    return DataFolder::TimePoint(std::chrono::duration_cast<DataFolder::TimePoint::duration>(
        std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
}

}  // namespace

std::filesystem::path DataFolder::Locate(const std::string& dataDirOption) {
    if (!dataDirOption.empty()) return std::filesystem::path(dataDirOption);
#if defined(__EMSCRIPTEN__)
    // The page keeps the folder in the browser's storage (mounted before main runs).
    return std::filesystem::path(BrowserStoragePath);
#endif
    // The XDG rules say relative values are to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / AppFolderName;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share" / AppFolderName;
    return std::filesystem::path("wobble-data");
}

DataFolder::DataFolder(std::filesystem::path path) : _path(std::move(path)) {}

bool DataFolder::EnsureCreated() const {
    std::error_code ec;
    std::filesystem::create_directories(_path, ec);
    if (ec) {
        Log::Error("[DataFolder] cannot create the data folder " + _path.string() + ": " + ec.message());
        return false;
    }
    // A path that cannot be examined also gives false here and counts as a failure.
    if (!std::filesystem::is_directory(_path, ec)) {
        Log::Error("[DataFolder] the data folder " + _path.string() + " exists but is not a folder");
        return false;
    }
    return true;
}

std::optional<DataFolder::TimePoint> DataFolder::CreationTimeOf(const std::filesystem::path& path,
                                                                std::string* outError) {
#if defined(__linux__)
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME | STATX_CTIME, &st) != 0) {
        if (outError) *outError = path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Some file systems (and overlay mounts) report no birth time, or a zero one.
    if ((st.stx_mask & STATX_BTIME) && (st.stx_btime.tv_sec != 0 || st.stx_btime.tv_nsec != 0))
        return FromTimestamp(st.stx_btime);
    const TimePoint changed = FromTimestamp(st.stx_mtime);
    const TimePoint statusChanged = FromTimestamp(st.stx_ctime);
#else
    // No birth time in struct stat (the browser's file system among others): the
    // earlier of the last change and the last status change stands in for it.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (outError) *outError = path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const TimePoint changed = FromTimestamp(st.st_mtim);
    const TimePoint statusChanged = FromTimestamp(st.st_ctim);
#endif
    return changed < statusChanged ? changed : statusChanged;
}

void DataFolder::Persist() {
#if defined(__EMSCRIPTEN__)
    // The page's storage glue copies the folder into IndexedDB (coalescing calls that
    // come while a copy is running); without the page (node) there is nothing to do.
    EM_ASM({
        if (Module["wobbleFlushStorage"]) Module["wobbleFlushStorage"]();
    });
#endif
}

const DataFolder& DataFolder::Default() {
    // A reference to the slot itself, so the assignment below installs the located folder for
    // later calls.
    auto& installed = Installed();
    if (!installed) installed = std::make_shared<const DataFolder>(Locate());
    return *installed;
}

std::shared_ptr<const DataFolder> DataFolder::SetDefault(std::shared_ptr<const DataFolder> folder) {
    // Moving out leaves the slot null before the new value goes in.
    auto previous = std::move(Installed());
    Installed() = std::move(folder);
    return previous;
}

}  // namespace engine
