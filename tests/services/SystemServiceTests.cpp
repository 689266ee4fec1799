// Saved data of the service hub through the real stored settings (a temporary file):
// loading, first start, unreadable data, saving with its post-reset guard, deletion
// and the game's user data.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <thread>

#include "engine/TempFolder.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderPipelineSettings.h"
#include "game/GameFlowWorld.h"
#include "services/AdService.h"
#include "services/AppAnalyticsWrapper.h"
#include "services/LocalAnalyticsSdk.h"
#include "services/ServiceTestSupport.h"
#include "services/Vibration.h"
#include "services/Vibrator.h"
#include "services/WobblejackAbTests.h"
#include "game/UserData.h"
#include "services/SystemService.h"
#include "ui/NoConnectionWindow.h"

using Ovelto::HyperCasual::AbTestEntries;
using Ovelto::HyperCasual::AbTestEntry;
using Ovelto::HyperCasual::SystemService;
using SaveData = SystemService::SaveData;

namespace {

UserData UserDataAt(int levelIndex) {
    UserData d;
    d.levelIndex = levelIndex;
    return d;
}

// SetUp makes the hub but leaves it unstarted, so a test can first put a record into Store(), or
// check how calls made before the start are refused. Start() then loads that record with no A/B
// test entries and no callbacks. Call order matters: a record stored after Start() is not picked
// up by the running hub.
class SystemServiceTest : public testsupport::GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        hub = Create("SystemService")->AddComponent<SystemService>();
    }
    void Start() { hub->ManualStart(AbTestEntries{}, nullptr, nullptr); }
    // Reads through the live settings object, so it sees a value whether or not it has reached the
    // file. StoredOnDisk() below opens the file anew; tests use it where a save has to survive the
    // app being killed.
    std::string Stored() { return Store().GetString(SystemService::SaveDataKey); }
    /// The key as a freshly started app would read it from the file.
    std::string StoredOnDisk(const std::string& key = SystemService::SaveDataKey) {
        // A second settings object on the same file holds just what was written there. A value
        // that was set in Store() but not flushed would be missing from it. An absent key reads as
        // empty text.
        engine::StoredSettings fromFile(StoreFile());
        return fromFile.GetString(key);
    }
    // Collects the keys under which unreadable records were set aside. rfind with position 0
    // matches at the very start of the key, so this is a prefix test. The result is a copy, so a
    // caller may delete keys from the store while walking it.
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
// nlohmann finds this function by argument-dependent lookup, so it has to stay in the same
// namespace as Unwritable. Building the json value succeeds; the exception comes when the value is
// dumped to text, because the default error handler rejects the byte 0xff as invalid UTF-8.
void to_json(nlohmann::json& j, const Unwritable& u) { j = nlohmann::json{{"name", u.name}}; }

}  // namespace

// The values differ from the known defaults (msaa 4 instead of 1, vibration off instead of on), so
// a field that FromJson dropped would fall back and change the second text. A field that ToJson
// left out would go unnoticed by that comparison; the list of keys at the end covers that case. A
// new field needs a value here and a name in the list.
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
    // 0.1f widened to double prints as 0.10000000149011612, which also begins with 0.1. The comma
    // in the pattern is what rejects the longer form.
    EXPECT_NE(text.find("\"prevUrpDpi\":0.1,"), std::string::npos) << text;  // shortest float text

    std::vector<std::string> keys;
    // ordered_json keeps the keys in the order of the text. The plain json type sorts them by
    // name, which would hide a change of order.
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
    // Empty text yields no record at all, whereas an object that lacks keys yields a record filled
    // up with defaults. Callers have to tell the two apart.
    EXPECT_EQ(SaveData::FromJson(""), std::nullopt);
}

TEST_F(SystemServiceTest, AKeyOfTheWrongKindKeepsItsDefaultWithAWarning) {
    engine::LogCapture log;
    // The number 0 is not taken as false: a number is the wrong kind for a bool, so vibration
    // keeps its default of true. The two warnings belong to msaa and vibrationEnabled. userData is
    // a plain string that happens to hold JSON text, so it is accepted as it stands.
    const auto d = SaveData::FromJson(R"({"msaa": "four", "vibrationEnabled": 0, "userData": "{\"levelIndex\":3}"})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->msaa, 1);
    EXPECT_TRUE(d->vibrationEnabled);
    EXPECT_EQ(d->userData, R"({"levelIndex":3})");
    EXPECT_EQ(log.Count(engine::LogType::Warning), 2);
}

// FromJson alone would leave both zeros in place; the correction is part of starting the hub,
// which turns msaa 0 into 1 and urpDpi 0 into 250. Other values, such as the play time of 9, pass
// through. Since a readable record was found, no first-open time and no install timestamp are set.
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

// With nothing stored, the start makes a record and stamps the first-open time. Drawing the groups
// then saves it, even though the list of entries is empty here, so the file already matches memory
// before any level begins.
TEST_F(SystemServiceTest, FirstStartMakesAFreshRecordThatTheAbTestDrawSaves) {
    Start();
    const SaveData* d = hub->GetSaveData();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->urpDpi, 250.0f);
    EXPECT_FALSE(d->shadowCascadeEnabled);
    // The form is that of 2024-05-01T10:20:30Z: ten characters of date, the T, eight of time and
    // the Z make 20.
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
    // Three ways to be unreadable: an object cut off before its last brace, valid JSON that is not
    // an object, and text that is no JSON at all. The first still holds a play time and a level,
    // and even so nothing of it is salvaged into the new record.
    const struct {
        const char* text;
    } cases[] = {{"{\"totalPlayTime\": 12, \"userData\": \"{\\\"levelIndex\\\":4}\""}, {"[1, 2, 3]"}, {"not json"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The copies set aside by the previous case are removed first, or the check for exactly
        // one kept key would fail from the second case on.
        for (const auto& k : UnreadableKeys()) Store().DeleteKey(k);
        Store().SetString(SystemService::SaveDataKey, c.text);
        // Each case needs its own hub, because a hub refuses to be started a second time.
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
        // Saving the fresh record overwrites the main key. The copy set aside lives under a key of
        // its own, so it has to come through unchanged.
        fresh->Save();
        EXPECT_EQ(StoredOnDisk(), fresh->GetSaveData()->ToJson());
        EXPECT_EQ(StoredOnDisk(kept[0]), c.text);
    }
}

