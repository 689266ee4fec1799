/*
 * Stores finished runs as files and prunes them, and keeps the fastest clear of each level and
 * variant. WriteRun saves a run without its track and then removes the oldest beyond the limit.
 * OfferBest compares a clear with what Best returns and replaces the file only when the new one is
 * faster. Both share the _best cache, keyed by file name, which also remembers that a file was
 * absent or unreadable.
 */
#include "replay/RunsFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/AtomicFile.h"
#include "services/ServiceText.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kRunPrefix = "run-";
constexpr const char* kExtension = ".jsonl";

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool EndsWith(const std::string& s, const std::string& suffix) {
    // The size test comes first because the subtraction is unsigned and would wrap for a shorter
    // name.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A regular file itself, not a link to one (nothing here follows links or opens devices).
bool IsRegularFile(const fs::path& p) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    return !ec && fs::is_regular_file(st);
}

}  // namespace

RunsFolder::RunsFolder(fs::path folder) : _folder(std::move(folder)) {}

// Works byte by byte, so "Hill 1/2" becomes "Hill_1_2" and a letter that takes two bytes in UTF-8
// becomes two underscores. An empty name gives "_".
std::string RunsFolder::SafeName(const std::string& name) {
    std::string out;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        out += ok ? c : '_';
    }
    return out.empty() ? "_" : out;
}

// Variant 0 has no suffix: "hill" gives "best-hill.jsonl", and variant 2 gives
// "best-hill-v2.jsonl". The result is also the key into _best.
std::string RunsFolder::BestFileName(const std::string& level, int variant) {
    std::string name = "best-" + SafeName(level);
    if (variant != 0) name += "-v" + std::to_string(variant);
    return name + kExtension;
}

bool RunsFolder::EnsureFolder() {
    std::error_code ec;
    if (fs::is_directory(_folder, ec)) return true;
    fs::create_directories(_folder, ec);
    // Asks again whether the folder is there and ignores the return value of create_directories,
    // which is false without an error when the folder already exists.
    if (!ec && fs::is_directory(_folder, ec)) return true;
    // Logged once per object, since each later write comes through here again.
    if (!_folderReported) {
        _folderReported = true;
        engine::Log::Error("[RunsFolder] cannot create the recordings folder " + _folder.string() +
                           (ec ? " (" + ec.message() + ")" : std::string()) + "; runs are not recorded");
    }
    return false;
}

bool RunsFolder::WriteFile(const fs::path& file, const std::string& text) {
    std::string error;
    if (engine::AtomicFile::Write(file, text, error)) return true;
    engine::Log::Error("[RunsFolder] cannot write the recording " + file.string() + ": " + error);
    return false;
}

std::optional<fs::path> RunsFolder::WriteRun(const RunRecording& run) {
    if (!EnsureFolder()) return std::nullopt;
    // Names sort by time: UTC to the millisecond, then this program's count.
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char tail[48];
    // Fixed widths with leading zeros make text order match time order: 7 ms and count 3 give
    // ".007-0003-". The remainder keeps the count at four digits.
    std::snprintf(tail, sizeof tail, ".%03d-%04d-", static_cast<int>(ms), _written % 10000);
    const std::string name = kRunPrefix + Ovelto::HyperCasual::UtcText(now, "%Y%m%dT%H%M%S") + tail +
                             SafeName(run.start.level) + kExtension;
    // Counts attempts, so a failed write uses up its number too.
    ++_written;
    const fs::path file = _folder / name;
    if (!WriteFile(file, run.Format(false))) return std::nullopt;
    // Runs only after a successful write, so a failed one costs no old recording, and the new file
    // counts towards the limit.
    DropOldRuns();
    return file;
}

std::vector<fs::path> RunsFolder::Runs() const {
    std::vector<fs::path> runs;
    std::error_code ec;
    // With the error code, a folder that does not exist yet gives an empty list and no exception.
    for (fs::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (StartsWith(name, kRunPrefix) && EndsWith(name, kExtension) && IsRegularFile(it->path()))
            runs.push_back(it->path());
    }
    // Directory order is unspecified; sorting the names is what puts the oldest first for
    // DropOldRuns.
    std::sort(runs.begin(), runs.end());
    return runs;
}

