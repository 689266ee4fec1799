// Saved data of the service hub through the real stored settings (a temporary file):
// loading, first start, unreadable data, saving with its post-reset guard, deletion
// and the game's user data.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/GameFlowWorld.h"
#include "game/UserData.h"
#include "services/SystemService.h"

using Ovelto::HyperCasual::AbTestEntries;
using Ovelto::HyperCasual::SystemService;
using SaveData = SystemService::SaveData;

namespace {

class SystemServiceTest : public testsupport::GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        hub = Create("SystemService")->AddComponent<SystemService>();
    }
    void Start() { hub->ManualStart(AbTestEntries{}, nullptr, nullptr); }
    std::string Stored() { return Store().GetString(SystemService::SaveDataKey); }
    /// The key as a freshly started app would read it from the file.
    std::string StoredOnDisk(const std::string& key = SystemService::SaveDataKey) {
        engine::StoredSettings fromFile(StoreFile());
        return fromFile.GetString(key);
    }
    std::vector<std::string> UnreadableKeys() {
        std::vector<std::string> out;
        for (const auto& k : Store().Keys())
            if (k.rfind(std::string(SystemService::SaveDataKey) + ".unreadable-", 0) == 0) out.push_back(k);
        return out;
    }
    SystemService* hub = nullptr;
};

// A record whose JSON text cannot be made (invalid UTF-8 cannot be written as JSON).
struct Unwritable {
    std::string name = "\xff\xfe";
};
void to_json(nlohmann::json& j, const Unwritable& u) { j = nlohmann::json{{"name", u.name}}; }

}  // namespace

TEST_F(SystemServiceTest, SaveDataRoundTripsEveryFieldWithKeysInOrder) {
    SaveData d;
    d.totalPlayTime = 1234.5;
    d.vibrationEnabled = false;
    d.soundEnabled = false;
    d.testGroupAssigned = true;
    d.reviewRequested = true;
    d.testGroupValues = {"", "InterstitialTiming_60", "CurveEffect_on"};
    d.urpDpi = 187.5f;
    d.msaa = 4;
    d.shadowCascadeEnabled = true;
    d.firstOpenTime = "2024-05-01T10:20:30Z";
    d.userData = R"({"levelIndex":7})";
    d.prevFps = 58.3f;
    d.prevUrpDpi = 0.1f;
    d.prevMsaa = 2;
    d.prevShadowCascadeEnabled = true;
    d.dFpsPerReso = -0.25f;
    const std::string text = d.ToJson();
    const auto back = SaveData::FromJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToJson(), text);
    EXPECT_EQ(back->totalPlayTime, 1234.5);
    EXPECT_EQ(back->testGroupValues, d.testGroupValues);
    EXPECT_EQ(back->prevUrpDpi, 0.1f);
    EXPECT_EQ(back->userData, d.userData);
    EXPECT_NE(text.find("\"prevUrpDpi\":0.1,"), std::string::npos) << text;  // shortest float text

    std::vector<std::string> keys;
    const auto ordered = nlohmann::ordered_json::parse(text);
    for (auto it = ordered.begin(); it != ordered.end(); ++it) keys.push_back(it.key());
    const std::vector<std::string> expected{
        "totalPlayTime", "vibrationEnabled", "soundEnabled", "testGroupAssigned", "reviewRequested",
        "testGroupValues", "urpDpi", "msaa", "shadowCascadeEnabled", "firstOpenTime", "userData", "prevFps",
        "prevUrpDpi", "prevMsaa", "prevShadowCascadeEnabled", "dFpsPerReso"};
    EXPECT_EQ(keys, expected);
}