// The game's record survives a restart whole: the level, the best times, the hints
// learned and the player's volume and quality.
TEST_F(SystemServiceTest, UserDataRoundTripsThroughStorage) {
    Start();
    UserData u;
    u.levelIndex = -3;
    EXPECT_TRUE(u.RecordClear("Level0", 12.5f));
    EXPECT_TRUE(u.RecordClear("Level2", 31.25f));
    u.SetHintDone(ControlHint::Push);
    u.soundVolume = 0.4f;
    u.quality = QualitySetting::Medium;
    EXPECT_TRUE(hub->SaveUserData(u));
    EXPECT_TRUE(hub->HasUserData());
    EXPECT_EQ(hub->LoadUserData<UserData>().levelIndex, -3);
    // A restarted app reads it back from the file.
    OpenStore();
    SystemService* restarted = Create("Hub")->AddComponent<SystemService>();
    restarted->ManualStart(AbTestEntries{}, nullptr, nullptr);
    const UserData back = restarted->LoadUserData<UserData>();
    EXPECT_EQ(back.levelIndex, -3);
    EXPECT_FLOAT_EQ(back.BestTime("Level0"), 12.5f);
    EXPECT_FLOAT_EQ(back.BestTime("Level2"), 31.25f);
    // A level without a recorded clear reports a negative time, so callers must test the sign
    // before they show or compare it.
    EXPECT_LT(back.BestTime("Level1"), 0.0f);
    EXPECT_FALSE(back.HintDone(ControlHint::Steer));
    EXPECT_TRUE(back.HintDone(ControlHint::Push));
    EXPECT_FLOAT_EQ(back.soundVolume, 0.4f);
    EXPECT_EQ(back.quality, QualitySetting::Medium);
    // Comparing parsed values makes the order of keys irrelevant but stays strict about numbers.
    // 0.4f widened to double is 0.4000000059604645 and would not equal 0.4, so the volume must
    // have been written in its short form.
    EXPECT_EQ(nlohmann::json::parse(restarted->GetSaveData()->userData),
              nlohmann::json::parse(R"({"levelIndex": -3, "bestTimes": {"Level0": 12.5, "Level2": 31.25},
                                        "hintsDone": ["push"], "soundVolume": 0.4, "quality": "medium"})"));
}

TEST_F(SystemServiceTest, UnreadableUserDataGivesTheDefaultRecord) {
    // An empty object and a JSON null both count as "no data yet" and give the default record
    // silently. A levelIndex of the wrong type and broken text give the same default, but each
    // logs one exception. Unknown keys do no harm.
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
        // The damage sits in the inner text, while the record around it stays valid JSON. The hub
        // therefore starts normally, and the problem shows when LoadUserData parses the string.
        // That is also why the log capture below begins after the start.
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
    // The failure has to strike before the record is touched. If userData were cleared or replaced
    // first, the load below would no longer give level 2, and a later save would write the loss to
    // storage.
    EXPECT_FALSE(hub->SaveUserData(Unwritable{}));
    EXPECT_EQ(log.Count(engine::LogType::Exception), 1);
    EXPECT_EQ(hub->LoadUserData<UserData>().levelIndex, 2);
    EXPECT_EQ(Stored(), before);
}

// The single error covers all three calls: the refused save logs it, while asking for data that is
// not loaded yet answers with a default record or false. Nothing may reach the store, since an
// early write could replace a record that has not been read.
TEST_F(SystemServiceTest, UserDataBeforeStartIsRefused) {
    engine::LogCapture log;
    EXPECT_FALSE(hub->SaveUserData(UserData{}));
    EXPECT_EQ(hub->LoadUserData<UserData>().levelIndex, 0);
    EXPECT_FALSE(hub->HasUserData());
    EXPECT_EQ(Stored(), "");
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
}

// A reset draws the test groups anew and needs the entries handed over at the start. Without them
// it logs an error and leaves both memory and the stored text alone.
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
    // Taken right after the reset, so it holds what the reset itself wrote. The later comparison
    // with this text shows that no refused save got through.
    const std::string resetRecord = StoredOnDisk();
    SaveData expected(250.0f, false);
    expected.testGroupAssigned = true;  // the groups are drawn anew
    EXPECT_EQ(resetRecord, expected.ToJson());  // written during the reset

    u.levelIndex = 9;
    // The result is true although the save behind it is refused: it says that the record in memory
    // was updated, not that it reached the disk. Level 9 can thus be loaded in this run but is
    // gone after a restart.
    EXPECT_TRUE(hub->SaveUserData(u));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "SaveData has been reseted. REBOOT APPLICATION. Save() is ignored."));
    hub->OnLevelStart({}, true, false, false);
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);  // each refused save logs
    EXPECT_EQ(StoredOnDisk(), resetRecord);
    EXPECT_EQ(hub->LoadUserData<UserData>().levelIndex, 9);
}

