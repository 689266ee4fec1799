#pragma once
// The device's stored settings: a persistent string key/value store, kept in memory
// and written as one JSON object of strings to a file when flushed (Save). Writes are
// atomic (AtomicFile). A file that cannot be read is logged, kept aside under a new
// name and the store starts empty, so that nothing is lost silently.
//
// Game code reaches the one device store through StoredSettings::Default(), which the
// app installs at start. Main thread only.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class StoredSettings {
public:
    /// File name of the store inside the app's data folder.
    static constexpr const char* FileName = "settings.json";
    /// Largest file read; a bigger one is kept aside as unreadable.
    static constexpr size_t MaxFileBytes = 16u << 20;

    /// A store that lives in memory only: Save succeeds and writes nothing.
    StoredSettings();
    /// A store persisted in file; loads it now. A missing file is an empty store; an
    /// unreadable one (not JSON, a NUL byte, over MaxFileBytes, or a FIFO, device or
    /// folder in its place) is logged, renamed to "<file>.corrupt-<UTC time>" (never over
    /// an earlier kept file) and the store starts empty. A link is followed, for reading
    /// and for saving alike.
    explicit StoredSettings(std::filesystem::path file);
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    /// The text under key, or defaultValue when the key is absent.
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    /// Stores value under key. Keys and values must be valid UTF-8; anything else is
    /// refused with an error log (a JSON file cannot hold it) and returns false.
    bool SetString(const std::string& key, const std::string& value);
    /// The value under key read as a decimal integer; defaultValue when absent, and
    /// with a warning when the text is not a whole int.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    /// Stores value as decimal text.
    void SetInt(const std::string& key, int value);
    /// The value under key read as a float; defaultValue when absent or not a number
    /// (with a warning). SetFloat stores the shortest text that reads back exactly.
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    /// Stores value as the shortest text that reads back as the same float.
    void SetFloat(const std::string& key, float value);

    /// Whether key holds a value (an empty text counts).
    bool HasKey(const std::string& key) const;
    /// Removes key; nothing happens when it is absent.
    void DeleteKey(const std::string& key);
    /// Removes every key (the file keeps its contents until the next Save).
    void DeleteAll();

    /// Flushes the store to its file when anything changed since the last flush.
    /// Returns false (with an error log naming the file and the reason) when the file
    /// could not be written; the old file is then untouched and the next Save retries.
    bool Save();

    /// The file behind the store; empty for a memory-only store.
    const std::filesystem::path& FilePath() const { return _file; }
    /// Changes since the last successful Save.
    bool IsDirty() const { return _dirty; }
    /// True when an unreadable file could not be kept aside: Save then refuses to
    /// write, so that the file is not overwritten.
    bool IsSaveBlocked() const { return _saveBlocked; }
    /// Number of keys.
    size_t Count() const { return _values.size(); }
    /// Every key, in sorted order.
    std::vector<std::string> Keys() const;

    /// The process-wide device store. Before the app installs one, a memory-only
    /// store is made (with a warning, since its values will not persist).
    static StoredSettings& Default();
    /// Installs the process-wide store; returns the previous one. Tests install their
    /// own and put the previous one back.
    static std::shared_ptr<StoredSettings> SetDefault(std::shared_ptr<StoredSettings> store);

private:
    void Load();
    void KeepAside(const std::string& reason);

    std::filesystem::path _file;
    std::map<std::string, std::string> _values;
    bool _dirty = false;
    bool _saveBlocked = false;
};

}  // namespace engine
