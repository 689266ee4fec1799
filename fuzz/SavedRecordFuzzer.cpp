// Fuzzes the loaders of saved data: any bytes are read as the stored-settings file, as
// the hub's saved record and as the game's user data inside it. Unreadable data must
// be refused the documented way (kept aside, an exception the loader catches); what
// reads must write back and read again to the same record. Anything else is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"
#include "game/UserData.h"
#include "services/ServiceSaveData.h"
#include "services/UserDataText.h"

namespace {

namespace fs = std::filesystem;
using Ovelto::HyperCasual::ServiceSaveData;
using Ovelto::HyperCasual::UserDataText;

fs::path Folder() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("wobble-fuzz-saved-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "saved-record fuzzer: %s\n", what);
    std::abort();
}

// The user data the way the hub reads it: a JSON object, then the game's record.
void ReadUserData(const std::string& text) {
    std::string reason;
    const auto object = UserDataText::ParseObject(text, reason);
    if (!object) {
        Check(!reason.empty(), "user data refused without a reason");
        return;
    }
    try {
        const UserData data = object->get<UserData>();
        const nlohmann::json again = data;
        Check(again.get<UserData>().levelIndex == data.levelIndex, "user data does not read back the same");
    } catch (const std::invalid_argument&) {
        // from_json's documented refusal of a field of the wrong type or range
    }
}

void ReadRecord(const std::string& text) {
    std::optional<ServiceSaveData> record;
    try {
        record = ServiceSaveData::FromJson(text);
    } catch (const nlohmann::json::exception&) {
        return;  // not JSON: the loader keeps it aside
    } catch (const std::invalid_argument&) {
        return;  // JSON, but no object
    }
    if (!record) return;
    const std::string written = record->ToJson();
    const auto again = ServiceSaveData::FromJson(written);
    Check(again.has_value(), "a written record does not read back");
    Check(again->ToJson() == written, "a written record reads back different");
    ReadUserData(record->userData);
}

void ReadStore(const std::string& bytes) {
    const fs::path file = Folder() / engine::StoredSettings::FileName;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Folder(), ec)) fs::remove_all(entry.path(), ec);
    {
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    engine::StoredSettings store(file);
    for (const std::string& key : store.Keys()) {
        (void)store.GetInt(key, 0);
        (void)store.GetFloat(key, 0.0f);
        ReadRecord(store.GetString(key));
    }
    if (store.Count() == 0 || store.IsSaveBlocked()) return;
    store.SetString("fuzz", "written");
    Check(store.Save(), "a readable store could not be saved");
    engine::StoredSettings reread(file);
    Check(reread.Count() == store.Count(), "a saved store reads back with other keys");
    for (const std::string& key : store.Keys())
        Check(reread.GetString(key) == store.GetString(key), "a saved store reads back other values");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::SetAssertHandler([](const char* expr, const std::string& message, const char* file, int line) {
        std::fprintf(stderr, "assertion failed at %s:%d: %s (%s)\n", file, line, message.c_str(), expr);
        std::abort();
    });
    engine::Log::SetEcho(false, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadRecord(bytes);
    ReadUserData(bytes);
    ReadStore(bytes);
    return 0;
}