TEST_F(SystemServiceTest, DeleteRemovesTheKeyAndTheNextSaveWritesTheLiveRecordBack) {
    Start();
    hub->SaveUserData(UserDataAt(4));
    // Deletion clears the key in the settings and in the file but leaves the record in memory.
    // Unlike a reset it does not block later saves, so the next level start brings the whole
    // record back, level 4 included.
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
    // These steps run the scene without the hub. The hub adds the unscaled time of the current
    // frame once for each ManualUpdate, so the call below counts 1/60 s and not the 4 s that went
    // by. With the 120 updates of the loop the total is 121/60 s, about 2.017 s.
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
    // The stored record has two values and Start() passes no entries, so the list comes through as
    // it was stored.
    Store().SetString(SystemService::SaveDataKey, R"({"testGroupValues": ["", "InterstitialTiming_60"]})");
    Start();
    const auto values = hub->GetAbTestValueList();
    ASSERT_EQ(values.Count(), 2);
    EXPECT_EQ(*values.GetTestGroupRawValue(1), "InterstitialTiming_60");
    // A slot without a group gives a pointer to empty text, while an index outside the list, on
    // either side, gives null. Callers have to check for null before they read the value.
    EXPECT_EQ(*values.GetTestGroupRawValue(0), "");
    EXPECT_EQ(values.GetTestGroupRawValue(2), nullptr);
    EXPECT_EQ(values.GetTestGroupRawValue(-1), nullptr);
}

// The attempt finishes inside StartRoutine itself, with no frame stepped in between, so a caller
// that waits for it is not held up when there is no ad to show.
TEST_F(SystemServiceTest, TheInterstitialAttemptEndsAtOnce) {
    Start();
    const engine::RoutineHandle h = hub->StartRoutine(hub->CoTryShowInterstitial(30.0f));
    EXPECT_TRUE(h.IsDone());
}

TEST_F(SystemServiceTest, StartingTwiceIsRefused) {
    Start();
    hub->SaveUserData(UserDataAt(1));
    // Swapping the stored text between the two starts makes a reload visible: a second start that
    // loaded "{}" would lose level 1 and give 0.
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
        // With no existing folder the result is the largest int64, so such a value means "unknown"
        // and not a date.
        EXPECT_EQ(SystemService::GetInstallTimestamp({missing, missing / "a", missing / "b", missing / "c"}),
                  std::numeric_limits<int64_t>::max());
        EXPECT_TRUE(log.Contains(engine::LogType::Info, "GetDirectoryCreateTimestamp : " + missing.string()));
    }
    const std::filesystem::path folder = StoreFile().parent_path();
    const auto created = engine::DataFolder::CreationTimeOf(folder);
    ASSERT_TRUE(created);
    // The cut to whole seconds comes before the multiplication. A creation time of 12.7 s after
    // the epoch gives 12,000,000 and not 12,700,000. Doing it the other way round would keep the
    // fraction and no longer match.
    const int64_t expected =
        std::chrono::duration_cast<std::chrono::seconds>(created->time_since_epoch()).count() * 1'000'000;
    engine::LogCapture log;
    EXPECT_EQ(SystemService::GetInstallTimestamp({missing, folder, missing}), expected);
    EXPECT_TRUE(log.Contains(engine::LogType::Info, " -> " + std::to_string(expected)));
    EXPECT_EQ(expected % 1'000'000, 0);
    EXPECT_EQ(SystemService::InstallTimestampCandidates().size(), 4u);
}

// ---- the hub's running services ------------------------------------------------------

namespace {

// Drives a started hub frame by frame. A test normally calls StartAndSettle() first, moves time on
// with HubFrame() or HubSeconds(), and then reads back what the analytics wrote to the events
// file. Settling already takes some frames, so tests note the play time or timer they start from
// and do not assume zero.
class SystemServiceRunTest : public SystemServiceTest {
protected:
    /// One frame as the driver runs it: the scene, then the hub.
    void HubFrame(float seconds = FrameSeconds) {
        Frames(1, seconds);
        hub->ManualUpdate(0.0f);
    }
    void HubSeconds(float seconds) {
        // Adding one half rounds to the nearest frame. Without it, a quotient that falls just
        // short, such as 149.99 for 2.5 s, would be cut to 149 frames. A negative length runs no
        // frames.
        const int n = static_cast<int>(seconds / FrameSeconds + 0.5f);
        for (int i = 0; i < n; ++i) HubFrame();
    }
    /// Starts the hub and runs frames until ads, attribution and analytics are up.
    void StartAndSettle() {
        Start();
        for (int i = 0; i < 600; ++i) {
            HubFrame();
            const auto* app = hub->GetAppAnalyticsWrapper();
            // All parts must be up before the loop ends: the start routine, the dependency check
            // of the analytics and the queue of events held back until then. Otherwise a test
            // could read the events file before its first events have arrived. After 600 rounds
            // the loop gives up and the assertions below report it.
            if (hub->StartRoutineDone() && app && !app->Initializing() && hub->GetAnalytics()->QueuedCount() == 0) break;
            // Stepped frames need not take real time, so without this pause all 600 could be over
            // before the dependency check is handed back.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal assertion returns from the function it stands in. When one of these fails, the
        // test is marked as failed, but its body carries on after the call.
        ASSERT_TRUE(hub->StartRoutineDone());
        ASSERT_TRUE(hub->GetAppAnalyticsWrapper()->Ready());
    }
    std::filesystem::path EventsFile() const {
        return engine::DataFolder::Default().Path() / Ovelto::HyperCasual::LocalAnalyticsSdk::FileName;
    }
    std::vector<std::string> Events() { return testsupport::EventNames(EventsFile()); }
    std::vector<nlohmann::json> EventsNamed(const std::string& name) {
        std::vector<nlohmann::json> out;
        // The events file also holds lines without an "event" key, such as user properties.
        // value() gives empty text for those, where operator[] on a const object would need the
        // key to exist.
        for (const auto& j : testsupport::JsonLines(EventsFile()))
            if (j.value("event", "") == name) out.push_back(j);
        return out;
    }
    void UntilInterstitialReady() {
        // Waiting moves the hub's clocks too, by up to 600 frames or about 10 s. Tests that depend
        // on the interstitial timer read it, or add to it, after this call.
        for (int i = 0; i < 600 && !hub->InterstitialReady(); ++i) HubFrame();
        ASSERT_TRUE(hub->InterstitialReady());
    }
    static int Count(const std::vector<std::string>& v, const std::string& s) {
        return static_cast<int>(std::count(v.begin(), v.end(), s));
    }
};

}  // namespace

TEST_F(SystemServiceRunTest, AFirstStartReportsTheFirstOpenBeforeAnyOtherEventAndALaterStartDoesNot) {
    StartAndSettle();
    hub->OnLevelStart("Level0", true, false, false);
    auto events = Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front(), "ov_first_open");
    EXPECT_EQ(EventsNamed("ov_first_open")[0]["parameters"]["install_time"], *hub->FirstStartInstallTimestamp());
    EXPECT_EQ(Count(events, "level_start"), 1);
    EXPECT_EQ(Count(events, "ov_attribution"), 1);  // reported once, with the organic record
    EXPECT_EQ(EventsNamed("ov_attribution")[0]["parameters"]["attr_network"], "Organic");

