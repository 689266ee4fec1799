/*
 * Holds string settings in a sorted map that is loaded once from a JSON file and written back by
 * Save. Load either takes in the whole file or hands it to KeepAside, which renames it or, failing
 * that, blocks saving. The typed getters and setters all work on the same stored text, and changes
 * set _dirty, which tells Save whether there is anything to write. Default and SetDefault share
 * one process-wide holder, InstalledStore.
 */
#include "engine/platform/StoredSettings.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/core/AtomicFile.h"
#include "engine/core/FileAccess.h"
#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

namespace engine {

namespace {

// Returns the holder itself by reference, so that Default can fill it and SetDefault can swap it.
std::shared_ptr<StoredSettings>& InstalledStore() {
    static std::shared_ptr<StoredSettings> store;
    return store;
}

// Strict UTF-8 check (no overlong forms, no surrogates, nothing above U+10FFFF): the
// same rules the JSON writer applies, so a value accepted here can always be saved.
bool IsValidUtf8(const std::string& s) {
    // Read as unsigned bytes, since plain char may be signed and bytes from 0x80 up would then
    // compare as negative.
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const unsigned char c = *p;
        int extra;
        uint32_t cp;
        if (c < 0x80) { ++p; continue; }
        // extra is the number of continuation bytes that must follow, and cp starts with the
        // payload bits of the lead byte.
        if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
        else return false;
        // The lead byte and its extra bytes must all fit: with extra = 2 and only 2 bytes left,
        // the sequence is cut short. This also keeps p[i] below within the string.
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // minimum[extra] is the smallest code point that needs that length. The bytes C0 80 decode
        // to 0, below 0x80, and are refused as overlong; ED A0 80 decodes to 0xD800 and is refused
        // as a surrogate.
        static constexpr uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p += extra + 1;
    }
    return true;
}

// The fields have a fixed width from year down to second, so names that end in this stamp sort by
// time. The text takes 16 characters plus the terminator.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Renames from to to, failing with EEXIST instead of replacing an existing file.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(__linux__)
    // The kernel checks and renames in one step, so no file can appear at the target in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL and ENOSYS are how an unsupported flag or call shows up. Other codes, EEXIST
    // included, go straight back to the caller.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without the flag: a hard link also refuses to replace.
    if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0 ? 0 : errno;
    return errno;
#else
    // The browser's file system has neither the flag nor hard links. Only this page's
    // one thread writes its folder, so looking first cannot race with another writer.
    struct stat st {};
    // lstat looks at the link itself, so a dangling link at the target also counts as taken.
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    // Only ENOENT shows that the name is free; after another error the rename could replace
    // something unseen.
    if (errno != ENOENT) return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#endif
}

const char* JsonTypeName(const nlohmann::json& j) { return j.type_name(); }

}  // namespace

StoredSettings::StoredSettings() = default;

StoredSettings::StoredSettings(std::filesystem::path file) : _file(std::move(file)) { Load(); }

void StoredSettings::Load() {
    std::error_code ec;
    // symlink_status does not follow a link, so a dangling one is not mistaken for a first start.
    // The type is tested before ec because a missing file can set ec as well.
    const auto status = std::filesystem::symlink_status(_file, ec);
    if (status.type() == std::filesystem::file_type::not_found) return;  // first start

    // Only a regular file is read (a link is followed); a FIFO, a device or a folder in
    // its place is refused at once (a FIFO would otherwise hold the start for ever) and
    // kept aside like any unreadable file.
    std::string text;
    // An empty reason means that nothing has gone wrong yet; whatever fills it sends the file to
    // KeepAside at the end.
    std::string reason;
    if (ec) {
        reason = "cannot inspect it: " + ec.message();
    } else if (!FileAccess::ReadFile(_file, MaxFileBytes, text, reason)) {
        // reason says what is in the way
    } else if (text.find('\0') != std::string::npos) {
        reason = "it holds a NUL byte, so it is not the JSON text that was saved";
    }
    if (reason.empty()) {
        try {
            const nlohmann::json doc = nlohmann::json::parse(text);
            if (!doc.is_object()) {
                reason = std::string("the top level is ") + JsonTypeName(doc) + ", not an object";
            } else {
                // Values are collected in a local map first, so a bad entry cannot leave the store
                // half loaded: {"a":"1","b":2} is refused whole, "a" included.
                std::map<std::string, std::string> values;
                for (const auto& [key, value] : doc.items()) {
                    if (!value.is_string()) {
                        reason = "the value of \"" + key + "\" is " + JsonTypeName(value) + ", not a string";
                        break;
                    }
                    values.emplace(key, value.get<std::string>());
                }
                if (reason.empty()) _values = std::move(values);
            }
        } catch (const nlohmann::json::exception& e) {
            reason = e.what();
        }
    }
    if (!reason.empty()) KeepAside(reason);
}