TEST_F(SystemServiceTest, MissingKeysKeepTheirDefaultsAndUnknownKeysAreIgnored) {
    const auto d = SaveData::FromJson(R"({"totalPlayTime": 5, "somethingElse": [1, 2]})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->totalPlayTime, 5.0);
    EXPECT_TRUE(d->vibrationEnabled);
    EXPECT_TRUE(d->soundEnabled);
    EXPECT_FALSE(d->testGroupAssigned);
    EXPECT_EQ(d->msaa, 1);
    EXPECT_EQ(d->urpDpi, 0.0f);  // made the default only by loading (Verify)
    EXPECT_TRUE(d->testGroupValues.empty());
    EXPECT_EQ(SaveData::FromJson(""), std::nullopt);
}

TEST_F(SystemServiceTest, AKeyOfTheWrongKindKeepsItsDefaultWithAWarning) {
    engine::LogCapture log;
    const auto d = SaveData::FromJson(R"({"msaa": "four", "vibrationEnabled": 0, "userData": "{\"levelIndex\":3}"})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->msaa, 1);
    EXPECT_TRUE(d->vibrationEnabled);
    EXPECT_EQ(d->userData, R"({"levelIndex":3})");
    EXPECT_EQ(log.Count(engine::LogType::Warning), 2);
}

TEST_F(SystemServiceTest, LoadingVerifiesZeroMsaaAndDpi) {
    Store().SetString(SystemService::SaveDataKey, R"({"msaa": 0, "urpDpi": 0, "totalPlayTime": 9})");
    Start();
    const SaveData* d = hub->GetSaveData();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->msaa, 1);
    EXPECT_EQ(d->urpDpi, 250.0f);
    EXPECT_TRUE(d->vibrationEnabled);
    EXPECT_EQ(d->totalPlayTime, 9.0);
    EXPECT_TRUE(d->firstOpenTime.empty());  // not a first start
    EXPECT_FALSE(hub->FirstStartInstallTimestamp());
}

TEST_F(SystemServiceTest, FirstStartMakesAFreshRecordThatTheAbTestDrawSaves) {
    Start();
    const SaveData* d = hub->GetSaveData();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->urpDpi, 250.0f);
    EXPECT_FALSE(d->shadowCascadeEnabled);
    EXPECT_EQ(d->firstOpenTime.size(), 20u);
    EXPECT_EQ(d->firstOpenTime.back(), 'Z');
    EXPECT_TRUE(hub->FirstStartInstallTimestamp());
    EXPECT_FALSE(hub->HasUserData());
    EXPECT_EQ(hub->LoadUserData<UserData>().levelIndex, 0);
    EXPECT_TRUE(d->testGroupAssigned);
    EXPECT_EQ(StoredOnDisk(), d->ToJson());  // drawing the groups saves on a first start
    hub->OnLevelStart({}, true, false, false);
    EXPECT_EQ(StoredOnDisk(), d->ToJson());
}