    // The store is read again from its file, and hub is pointed at the new object so that the
    // helpers drive that one. Both runs write to the same events file, so a count of one
    // afterwards means that the second start added no first-open event.
    OpenStore();
    SystemService* restarted = Create("Hub2")->AddComponent<SystemService>();
    hub = restarted;
    StartAndSettle();
    EXPECT_EQ(Count(Events(), "ov_first_open"), 1);
}

TEST_F(SystemServiceRunTest, EngagementComesEveryIntervalOfPlayAndALevelStartMovesTheBaseline) {
    StartAndSettle();
    hub->OnLevelStart({}, true, false, false);
    const double start = hub->GetSaveData()->totalPlayTime;
    // The report falls due 30 s after the level start, so 31 s hold exactly one. The figure is
    // compared with the play time read above, because settling has already added some.
    HubSeconds(31.0f);
    EXPECT_EQ(Count(Events(), "ov_engagement"), 1);
    const double reported = EventsNamed("ov_engagement")[0]["parameters"]["total_play_time"];
    EXPECT_NEAR(reported, start + 30.0, 0.05);
    HubSeconds(20.0f);                     // 21 s after the last report
    hub->OnLevelStart({}, true, false, false);  // the baseline moves here
    HubSeconds(29.0f);
    // Without the moved baseline the second report would have come 9 s into this stretch, as 21 s
    // had already passed. Counted from the level start, 29 s are too few and 30.5 s are enough.
    EXPECT_EQ(Count(Events(), "ov_engagement"), 1);
    HubSeconds(1.5f);
    EXPECT_EQ(Count(Events(), "ov_engagement"), 2);
}

TEST_F(SystemServiceRunTest, TimersRunOnCappedUnscaledTimeAndStandStillWhileAnAdPlays) {
    StartAndSettle();
    hub->OnLevelStart({}, true, false, false);
    engine::Time::SetTimeScale(0.25f);  // game time does not matter to the hub
    HubSeconds(31.0f);
    // On scaled time the level would stand at 7.75 s. The wider tolerance for the interstitial
    // timer leaves room for what it gathered while the hub settled.
    EXPECT_NEAR(hub->LevelTime(), 31.0f, 0.05f);
    EXPECT_NEAR(hub->InterstitialTimer(), 31.0f + 0.0f, 1.5f);
    const float beforeCap = hub->LevelTime();
    HubFrame(1.0f);  // a stall counts as the maximum frame time
    EXPECT_NEAR(hub->LevelTime() - beforeCap, engine::Time::MaximumDeltaTime(), 1e-4f);
    engine::Time::SetTimeScale(1.0f);

    UntilInterstitialReady();
    const float level = hub->LevelTime(), interstitial = hub->InterstitialTimer();
    const int frames = hub->LevelFrames();
    const double play = hub->GetSaveData()->totalPlayTime;
    const engine::RoutineHandle show = hub->StartRoutine(hub->CoTryShowInterstitial(30.0f));
    ASSERT_TRUE(hub->AdPlaying());
    for (int i = 0; i < 60 && hub->AdPlaying(); ++i) {
        HubFrame();
        // The ad can end during the frame just run, after which the clocks may move again. The
        // values are therefore compared only if the ad is still playing after the frame.
        if (hub->AdPlaying()) {
            EXPECT_EQ(hub->LevelTime(), level);
            EXPECT_EQ(hub->LevelFrames(), frames);
            EXPECT_EQ(hub->InterstitialTimer(), interstitial);
            EXPECT_EQ(hub->GetSaveData()->totalPlayTime, play);
        }
    }
    HubSeconds(2.5f);
    EXPECT_TRUE(show.IsDone());
    EXPECT_TRUE(hub->LastInterstitialShown());
    EXPECT_LT(hub->InterstitialTimer(), 3.0f);  // reset when the ad was shown
    EXPECT_GT(hub->LevelTime(), level);
}