// Tries the plain stamped name first, then the same name with "-2", "-3" and so on while the name
// is taken, as when two files are kept within one second. If the tries run out, err is still
// EEXIST and saving is blocked below.
void StoredSettings::KeepAside(const std::string& reason) {
    const std::string base = _file.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path aside = base;
    int err = 0;
    for (int n = 2; n < 1000; ++n) {
        err = RenameNoReplace(_file, aside);
        if (err != EEXIST) break;
        aside = base + "-" + std::to_string(n);
    }
    if (err == 0) {
        Log::Error("[StoredSettings] cannot read " + _file.string() + " (" + reason + "); kept it as " +
                   aside.string() + " and started with empty settings.");
        return;
    }
    // Saving now would replace the only copy of the old contents.
    _saveBlocked = true;
    Log::Error("[StoredSettings] cannot read " + _file.string() + " (" + reason + ") and cannot keep it aside (" +
               std::strerror(err) + "); started with empty settings and will not save over it.");
}

std::string StoredSettings::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

bool StoredSettings::SetString(const std::string& key, const std::string& value) {
    if (!IsValidUtf8(key) || !IsValidUtf8(value)) {
        // A key that is itself invalid is logged as "?", so the bad bytes do not reach the log.
        Log::Error("[StoredSettings] refused to store \"" + (IsValidUtf8(key) ? key : std::string("?")) +
                   "\": the key or value is not valid UTF-8 text.");
        return false;
    }
    // try_emplace leaves an existing entry as it is, so one lookup serves both the insert and the
    // comparison. Storing an equal value returns without setting _dirty and causes no later write.
    auto [it, inserted] = _values.try_emplace(key, value);
    if (!inserted) {
        if (it->second == value) return true;
        it->second = value;
    }
    _dirty = true;
    return true;
}

int StoredSettings::GetInt(const std::string& key, int defaultValue) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const std::string& s = it->second;
    int value = 0;
    // from_chars ignores the locale and accepts no leading space or plus sign. "12abc" stops
    // early, so end is not the end of the text, and "99999999999" is out of range; both give the
    // default.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) {
        Log::Warning("[StoredSettings] \"" + key + "\" holds \"" + s + "\", not an int; using " +
                     std::to_string(defaultValue) + ".");
        return defaultValue;
    }
    return value;
}

// A key that is not valid UTF-8 is refused and logged inside SetString; the digits themselves
// always pass.
void StoredSettings::SetInt(const std::string& key, int value) { SetString(key, std::to_string(value)); }

float StoredSettings::GetFloat(const std::string& key, float defaultValue) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const std::string& s = it->second;
    float value = 0.0f;
    if (!ParseFloatText(s, value)) {
        // The stored text stays as it is; only the returned value falls back.
        Log::Warning("[StoredSettings] \"" + key + "\" holds \"" + s + "\", not a number; using the default.");
        return defaultValue;
    }
    return value;
}

void StoredSettings::SetFloat(const std::string& key, float value) {
    SetString(key, ShortestText(value));
}

bool StoredSettings::HasKey(const std::string& key) const { return _values.count(key) != 0; }

void StoredSettings::DeleteKey(const std::string& key) {
    if (_values.erase(key) != 0) _dirty = true;
}

void StoredSettings::DeleteAll() {
    // Clearing an empty store changes nothing, so it must not cause a write.
    if (_values.empty()) return;
    _values.clear();
    _dirty = true;
}

bool StoredSettings::Save() {
    if (_file.empty()) {
        _dirty = false;
        return true;
    }
    // Tested before _dirty, so a blocked store reports failure even when nothing has changed.
    if (_saveBlocked) {
        Log::Error("[StoredSettings] not saving " + _file.string() +
                   ": it could not be read or kept aside at start, and saving would replace it.");
        return false;
    }
    if (!_dirty) return true;

    // The folder may have been removed while the app ran; bring it back.
    std::error_code ec;
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), ec);

    // dump with its default strict handler throws on invalid UTF-8. SetString's check and the
    // parser in Load keep such text out of _values.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : _values) doc[key] = value;
    // ensure_ascii off: Japanese text stays readable UTF-8 in the file.
    const std::string text = doc.dump(2, ' ', false) + "\n";
    std::string error;
    if (!AtomicFile::Write(_file, text, error)) {
        Log::Error("[StoredSettings] could not save " + _file.string() + " (" + error +
                   "); the previous contents are unchanged.");
        return false;
    }
    // Cleared only after the write succeeded; the failure return above leaves it set, which is
    // what makes the next Save write again.
    _dirty = false;
    DataFolder::Persist();
    return true;
}

std::vector<std::string> StoredSettings::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    // std::map iterates in key order, so no separate sort is needed.
    for (const auto& kv : _values) keys.push_back(kv.first);
    return keys;
}

StoredSettings& StoredSettings::Default() {
    auto& installed = InstalledStore();
    if (!installed) {
        Log::Warning("[StoredSettings] no device store was set up; using one in memory that will not persist.");
        // The fallback is kept in the holder, so later calls share it and do not warn again. Its
        // values are not carried over when SetDefault installs another store.
        installed = std::make_shared<StoredSettings>();
    }
    return *installed;
}

std::shared_ptr<StoredSettings> StoredSettings::SetDefault(std::shared_ptr<StoredSettings> store) {
    // Moving out empties the holder and hands ownership to the caller. A reference obtained from
    // Default() earlier dies with the previous store once nobody holds it.
    auto previous = std::move(InstalledStore());
    InstalledStore() = std::move(store);
    return previous;
}

}  // namespace engine
