#pragma once
// The hub's saved record in the device's stored settings, under one key: read once at
// start, written whole and flushed on every save. Stored text that cannot be read is
// kept aside under a new key (so that it can be recovered) and a fresh record takes
// its place. After a debug reset every save is refused until the app restarts. The
// hub (SystemService) is the only user; main thread only.
#include <optional>
#include <string>

#include "services/ServiceSaveData.h"

namespace engine {
class Object;
}

namespace Ovelto::HyperCasual {

class SavedRecord {
public:
    /// How Load found the stored record.
    enum class Found {
        Stored,      ///< read from storage
        None,        ///< nothing stored: a fresh record (a first start)
        Unreadable,  ///< unreadable text, kept aside: a fresh record
    };

    /// key: the stored-settings key; context: the object named in log lines (may be null).
    SavedRecord(std::string key, const engine::Object* context) : _key(std::move(key)), _context(context) {}

    /// Reads the record (Verify(defaultUrpDpi) applied), or makes a fresh one when none
    /// is stored or the stored text is unreadable.
    Found Load(float defaultUrpDpi);
    /// Writes the live record under the key and flushes the stored settings. Refused
    /// (with an error log) after FinishReset, and when no record has been loaded.
    void Save() const;
    /// A debug reset, in two steps: Begin puts a fresh record in place (saves still
    /// allowed, so that the caller can store what it draws anew), Finish refuses every
    /// later save of this run.
    void BeginReset(float defaultUrpDpi);
    void FinishReset() { _resetDone = true; }
    /// Removes the stored key; the live record stays and the next Save writes it.
    void Delete() const;

    /// The live record; null before Load.
    ServiceSaveData* Get() { return _data ? &*_data : nullptr; }
    const ServiceSaveData* Get() const { return _data ? &*_data : nullptr; }

private:
    /// Keeps unreadable stored text under a new key so that it can be recovered.
    void KeepUnreadable(const std::string& text, const std::string& reason) const;

    std::string _key;
    const engine::Object* _context;
    std::optional<ServiceSaveData> _data;
    bool _resetDone = false;
};

}  // namespace Ovelto::HyperCasual