TEST_F(SystemServiceRunTest, InterstitialPacing) {
    StartAndSettle();
    UntilInterstitialReady();
    // Too early: nothing but the flag.
    hub->SetLastInterstitialShown(true);
    // Brings the timer to 29 s, one second short of the 30 s asked for. An attempt that comes too
    // early ends at once and clears the flag set above.
    HubSeconds(29.0f - hub->InterstitialTimer());
    EXPECT_TRUE(hub->StartRoutine(hub->CoTryShowInterstitial(30.0f)).IsDone());
    EXPECT_FALSE(hub->LastInterstitialShown());
    EXPECT_FALSE(hub->AdPlaying());
    // The second argument is how far ahead to look: 29 + 1.5 reaches 30, while 29 + 0.5 does not.
    EXPECT_TRUE(hub->WillShowInterstitial(30.0f, 1.5f));
    EXPECT_FALSE(hub->WillShowInterstitial(30.0f, 0.5f));
    // Due: shown, and the timer starts again. (The reload after it will fail.)
    hub->GetAdService()->Network().failNextLoads = 1000;
    HubSeconds(1.5f);
    hub->StartRoutine(hub->CoTryShowInterstitial(30.0f));
    EXPECT_TRUE(hub->AdPlaying());
    HubSeconds(2.5f);
    EXPECT_TRUE(hub->LastInterstitialShown());
    EXPECT_LT(hub->InterstitialTimer(), 1.0f);
    // Not loaded: an event, no ad, and the timer keeps running for the next try.
    HubSeconds(31.0f);
    ASSERT_FALSE(hub->InterstitialReady());
    const float timer = hub->InterstitialTimer();
    EXPECT_TRUE(hub->StartRoutine(hub->CoTryShowInterstitial(30.0f)).IsDone());
    EXPECT_FALSE(hub->LastInterstitialShown());
    EXPECT_EQ(Count(Events(), "ov_interstitial_not_ready"), 1);
    // An attempt that found no ad must not restart the timer, or the player would get a further
    // full interval for each failed load.
    EXPECT_GE(hub->InterstitialTimer(), timer);
}

TEST_F(SystemServiceRunTest, TheInterstitialWaitsWhileTheNoConnectionWindowIsShown) {
    StartAndSettle();
    hub->InitNoConnectionWindow(5.0f);
    Ovelto::NoConnectionWindow* window = hub->GetNoConnectionWindow();
    ASSERT_NE(window, nullptr);
    UntilInterstitialReady();
    // These 24 s and the 7 s offline below add up to 31 s, so the ad is due when the attempt is
    // made. The ad is loaded before the network goes, so the window is the one thing that holds it
    // back.
    HubSeconds(24.0f);

    // Seven seconds without network, longer than the tolerance: the attempt shows the
    // window and holds the ad back while it is up.
    engine::DeviceInfo::SetInternetReachability(engine::NetworkReachability::NotReachable);
    HubSeconds(7.0f);
    ASSERT_TRUE(hub->InterstitialReady());
    const engine::RoutineHandle attempt = hub->StartRoutine(hub->CoTryShowInterstitial(30.0f));
    EXPECT_TRUE(window->Visible());
    EXPECT_FALSE(hub->AdPlaying());
    HubSeconds(5.0f);
    EXPECT_FALSE(attempt.IsDone());
    EXPECT_TRUE(window->Visible());
    EXPECT_FALSE(hub->AdPlaying());

    // The network is back: the next check fades the window out and the ad follows.
    engine::DeviceInfo::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Up to 3 s of frames for the next connection check and the fade. The ad may start no earlier
    // than the window is gone, which the two checks after the loop confirm together.
    for (int i = 0; i < 180 && !hub->AdPlaying(); ++i) HubFrame();
    EXPECT_FALSE(window->Visible());
    EXPECT_TRUE(hub->AdPlaying());
    HubSeconds(2.5f);
    EXPECT_TRUE(attempt.IsDone());
    EXPECT_TRUE(hub->LastInterstitialShown());

    // With the network there the window stays hidden and the attempt does not wait for it.
    UntilInterstitialReady();
    HubSeconds(31.0f);
    hub->StartRoutine(hub->CoTryShowInterstitial(30.0f));
    EXPECT_FALSE(window->Visible());
    EXPECT_TRUE(hub->AdPlaying());
}

TEST_F(SystemServiceRunTest, TheStoreReviewTakesTheAdsPlaceOnceAfterTwentyMinutesOfPlay) {
    SaveData record(250.0f, false);
    // 1200 s are the twenty minutes, stored in advance so that the test need not play them. The
    // attempt further down is made when the interstitial is loaded and due as well, so the review
    // really does take its place.
    record.totalPlayTime = 1200.0;
    record.testGroupAssigned = true;
    Store().SetString(SystemService::SaveDataKey, record.ToJson());
    int reviews = 0;
    // The co_return makes this lambda a coroutine, which is how it can return an engine::Routine.
    // It waits for nothing, so the whole attempt is over within StartRoutine.
    hub->requestStoreReview = [&reviews]() -> engine::Routine {
        ++reviews;
        co_return;
    };
    StartAndSettle();
    UntilInterstitialReady();
    HubSeconds(31.0f);
    engine::LogCapture log;
    EXPECT_TRUE(hub->StartRoutine(hub->CoTryShowInterstitial(30.0f)).IsDone());
    EXPECT_EQ(reviews, 1);
    EXPECT_FALSE(hub->AdPlaying());
    EXPECT_FALSE(hub->LastInterstitialShown());
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "StoreReview: "));
    EXPECT_TRUE(log.Contains(engine::LogType::Info, " >= 1200"));
    EXPECT_EQ(Count(Events(), "ov_store_review"), 1);
    // The mark has to be on disk at once; kept in memory alone, the review would be asked for
    // again after a restart.
    EXPECT_TRUE(SaveData::FromJson(StoredOnDisk())->reviewRequested);
    // The next call shows the interstitial.
    hub->StartRoutine(hub->CoTryShowInterstitial(30.0f));
    // No frame has run since the review, so this also shows that the review left the interstitial
    // timer as it was.
    EXPECT_TRUE(hub->AdPlaying());
    HubSeconds(2.5f);
    EXPECT_EQ(reviews, 1);
    EXPECT_TRUE(hub->LastInterstitialShown());
}

