#pragma once
// The run recordings in the data folder's "runs/": the last KeepRuns runs
// ("run-<UTC time>-<number>-<level>.jsonl", oldest dropped first) and the best clear of
// each level and rider variant ("best-<level>.jsonl", "best-<level>-v<variant>.jsonl"),
// which keeps its pose track for the ghost. Every file is written whole and atomically
// (engine::AtomicFile), so a crash leaves the old file or the new one. Only regular files
// are read or removed; a recording that cannot be read is reported once by its name and
// skipped (an unreadable best clear is set aside as "<name>.unreadable" when a new best
// takes its place, so nothing is thrown away unseen).
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "replay/RunRecording.h"

class RunsFolder {
public:
    /// Runs kept besides the best clears.
    static constexpr int KeepRuns = 20;
    /// Name of the folder inside the data folder.
    static constexpr const char* FolderName = "runs";

    /// The folder (nothing is created until the first write).
    explicit RunsFolder(std::filesystem::path folder);
    const std::filesystem::path& Path() const { return _folder; }

    /// Writes a run as the newest of the last runs and drops the oldest beyond KeepRuns.
    /// Returns the file's path, or none after logging why it could not be written.
    std::optional<std::filesystem::path> WriteRun(const RunRecording& run);
    /// When run is a clear with a whole track that beats the level's best (or there is
    /// none), writes it as the new best. Returns whether it became the best.
    bool OfferBest(const RunRecording& run);
    /// The best clear of a level and variant, read once and kept (a holder keeps it even
    /// when a new best takes its place); null when there is none or it cannot be read
    /// (reported once).
    std::shared_ptr<const RunRecording> Best(const std::string& level, int variant);

    /// The last runs, oldest first (regular files named as WriteRun names them).
    std::vector<std::filesystem::path> Runs() const;
    /// File name of the best clear of a level and variant.
    static std::string BestFileName(const std::string& level, int variant);
    /// A level name made safe for a file name (letters, digits, '-' and '_'; others '_').
    static std::string SafeName(const std::string& name);

private:
    bool EnsureFolder();
    void DropOldRuns();
    bool WriteFile(const std::filesystem::path& file, const std::string& text);

    std::filesystem::path _folder;
    int _written = 0;  // runs written by this program, numbers the names
    struct BestEntry {
        std::shared_ptr<const RunRecording> run;  // null: none, or unreadable
        bool unreadable = false;
    };
    std::map<std::string, BestEntry> _best;  // by file name
    bool _folderReported = false;
};