void RunsFolder::DropOldRuns() {
    const std::vector<fs::path> runs = Runs();
    const size_t keep = static_cast<size_t>(KeepRuns);
    // Adding keep on the left avoids an unsigned underflow when there are fewer runs than the
    // limit. With 22 runs and 20 kept, indexes 0 and 1 are removed.
    for (size_t i = 0; i + keep < runs.size(); ++i) {
        std::error_code ec;
        fs::remove(runs[i], ec);
        if (ec) engine::Log::Warning("[RunsFolder] cannot remove the old recording " + runs[i].string() + ": " + ec.message());
    }
    // Temporaries of writes that a crash interrupted.
    std::error_code ec;
    for (fs::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (EndsWith(name, std::string(kExtension) + ".tmp") && IsRegularFile(it->path())) {
            std::error_code rm;
            fs::remove(it->path(), rm);
        }
    }
}

std::shared_ptr<const RunRecording> RunsFolder::Best(const std::string& level, int variant) {
    const std::string name = BestFileName(level, variant);
    auto found = _best.find(name);
    // A cached null is returned as well, so a missing or unreadable file is looked at and reported
    // only once.
    if (found != _best.end()) return found->second.run;
    BestEntry entry;
    const fs::path file = _folder / name;
    std::error_code ec;
    // Looks at the path without following links, so even a link to nothing counts as present and
    // is reported below.
    if (fs::exists(fs::symlink_status(file, ec))) {
        if (!IsRegularFile(file)) {
            entry.unreadable = true;
            engine::Log::Warning("[RunsFolder] " + file.string() + " is not a regular file; skipped");
        } else {
            try {
                entry.run = std::make_shared<RunRecording>(RunRecording::Load(file));
            } catch (const RunRecordingError& e) {
                entry.unreadable = true;
                engine::Log::Warning(std::string("[RunsFolder] unreadable recording skipped: ") + e.what());
            }
        }
    }
    return _best.emplace(name, std::move(entry)).first->second.run;
}

bool RunsFolder::OfferBest(const RunRecording& run) {
    // Without a complete track there is no ghost to show, and a truncated run lacks some of its
    // frames.
    if (run.end.outcome != RunOutcome::Cleared || !run.track || !run.track->Complete() || run.end.truncated) return false;
    const std::shared_ptr<const RunRecording> best = Best(run.start.level, run.start.variant);
    // A tie keeps the older best.
    if (best && best->end.seconds <= run.end.seconds) return false;
    if (!EnsureFolder()) return false;
    const std::string name = BestFileName(run.start.level, run.start.variant);
    const fs::path file = _folder / name;
    // Best has already filled this entry, so the unreadable flag is known here.
    BestEntry& entry = _best[name];
    // The flag alone is not enough: if an earlier offer moved the file aside and its write then
    // failed, the flag is still set but there is nothing left to rename.
    if (entry.unreadable && IsRegularFile(file)) {
        // Kept aside rather than overwritten: it may still matter to someone.
        fs::path aside = file;
        aside += ".unreadable";
        std::error_code ec;
        fs::rename(file, aside, ec);
        if (ec) {
            engine::Log::Error("[RunsFolder] cannot set the unreadable " + file.string() + " aside: " + ec.message());
            // Returns before the write, so the unreadable file stays where it is.
            return false;
        }
        engine::Log::Warning("[RunsFolder] the unreadable " + file.string() + " is kept as " + aside.string());
    }
    const std::string text = run.Format();
    if (!WriteFile(file, text)) return false;
    // Kept as it reads back (the track in its written units), as a later program sees it.
    entry.run = std::make_shared<RunRecording>(RunRecording::Parse(text, file.string()));
    entry.unreadable = false;
    return true;
}