TEST_F(SystemServiceRunTest, LevelReportsCarryTheirFiguresInOrder) {
    StartAndSettle();
    hub->OnLevelStart({}, true, false, false);
    hub->OnLevelStart("Level2", true, true, true);
    EXPECT_TRUE(engine::RenderPipelineSettings::Active()->supportsCameraOpaqueTexture);
    HubSeconds(2.0f);
    hub->OnLevelEnd("Level2", true);
    hub->OnLevelFail(true);
    hub->OnPastLevelFail(true);
    // Read half a second before the next failure report, so a baseline that moved with it would
    // differ by that half second.
    const double baseline = hub->LastSendTotalPlayTime();
    HubSeconds(0.5f);
    hub->OnPastLevelFail(true);
    EXPECT_EQ(hub->LastSendTotalPlayTime(), baseline);  // a past-level failure leaves the baseline
    const auto lines = testsupport::JsonLines(EventsFile());
    std::vector<nlohmann::json> reports;
    for (const auto& j : lines)
        if (j.contains("event") && (j["event"] == "level_start" || j["event"] == "level_end" ||
                                    j["event"] == "ov_level_fail" || j["event"] == "ov_past_level_fail"))
            reports.push_back(j);
    // In order: two level starts, the level end, the level failure and two past-level failures.
    // The checks below go by these positions, so another report among the calls above shifts them.
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(reports[0]["parameters"].size(), 1u);  // no name: only the play time
    EXPECT_TRUE(reports[0]["parameters"].contains("total_play_time"));
    EXPECT_EQ(reports[1]["parameters"]["level_name"], "Level2");
    const auto& end = reports[2]["parameters"];
    EXPECT_EQ(end["level_name"], "Level2");
    EXPECT_NEAR(end["level_time"].get<double>(), 2.0, 0.02);
    EXPECT_NEAR(end["avg_frame_time"].get<double>(), 1.0 / 60.0, 1e-4);
    EXPECT_EQ(end["success"], 1);
    EXPECT_EQ(end["frame_spike"], 0.0);  // exact 60 fps frames
    EXPECT_EQ(reports[3]["event"], "ov_level_fail");
    EXPECT_FALSE(reports[3]["parameters"].contains("success"));
    EXPECT_EQ(reports[3]["parameters"].size(), 4u);
}

TEST_F(SystemServiceRunTest, AnAppPauseMarksTheLevelsSpikeAndTheNextLevelIsNormal) {
    StartAndSettle();
    hub->OnLevelStart({}, true, false, false);
    HubSeconds(1.0f);
    // The pause marks the running level, and resuming does not lift the mark. The slow frame that
    // follows would otherwise count as a spike; instead -1 is reported in place of a measured
    // value until the next level starts.
    engine::AppEvents::RaisePause(true);
    engine::AppEvents::RaisePause(false);
    HubFrame(0.1f);  // a slow frame after the pause
    EXPECT_EQ(hub->CalcFrameSpike(), -1.0f);
    hub->OnLevelFail(true);
    EXPECT_EQ(EventsNamed("ov_level_fail").back()["parameters"]["frame_spike"], -1.0);
    hub->OnLevelStart({}, true, false, false);
    EXPECT_EQ(hub->CalcFrameSpike(), 0.0f);  // no frame yet
    HubFrame(0.1f);
    EXPECT_GT(hub->CalcFrameSpike(), 0.0f);
    // The spike is measured against the 60 fps frame: 0.1 s minus 1/60 s leaves about 0.083 s.
    EXPECT_NEAR(hub->CalcFrameSpike(), 0.1f - 1.0f / 60.0f, 1e-4f);
    engine::AppEvents::Reset();
}

TEST_F(SystemServiceRunTest, TheSpikeDecaysAndGrowsWithSlowFrames) {
    StartAndSettle();
    hub->SetSpike(1.0f);
    HubFrame();  // an on-time frame: only the decay
    // One frame takes off 1/15, so the value goes from 1 to about 0.933; at 60 fps that is 4 per
    // second.
    EXPECT_NEAR(hub->Spike(), 1.0f - 1.0f / 15.0f, 1e-5f);
    hub->SetSpike(0.0f);
    HubFrame(0.1f);
    // Growth is the fourth power of the overrun: about 0.0833 s to the fourth is roughly 0.000048.
    // Slight delays thus add next to nothing. Nothing is taken off here for decay, which would
    // otherwise swallow so small a value.
    EXPECT_NEAR(hub->Spike(), std::pow(0.1f - 1.0f / 60.0f, 4.0f), 1e-7f);
}

