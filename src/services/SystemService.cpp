#include "services/SystemService.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>

#include "engine/assets/Resources.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/StoredSettings.h"

namespace Ovelto::HyperCasual {

namespace {

// UTC date and time as "YYYY-MM-DDTHH:MM:SSZ" (format given as strftime pattern).
std::string UtcText(std::chrono::system_clock::time_point t, const char* format = "%Y-%m-%dT%H:%M:%SZ") {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

// A folder path without a trailing separator, so that its parent is the folder above.
std::filesystem::path Trimmed(const std::filesystem::path& p) {
    std::filesystem::path n = p.lexically_normal();
    if (!n.has_filename() && n.has_parent_path() && n != n.root_path()) n = n.parent_path();
    return n;
}

}  // namespace

// ---- start-up ------------------------------------------------------------------

void SystemService::ManualStart(AbTestEntries abTestEntries, std::function<void()> /*onTestGroupAssign*/,
                                CpiTestKit* /*cpiTestKit*/) {
    if (_started) {
        engine::Log::Error("SystemService.ManualStart: already started; the call is ignored", this);
        return;
    }
    _started = true;
    _lastSetAbTestEntries = std::move(abTestEntries);
    StartDebugTools();
    LoadSaveData();
    if (Ovelto::SoundManager* sound = soundManager.Get()) sound->ManualStart();
    // Groups are drawn (and onTestGroupAssign invoked) by the AB-test service, which
    // this build does not have yet: testGroupAssigned stays as stored.
}

void SystemService::LoadSaveData() {
    engine::StoredSettings& store = engine::StoredSettings::Default();
    const std::string text = store.GetString(SaveDataKey);
    std::optional<SaveData> record;
    try {
        record = SaveData::FromJson(text);
    } catch (const std::exception& e) {
        engine::Log::Exception(std::runtime_error(std::string("SystemService: the stored saved data is unreadable: ") +
                                                  e.what()),
                               this);
        KeepUnreadable(text, e.what());
    }
    if (record) {
        record->Verify(DefaultUrpDpi);
        _saveData = std::move(record);
        return;
    }
    // First start (or unreadable data): a fresh record. It reaches storage with the
    // next save (the first level start saves).
    _saveData = SaveData(DefaultUrpDpi, false);
    _saveData->firstOpenTime = UtcText(std::chrono::system_clock::now());
    _installTimestamp = GetInstallTimestamp(InstallTimestampCandidates());
}

void SystemService::KeepUnreadable(const std::string& text, const std::string& reason) {
    engine::StoredSettings& store = engine::StoredSettings::Default();
    const std::string base = std::string(SaveDataKey) + ".unreadable-" +
                             UtcText(std::chrono::system_clock::now(), "%Y%m%dT%H%M%SZ");
    std::string key = base;
    for (int n = 2; store.HasKey(key); ++n) key = base + "-" + std::to_string(n);
    if (store.SetString(key, text) && store.Save()) {
        engine::Log::Error("SystemService: unreadable saved data (" + reason + ") kept under \"" + key +
                               "\"; starting with a fresh record",
                           this);
    } else {
        engine::Log::Error("SystemService: unreadable saved data (" + reason +
                               ") could not be kept aside; its text was: " + text,
                           this);
    }
}

// ---- the driver's calls ------------------------------------------------------------

AbTestValueList SystemService::GetAbTestValueList() const {
    return AbTestValueList(_saveData ? &_saveData->testGroupValues : nullptr);
}

void SystemService::OnLevelStart(const std::string& /*levelName*/, bool /*sendEvent*/, bool /*enableOpaqueTexture*/,
                                 bool /*enableDepthTexture*/) {
    // Play time and the rest of the record reach storage here, once per level.
    Save();
}

void SystemService::OnLevelEnd(const std::string& /*levelName*/, bool /*sendEvent*/) {
    // Nothing of the saved record changes at a clear; the level report belongs to analytics.
}

void SystemService::OnLevelFail(bool /*sendEvent*/) {
    // As OnLevelEnd: no saved field changes at a failure.
}

engine::Routine SystemService::CoTryShowInterstitial(float /*intervalSeconds*/, std::string /*placement*/) {
    // No advertising service: the attempt is over at once, without an ad.
    co_return;
}

void SystemService::ManualUpdate(float /*dt*/) {
    const float dt = std::min(engine::Time::UnscaledDeltaTime(), engine::Time::MaximumDeltaTime());
    if (Ovelto::SoundManager* sound = soundManager.Get()) sound->ManualUpdate(dt);
    // Play time counts while no ad plays (none can play in this build); it is saved
    // with the next save of any kind.
    if (_saveData) _saveData->totalPlayTime += static_cast<double>(dt);
    UpdateCanvasVisibility(dt);
}

// ---- saved data ------------------------------------------------------------------

void SystemService::Save() {
    if (_onceSaveDataReseted) {
        engine::Log::Error("SaveData has been reseted. REBOOT APPLICATION. Save() is ignored.", this);
        return;
    }
    if (!_saveData) {
        engine::Log::Error("SystemService.Save: no saved data loaded (call ManualStart first); nothing is written",
                           this);
        return;
    }
    engine::StoredSettings& store = engine::StoredSettings::Default();
    if (store.SetString(SaveDataKey, _saveData->ToJson())) store.Save();
}

void SystemService::ResetSaveData() {
    if (!_lastSetAbTestEntries) {
        engine::Log::Error("No AB TestEntries Set. ResetSaveData() is ignored.", this);
        return;
    }
    _onceSaveDataReseted = false;
    _saveData = SaveData(DefaultUrpDpi, false);
    // Drawing the AB-test groups anew saves the new record; until that service exists
    // the record is saved here, so that the reset reaches storage all the same.
    Save();
    engine::Log::Warning("SaveData has been reseted. REBOOT APPLICATION.", this);
    _onceSaveDataReseted = true;
}

void SystemService::DeleteSaveData() {
    engine::StoredSettings& store = engine::StoredSettings::Default();
    store.DeleteKey(SaveDataKey);
    store.Save();
}

// ---- install time ----------------------------------------------------------------

std::vector<std::filesystem::path> SystemService::InstallTimestampCandidates() {
    const std::filesystem::path data = Trimmed(engine::DataFolder::Default().Path());
    const std::vector<std::filesystem::path> roots = engine::Resources::Roots();
    const std::filesystem::path resources = Trimmed(roots.empty() ? engine::Resources::DefaultRoot() : roots.front());
    return {data.parent_path(), resources.parent_path(), data, resources};
}

int64_t SystemService::GetInstallTimestamp(const std::vector<std::filesystem::path>& candidates) {
    int64_t oldest = std::numeric_limits<int64_t>::max();
    try {
        for (const std::filesystem::path& path : candidates) {
            engine::Log::Info("GetDirectoryCreateTimestamp : " + path.string());
            int64_t value = 0;
            std::error_code ec;
            if (std::filesystem::is_directory(path, ec)) {
                std::string error;
                if (const auto created = engine::DataFolder::CreationTimeOf(path, &error)) {
                    const int64_t seconds =
                        std::chrono::duration_cast<std::chrono::seconds>(created->time_since_epoch()).count();
                    // A span that does not fit in microseconds counts as none.
                    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / 1'000'000;
                    value = (seconds > limit || seconds < -limit) ? 0 : seconds * 1'000'000;
                    std::string line = "\t";
                    line.append(UtcText(*created, "%Y-%m-%d %H:%M:%S UTC")).append(" -> ").append(std::to_string(value));
                    engine::Log::Info(line);
                } else {
                    engine::Log::Error("GetDirectoryCreateTimestamp: " + error);
                }
            }
            if (value != 0 && value < oldest) oldest = value;
        }
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
    return oldest;
}

}  // namespace Ovelto::HyperCasual

using Ovelto::HyperCasual::SystemService;

// The hub's own settings (resolution, review timing, scene references) arrive with the
// services that use them.
ENGINE_REGISTER_COMPONENT(SystemService) {
    t.Field("soundManager", &SystemService::soundManager);
    SystemService::ReflectDebugFields(t);
}
