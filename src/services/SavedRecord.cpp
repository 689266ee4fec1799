/*
 * Keeps the hub's saved record in memory and moves it to and from one text entry in the stored
 * settings. Load or BeginReset must fill _data before Save has something to write; Delete removes
 * the stored entry. Unreadable text is first copied under another key, since the next Save
 * overwrites the original.
 */
#include "services/SavedRecord.h"

#include <chrono>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"
#include "services/ServiceText.h"

namespace Ovelto::HyperCasual {

// Leaves _data filled either way: with the verified stored record, or with a fresh one when
// parsing gave none or threw.
SavedRecord::Found SavedRecord::Load(float defaultUrpDpi) {
    engine::StoredSettings& store = engine::StoredSettings::Default();
    const std::string text = store.GetString(_key);
    std::optional<ServiceSaveData> record;
    Found found = text.empty() ? Found::None : Found::Stored;
    try {
        record = ServiceSaveData::FromJson(text);
    } catch (const std::exception& e) {
        engine::Log::Exception(std::runtime_error(std::string("SystemService: the stored saved data is unreadable: ") +
                                                  e.what()),
                               _context);
        KeepUnreadable(text, e.what());
        found = Found::Unreadable;
    }
    if (record) {
        record->Verify(defaultUrpDpi);
        _data = std::move(record);
        return Found::Stored;
    }
    // It reaches storage with the next save (the first level start saves).
    _data = ServiceSaveData(defaultUrpDpi, false);
    return found;
}

void SavedRecord::KeepUnreadable(const std::string& text, const std::string& reason) const {
    engine::StoredSettings& store = engine::StoredSettings::Default();
    const std::string base = _key + ".unreadable-" + UtcText(std::chrono::system_clock::now(), "%Y%m%dT%H%M%SZ");
    std::string key = base;
    // Copies made within the same second share base, so the second gets base-2 and the third
    // base-3, and no earlier copy is overwritten.
    for (int n = 2; store.HasKey(key); ++n) key = base + "-" + std::to_string(n);
    if (store.SetString(key, text) && store.Save()) {
        engine::Log::Error("SystemService: unreadable saved data (" + reason + ") kept under \"" + key +
                               "\"; starting with a fresh record",
                           _context);
    } else {
        engine::Log::Error("SystemService: unreadable saved data (" + reason +
                               ") could not be kept aside; its text was: " + text,
                           _context);
    }
}

void SavedRecord::Save() const {
    // Stops the record still in memory from being written back after a reset.
    if (_resetDone) {
        engine::Log::Error("SaveData has been reseted. REBOOT APPLICATION. Save() is ignored.", _context);
        return;
    }
    if (!_data) {
        engine::Log::Error("SystemService.Save: no saved data loaded (call ManualStart first); nothing is written",
                           _context);
        return;
    }
    engine::StoredSettings& store = engine::StoredSettings::Default();
    if (store.SetString(_key, _data->ToJson())) store.Save();
}

// Touches memory only; clearing the flag lets Save write again, so the fresh record replaces the
// stored one at the next Save.
void SavedRecord::BeginReset(float defaultUrpDpi) {
    _resetDone = false;
    _data = ServiceSaveData(defaultUrpDpi, false);
}

// _data is left as it is, so a later Save that is not blocked creates the entry again.
void SavedRecord::Delete() const {
    engine::StoredSettings& store = engine::StoredSettings::Default();
    store.DeleteKey(_key);
    store.Save();
}

}  // namespace Ovelto::HyperCasual
