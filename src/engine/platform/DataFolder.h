#pragma once
// The app's persistent data folder: stored settings, analytics and attribution
// files live here. The app locates it once at start (command line or environment)
// and installs it as the default; services read its path and creation time.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class DataFolder {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    /// Folder name under the user's data home.
    static constexpr const char* AppFolderName = "wobble";
    /// Where the web build's page mounts the browser's storage (IndexedDB) before main
    /// runs; the folder of a browser run without --data-dir.
    static constexpr const char* BrowserStoragePath = "/wobble-data";

    /// The folder to use: dataDirOption when not empty (the app's --data-dir), else
    /// $XDG_DATA_HOME/wobble when that variable holds an absolute path, else
    /// $HOME/.local/share/wobble; "./wobble-data" when not even HOME is set. In the
    /// browser, BrowserStoragePath.
    static std::filesystem::path Locate(const std::string& dataDirOption = {});

    /// A folder at path; nothing is created until EnsureCreated.
    explicit DataFolder(std::filesystem::path path);

    /// The folder's path (as given, not made absolute).
    const std::filesystem::path& Path() const { return _path; }
    /// Creates the folder and its parents when missing. Returns false and logs an
    /// error naming the folder when it cannot be created.
    [[nodiscard]] bool EnsureCreated() const;
    /// When the folder was created (UTC); none when it does not exist.
    std::optional<TimePoint> CreationTime() const { return CreationTimeOf(_path); }

    /// Creation time of any file or folder: the file system's birth time where it
    /// records one, else the earlier of its last change and last status change (the
    /// best a file system without birth times can tell). None when it cannot be read;
    /// the reason goes to outError when given.
    static std::optional<TimePoint> CreationTimeOf(const std::filesystem::path& path,
                                                   std::string* outError = nullptr);

    /// Makes what was written into the data folder permanent: in the browser, copies
    /// the folder into the page's IndexedDB (asynchronously, as one write); on a desktop
    /// the files are already on disk and nothing happens. Call after each save.
    static void Persist();

    /// The folder the app installed; before that, the located default (not created).
    static const DataFolder& Default();
    /// Installs the process-wide folder (the app does it once; tests point it at a
    /// temporary folder). Returns the previous one; null restores the located default.
    static std::shared_ptr<const DataFolder> SetDefault(std::shared_ptr<const DataFolder> folder);

private:
    std::filesystem::path _path;
};

}  // namespace engine