TEST_F(SystemServiceTest, UnreadableDataIsLoggedKeptAsideAndReplacedByAFreshRecord) {
    const struct {
        const char* text;
    } cases[] = {{"{\"totalPlayTime\": 12, \"userData\": \"{\\\"levelIndex\\\":4}\""}, {"[1, 2, 3]"}, {"not json"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (const auto& k : UnreadableKeys()) Store().DeleteKey(k);
        Store().SetString(SystemService::SaveDataKey, c.text);
        SystemService* fresh = Create("Hub")->AddComponent<SystemService>();
        engine::LogCapture log;
        fresh->ManualStart(AbTestEntries{}, nullptr, nullptr);
        EXPECT_EQ(log.Count(engine::LogType::Exception), 1);
        const auto kept = UnreadableKeys();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(StoredOnDisk(kept[0]), c.text);  // recoverable, and already on disk
        EXPECT_TRUE(log.Contains(engine::LogType::Error, kept[0]));
        ASSERT_NE(fresh->GetSaveData(), nullptr);
        EXPECT_EQ(fresh->GetSaveData()->totalPlayTime, 0.0);
        EXPECT_FALSE(fresh->HasUserData());
        EXPECT_FALSE(fresh->GetSaveData()->firstOpenTime.empty());  // the first-start path ran
        fresh->Save();
        EXPECT_EQ(StoredOnDisk(), fresh->GetSaveData()->ToJson());
        EXPECT_EQ(StoredOnDisk(kept[0]), c.text);
    }
}

TEST_F(SystemServiceTest, UserDataRoundTripsThroughStorage) {
    Start();
    UserData u;
    u.levelIndex = -3;
    EXPECT_TRUE(hub->SaveUserData(u));
    EXPECT_TRUE(hub->HasUserData());
    EXPECT_EQ(hub->LoadUserData<UserData>().levelIndex, -3);
    // A restarted app reads it back from the file.
    OpenStore();
    SystemService* restarted = Create("Hub")->AddComponent<SystemService>();
    restarted->ManualStart(AbTestEntries{}, nullptr, nullptr);
    EXPECT_EQ(restarted->LoadUserData<UserData>().levelIndex, -3);
    EXPECT_EQ(nlohmann::json::parse(restarted->GetSaveData()->userData), nlohmann::json({{"levelIndex", -3}}));
}

TEST_F(SystemServiceTest, UnreadableUserDataGivesTheDefaultRecord) {
    const struct {
        const char* userData;
        int expected;
        int exceptions;
    } cases[] = {
        {R"({})", 0, 0},
        {R"({"levelIndex": 5, "other": true})", 5, 0},
        {R"({"levelIndex": "five"})", 0, 1},
        {R"({broken)", 0, 1},
        {R"(null)", 0, 0},
    };
    for (const auto& c : cases) {
        SaveData record(250.0f, false);
        record.userData = c.userData;
        Store().SetString(SystemService::SaveDataKey, record.ToJson());
        SystemService* h = Create("Hub")->AddComponent<SystemService>();
        h->ManualStart(AbTestEntries{}, nullptr, nullptr);
        engine::LogCapture log;
        EXPECT_EQ(h->LoadUserData<UserData>().levelIndex, c.expected) << c.userData;
        EXPECT_EQ(log.Count(engine::LogType::Exception), c.exceptions) << c.userData;
    }
}

TEST_F(SystemServiceTest, FailingUserDataWriteKeepsThePreviousData) {
    Start();
    UserData u;
    u.levelIndex = 2;
    ASSERT_TRUE(hub->SaveUserData(u));
    const std::string before = Stored();
    engine::LogCapture log;
    EXPECT_FALSE(hub->SaveUserData(Unwritable{}));
    EXPECT_EQ(log.Count(engine::LogType::Exception), 1);
    EXPECT_EQ(hub->LoadUserData<UserData>().levelIndex, 2);
    EXPECT_EQ(Stored(), before);
}

TEST_F(SystemServiceTest, UserDataBeforeStartIsRefused) {
    engine::LogCapture log;
    EXPECT_FALSE(hub->SaveUserData(UserData{}));
    EXPECT_EQ(hub->LoadUserData<UserData>().levelIndex, 0);
    EXPECT_FALSE(hub->HasUserData());
    EXPECT_EQ(Stored(), "");
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
}

TEST_F(SystemServiceTest, ResetBeforeStartIsRefusedAndChangesNothing) {
    Store().SetString(SystemService::SaveDataKey, R"({"totalPlayTime": 3})");
    engine::LogCapture log;
    hub->ResetSaveData();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "No AB TestEntries Set. ResetSaveData() is ignored."));
    EXPECT_EQ(hub->GetSaveData(), nullptr);
    EXPECT_EQ(Stored(), R"({"totalPlayTime": 3})");
}

TEST_F(SystemServiceTest, AfterAResetEverySaveIsRefusedButNothingIsLostInMemory) {
    Start();
    UserData u;
    u.levelIndex = 6;
    hub->SaveUserData(u);
    engine::LogCapture log;
    hub->ResetSaveData();
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "SaveData has been reseted. REBOOT APPLICATION."));
    const std::string resetRecord = StoredOnDisk();
    SaveData expected(250.0f, false);
    expected.testGroupAssigned = true;  // the groups are drawn anew
    EXPECT_EQ(resetRecord, expected.ToJson());  // written during the reset

    u.levelIndex = 9;
    EXPECT_TRUE(hub->SaveUserData(u));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "SaveData has been reseted. REBOOT APPLICATION. Save() is ignored."));
    hub->OnLevelStart({}, true, false, false);
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);  // each refused save logs
    EXPECT_EQ(StoredOnDisk(), resetRecord);
    EXPECT_EQ(hub->LoadUserData<UserData>().levelIndex, 9);
}