TEST_F(SystemServiceRunTest, ALevelIsJudgedOnceMidwayAndAgainAtTheNextStart) {
    hub->resolutionSettings.urpAssets = {std::make_shared<engine::RenderPipelineSettings>()};
    // A fixed number in place of chance makes each decision repeatable. Both settings are made
    // before the hub starts.
    hub->resolutionRandom = [] { return 0.5f; };
    StartAndSettle();
    engine::LogCapture log;
    // Decisions are counted by the log lines that begin with "Physical ", so a change to the start
    // of that message breaks this count.
    auto decisions = [&log] {
        return std::count_if(log.Entries().begin(), log.Entries().end(),
                             [](const engine::LogEntry& e) { return e.message.rfind("Physical ", 0) == 0; });
    };
    hub->OnLevelStart({}, true, false, false);
    HubSeconds(5.0f);
    hub->OnLevelStart({}, true, false, false);  // a short level: never judged
    EXPECT_EQ(decisions(), 0);
    HubSeconds(7.9f);
    EXPECT_EQ(decisions(), 0);
    // The level stands at 7.9 s, and 0.2 s more takes it to 8.1 s. The 5 s of the level before do
    // not count, since its successor started from zero.
    HubSeconds(0.2f);  // crosses 8 s
    EXPECT_EQ(decisions(), 1);
    HubSeconds(5.0f);
    EXPECT_EQ(decisions(), 1);  // once per level
    hub->OnLevelStart({}, true, false, false);
    EXPECT_EQ(decisions(), 2);  // the finished level, up or down
    // The active pipeline settings and the screen are shared by the whole process, so they are put
    // back for the tests that follow.
    engine::RenderPipelineSettings::SetActive(nullptr);
    engine::Screen::Reset();
}

TEST_F(SystemServiceRunTest, TheVibrationSwitchIsSavedOnlyWhenItChangesAndGatesThePulses) {
    StartAndSettle();
    std::vector<int> pulses;
    // The listener holds a reference to the local pulses. The token is kept to remove it at the
    // end; left in place, a later pulse would write to a vector that no longer exists.
    const int token = Ovelto::HyperCasual::Vibration::OnPulse().Add([&pulses](int ms) { pulses.push_back(ms); });
    EXPECT_TRUE(hub->HasVibrator());
    EXPECT_TRUE(hub->VibrationEnabled());
    hub->Vibrator().VibrateStrong();
    EXPECT_EQ(pulses.size(), 1u);
    hub->SetEnableVibration(false);
    EXPECT_FALSE(SaveData::FromJson(StoredOnDisk())->vibrationEnabled);
    // The moved play time makes a needless save visible, because it would change the stored text
    // even though the switch has the same value.
    HubFrame();  // play time moves on in memory
    const std::string stored = StoredOnDisk();
    hub->SetEnableVibration(false);  // the same value: no save
    EXPECT_EQ(StoredOnDisk(), stored);
    std::this_thread::sleep_for(std::chrono::milliseconds(130));
    hub->VibrateWeak();
    hub->VibrateStrong();
    EXPECT_EQ(pulses.size(), 1u);
    Ovelto::HyperCasual::Vibration::OnPulse().Remove(token);
}

TEST_F(SystemServiceRunTest, LoggedErrorsAreKeptAndExceptionsAreReportedLineByLine) {
    StartAndSettle();
    engine::Log::Error("something broke");
    EXPECT_EQ(hub->LastError(), "something broke");
    engine::LogCapture log;
    // The blank line in the stack text is skipped without using up a number, so "at B" becomes
    // trace2 and not trace3.
    engine::Log::Write(engine::LogType::Exception, "bad state", nullptr, "at A\n\nat B\n");
    EXPECT_EQ(hub->LastError(), "bad state");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Send Error to LocalAnalytics: bad state\n\ttrace1: at A\n\ttrace2: at B\n"));
    const auto reports = EventsNamed("ov_exception");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["parameters"], nlohmann::json({{"message", "bad state"}, {"trace1", "at A"}, {"trace2", "at B"}}));
    EXPECT_EQ(hub->LastError(), "bad state");  // the report's own error line does not replace it

    // Logged on another thread: picked up on the next frame.
    std::thread([] { engine::Log::Error("from a worker"); }).join();
    // join() has returned, so the worker's message is certainly logged by now. LastError changes
    // in the hub's own update, not on the thread that logged.
    EXPECT_EQ(hub->LastError(), "bad state");
    HubFrame();
    EXPECT_EQ(hub->LastError(), "from a worker");
}

TEST_F(SystemServiceRunTest, TheBuildVersionIsReadFromItsResource) {
    // White space around the number is ignored, but a stray character voids the whole text: "12a"
    // gives 0, not 12. Empty text gives 0 as well.
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"1234\n", 1234}, {"  77 ", 77}, {"12a", 0}, {"", 0}};
    for (const auto& c : cases) {
        testsupport::TempFolder resources;
        std::filesystem::create_directories(resources.Path() / "Ovelto");
        // The stream is a temporary, so the file is closed and flushed at the end of this
        // statement, before the hub reads it.
        std::ofstream(resources.Path() / "Ovelto" / "buildVersion.txt") << c.text;
        engine::Resources::SetRoot(resources.Path());
        hub = Create("Hub")->AddComponent<SystemService>();
        StartAndSettle();
        EXPECT_EQ(hub->BuildVersion(), c.expected) << c.text;
        // The root is put back while the temporary folder still exists, so resources do not keep
        // pointing at a folder that is about to go.
        engine::Resources::ResetRoots();
    }
}

TEST_F(SystemServiceRunTest, TheCanvasIsDrawnOnlyWhileSomethingOnItShows) {
    engine::GameObject* buttons = Create("LevelButtons");
    hub->levelButtonsRoot = buttons;
    StartAndSettle();
    EXPECT_FALSE(buttons->ActiveSelf());
    EXPECT_FALSE(hub->CanvasVisible());
    hub->SetEnableLevelMoveDebug(true);
    // Whether the canvas shows is worked out during the hub's update, so each change of a switch
    // needs a frame before it can be checked.
    HubFrame();
    EXPECT_TRUE(hub->CanvasVisible());
    hub->SetEnableLevelMoveDebug(false);
    hub->SetHasPersistentDebugUI(true);
    HubFrame();
    EXPECT_TRUE(hub->CanvasVisible());
    hub->SetHasPersistentDebugUI(false);
    HubFrame();
    EXPECT_FALSE(hub->CanvasVisible());
}

TEST_F(SystemServiceRunTest, AFreshInstallDrawsOneGroupPerTestAndReportsThemAsUserProperties) {
    WobblejackAbTests tests;
    bool assigned = false;
    // The callback runs inside ManualStart, once the groups are drawn, so a game can read its
    // groups there without waiting for a frame.
    hub->ManualStart(tests.CreateEntries(), [&assigned] { assigned = true; }, nullptr);
    EXPECT_TRUE(assigned);
    const auto& values = hub->GetSaveData()->testGroupValues;
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0], "");
    EXPECT_TRUE(values[1] == "InterstitialTiming_30" || values[1] == "InterstitialTiming_60") << values[1];
    EXPECT_TRUE(values[2] == "CurveEffect_off" || values[2] == "CurveEffect_on") << values[2];
    EXPECT_TRUE(values[3] == "Se_off" || values[3] == "Se_on") << values[3];
    EXPECT_TRUE(SaveData::FromJson(StoredOnDisk())->testGroupAssigned);
    // StartAndSettle() cannot be used here, because it would start the hub a second time and be
    // refused. This loop waits for the same start routine and dependency check.
    for (int i = 0; i < 600 && !(hub->StartRoutineDone() && hub->GetAppAnalyticsWrapper() &&
                                 !hub->GetAppAnalyticsWrapper()->Initializing());
         ++i) {
        HubFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    HubFrame();
    std::vector<std::pair<std::string, std::string>> properties;
    for (const auto& j : testsupport::JsonLines(EventsFile()))
        if (j.contains("userProperty")) properties.emplace_back(j["userProperty"], j["value"]);
    // One property for each slot, the empty slot 0 included, so the number in the name matches the
    // index in the list.
    ASSERT_EQ(properties.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(properties[i].first, "test_group_" + std::to_string(i));
        EXPECT_EQ(properties[i].second, values[i]);
    }

    // A later start draws nothing.
    OpenStore();
    SystemService* again = Create("Hub2")->AddComponent<SystemService>();
    bool drawnAgain = false;
    again->ManualStart(WobblejackAbTests().CreateEntries(), [&drawnAgain] { drawnAgain = true; }, nullptr);
    EXPECT_FALSE(drawnAgain);
    EXPECT_EQ(again->GetSaveData()->testGroupValues, values);
}

TEST_F(SystemServiceRunTest, DrawingHonoursTheVibratorAndSkipsEntriesWithoutValues) {
    Start();
    // Entry 1 stays default-made and is left empty. Entry 0 is named but has no values, which logs
    // an error. Entry 2 needs a vibrator and gets "null" as its group when there is none. The list
    // keeps one place per entry, so later indexes do not shift.
    AbTestEntries entries(3);
    entries[0] = AbTestEntry{0, "Empty", {}};
    entries[2] = AbTestEntry::CreateBool(2, "Haptics", Ovelto::HyperCasual::RequiredFeature::Vibrator);
    const bool hadVibrator = Ovelto::HyperCasual::Vibrator::Instance().Enabled;
    // The vibrator is one object for the whole process. It is switched off just for the draw and
    // put back before the checks, so other tests do not inherit the change.
    Ovelto::HyperCasual::Vibrator::Instance().Enabled = false;
    engine::LogCapture log;
    SystemService* other = Create("Other")->AddComponent<SystemService>();
    other->ManualStart(AbTestEntries{}, nullptr, nullptr);
    // The first hub's start has already saved a record marked as assigned, and the second hub
    // loaded it. Calling this directly draws again all the same; the mark matters to ManualStart,
    // not here.
    other->InitializeAbTests(entries);
    Ovelto::HyperCasual::Vibrator::Instance().Enabled = hadVibrator;
    EXPECT_TRUE(log.Contains(engine::LogType::Error,
                             "SystemService.InitializeAbTest(): Entry has no value. index=0 prefix=Empty"));
    EXPECT_EQ(other->GetSaveData()->testGroupValues, (std::vector<std::string>{"", "", "Haptics_null"}));
}

TEST_F(SystemServiceRunTest, AWithdrawnGroupIsRedrawnAmongTheCurrentValues) {
    SaveData record(250.0f, false);
    record.testGroupAssigned = true;
    record.testGroupValues = {"", "InterstitialTiming_45"};
    Store().SetString(SystemService::SaveDataKey, record.ToJson());
    Start();
    const AbTestEntry timing{1, "InterstitialTiming", {"30", "60"}};
    EXPECT_FALSE(hub->RerollAbTestValueIfDeprecated(&timing, "30"));  // not the stored group
    EXPECT_FALSE(hub->RerollAbTestValueIfDeprecated(nullptr, "45"));
    const AbTestEntry outside{5, "InterstitialTiming", {"30"}};
    EXPECT_FALSE(hub->RerollAbTestValueIfDeprecated(&outside, "45"));  // index beyond the list
    engine::LogCapture log;
    // The stored group is compared as prefix, underscore and value, here InterstitialTiming_45. On
    // a match, one of the entry's present values replaces it and the record is saved at once, so
    // the new group holds after a restart. The entry passed in is enough; this hub was started
    // without any.
    EXPECT_TRUE(hub->RerollAbTestValueIfDeprecated(&timing, "45"));
    const std::string now = hub->GetSaveData()->testGroupValues[1];
    EXPECT_TRUE(now == "InterstitialTiming_30" || now == "InterstitialTiming_60") << now;
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "SystemService.RerollAbTestValueIfDeprecated: InterstitialTiming_45 -> " + now));
    EXPECT_EQ(SaveData::FromJson(StoredOnDisk())->testGroupValues[1], now);
}