TEST_F(SystemServiceTest, DeleteRemovesTheKeyAndTheNextSaveWritesTheLiveRecordBack) {
    Start();
    hub->SaveUserData(UserData{4});
    hub->DeleteSaveData();
    EXPECT_FALSE(Store().HasKey(SystemService::SaveDataKey));
    EXPECT_EQ(StoredOnDisk(), "");
    EXPECT_EQ(hub->LoadUserData<UserData>().levelIndex, 4);
    hub->OnLevelStart({}, true, false, false);
    EXPECT_EQ(StoredOnDisk(), hub->GetSaveData()->ToJson());
}

TEST_F(SystemServiceTest, PlayTimeCountsUnscaledFrameTimeAndIsSavedWithTheNextSave) {
    Start();
    engine::Time::SetTimeScale(0.5f);
    StepSeconds(2.0f);  // 2 s of game time at half speed: 4 s of frames
    hub->ManualUpdate(0.0f);  // the argument is ignored
    EXPECT_NEAR(hub->GetSaveData()->totalPlayTime, 1.0 / 60.0, 1e-6);  // one frame's worth
    for (int i = 0; i < 120; ++i) {
        Step();
        hub->ManualUpdate(0.0f);
    }
    EXPECT_NEAR(hub->GetSaveData()->totalPlayTime, 121.0 / 60.0, 1e-4);
    EXPECT_EQ(SaveData::FromJson(StoredOnDisk())->totalPlayTime, 0.0);  // as saved at start
    hub->OnLevelStart({}, true, false, false);
    EXPECT_NEAR(SaveData::FromJson(StoredOnDisk())->totalPlayTime, 121.0 / 60.0, 1e-4);
}

TEST_F(SystemServiceTest, AbTestValuesAreAViewOfTheSavedList) {
    EXPECT_EQ(hub->GetAbTestValueList().Count(), 0);
    Store().SetString(SystemService::SaveDataKey, R"({"testGroupValues": ["", "InterstitialTiming_60"]})");
    Start();
    const auto values = hub->GetAbTestValueList();
    ASSERT_EQ(values.Count(), 2);
    EXPECT_EQ(*values.GetTestGroupRawValue(1), "InterstitialTiming_60");
    EXPECT_EQ(*values.GetTestGroupRawValue(0), "");
    EXPECT_EQ(values.GetTestGroupRawValue(2), nullptr);
    EXPECT_EQ(values.GetTestGroupRawValue(-1), nullptr);
}

TEST_F(SystemServiceTest, TheInterstitialAttemptEndsAtOnce) {
    Start();
    const engine::RoutineHandle h = hub->StartRoutine(hub->CoTryShowInterstitial(30.0f));
    EXPECT_TRUE(h.IsDone());
}

TEST_F(SystemServiceTest, StartingTwiceIsRefused) {
    Start();
    hub->SaveUserData(UserData{1});
    Store().SetString(SystemService::SaveDataKey, "{}");
    engine::LogCapture log;
    Start();
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
    EXPECT_EQ(hub->LoadUserData<UserData>().levelIndex, 1);
}

TEST_F(SystemServiceTest, InstallTimestampIsTheOldestFolderInWholeSeconds) {
    const std::filesystem::path missing = StoreFile().parent_path() / "missing";
    {
        engine::LogCapture log;
        EXPECT_EQ(SystemService::GetInstallTimestamp({missing, missing / "a", missing / "b", missing / "c"}),
                  std::numeric_limits<int64_t>::max());
        EXPECT_TRUE(log.Contains(engine::LogType::Info, "GetDirectoryCreateTimestamp : " + missing.string()));
    }
    const std::filesystem::path folder = StoreFile().parent_path();
    const auto created = engine::DataFolder::CreationTimeOf(folder);
    ASSERT_TRUE(created);
    const int64_t expected =
        std::chrono::duration_cast<std::chrono::seconds>(created->time_since_epoch()).count() * 1'000'000;
    engine::LogCapture log;
    EXPECT_EQ(SystemService::GetInstallTimestamp({missing, folder, missing}), expected);
    EXPECT_TRUE(log.Contains(engine::LogType::Info, " -> " + std::to_string(expected)));
    EXPECT_EQ(expected % 1'000'000, 0);
    EXPECT_EQ(SystemService::InstallTimestampCandidates().size(), 4u);
}
