/*
 * Exercises a key/value store that keeps its values as text in one JSON file, using real files in
 * a temporary folder. A typical case changes a store, calls Save and then builds a second store on
 * the same path: loading happens in the constructor, so a new object shows what really reached the
 * disk. Bad input is planted at the path before construction, after which the log, the files set
 * aside next to the path and the next save are examined. A LogCapture has to exist before the call
 * whose messages it is to count.
 */
#include "engine/platform/StoredSettings.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/stat.h>

#include "engine/TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/AtomicFile.h"

using engine::LogCapture;
using engine::LogType;
using engine::StoredSettings;
using testsupport::TempFolder;

namespace {

// googletest builds a new fixture object for each test, so each one starts with its own folder and
// KeptFiles() does not count what another test set aside.
class StoredSettingsTest : public ::testing::Test {
protected:
    // Builds the path without creating anything: the file exists once a test plants it or a store
    // saves to it.
    std::filesystem::path File() const { return _dir / StoredSettings::FileName; }

    // Files next to the store whose names start with "settings.json.corrupt-".
    std::vector<std::filesystem::path> KeptFiles() const {
        std::vector<std::filesystem::path> kept;
        // Searching backwards from position 0 can match at position 0 alone, which makes rfind a
        // starts-with check here.
        for (const auto& entry : std::filesystem::directory_iterator(_dir.Path()))
            if (entry.path().filename().string().rfind("settings.json.corrupt-", 0) == 0) kept.push_back(entry.path());
        // A directory iterator gives entries in no promised order; sorting makes kept[0] and
        // kept[1] stable between calls.
        std::sort(kept.begin(), kept.end());
        return kept;
    }

    // Stores are locals of the test bodies, so they are gone before this member is destroyed.
    TempFolder _dir;
};

}  // namespace

// The writing store lives in an inner scope and a second one reads the file, so a value held only
// in memory cannot pass. The keys of the three tables all differ, which is why Count() must equal
// 5 + 8 + 3 = 16.
TEST_F(StoredSettingsTest, EveryTypeRoundTripsThroughTheFile) {
    struct IntCase { const char* key; int value; };
    struct FloatCase { const char* key; float value; };
    const IntCase ints[] = {{"zero", 0}, {"one", 1}, {"negative", -42}, {"min", INT_MIN}, {"max", INT_MAX}};
    // Values that a careless conversion to text would lose: 0.1 and 1/3 have no exact binary form,
    // 1e-45 is the smallest denormal, and infinity has no JSON number at all and survives because
    // values are stored as strings.
    const FloatCase floats[] = {{"tenth", 0.1f},          {"third", 1.0f / 3.0f}, {"negativeZero", -0.0f},
                                {"smallest", FLT_MIN},     {"denormal", 1e-45f},   {"largest", FLT_MAX},
                                {"dpi", 250.0f},           {"infinity", INFINITY}};
    // The middle value is itself JSON holding an escaped quote, so quotes and backslashes have to
    // be escaped again inside the file. The last one holds control characters, which JSON forbids
    // in raw form.
    const std::pair<const char*, std::string> strings[] = {
        {"empty", ""}, {"json", "{\"levelIndex\":3,\"name\":\"a\\\"b\"}"}, {"controls", "tab\tnew\nline\x01"}};
    {
        StoredSettings store(File());
        for (const auto& c : ints) store.SetInt(c.key, c.value);
        for (const auto& c : floats) store.SetFloat(c.key, c.value);
        for (const auto& [key, value] : strings) EXPECT_TRUE(store.SetString(key, value));
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.IsDirty());
    }
    StoredSettings reloaded(File());
    // The default 7 is not among the stored values, so a key that got lost shows up as a mismatch.
    for (const auto& c : ints) EXPECT_EQ(reloaded.GetInt(c.key, 7), c.value) << c.key;
    for (const auto& c : floats) {
        const float got = reloaded.GetFloat(c.key, 7.0f);
        // Comparing with == would accept 0.0 where -0.0 was stored; comparing the bytes does not.
        EXPECT_EQ(std::memcmp(&got, &c.value, sizeof got), 0) << c.key << ": " << got;  // bit for bit, -0 included
    }
    for (const auto& [key, value] : strings) EXPECT_EQ(reloaded.GetString(key, "default"), value) << key;
    EXPECT_EQ(reloaded.Count(), std::size(ints) + std::size(floats) + std::size(strings));
    // Values are text in the file.
    const auto doc = nlohmann::json::parse(TempFolder::ReadFile(File()));
    EXPECT_EQ(doc.at("max"), "2147483647");
    // The text is the short form that reads back to the same float, not the digits of the float
    // widened to a double (0.10000000149...).
    EXPECT_EQ(doc.at("tenth"), "0.1");
}

// Covers multi-byte text in both key and value, including an emoji of four UTF-8 bytes. The key
// contains a dot, which has no special meaning and must come back as part of the name.
TEST_F(StoredSettingsTest, JapaneseTextIsKeptByteForByteAndWrittenAsUtf8) {
    const std::string key = "ゲーム.設定";
    const std::string value = "データを読み込めません\n接続を確認してください 🛹";
    {
        StoredSettings store(File());
        ASSERT_TRUE(store.SetString(key, value));
        ASSERT_TRUE(store.Save());
    }
    const std::string bytes = TempFolder::ReadFile(File());
    // The searched text stops before the value's line break, since JSON has to write that one as
    // an escape.
    EXPECT_NE(bytes.find("データを読み込めません"), std::string::npos) << bytes;  // not \u escapes
    StoredSettings reloaded(File());
    EXPECT_TRUE(reloaded.HasKey(key));
    EXPECT_EQ(reloaded.GetString(key), value);
}

// A missing key gives the default, and so does text that does not parse, but the latter also logs
// a warning naming the key.
TEST_F(StoredSettingsTest, MissingKeysGiveDefaultsAndTextThatIsNotANumberWarns) {
    StoredSettings store(File());
    EXPECT_EQ(store.GetString("absent", "fallback"), "fallback");
    EXPECT_EQ(store.GetInt("absent", 5), 5);
    EXPECT_EQ(store.GetFloat("absent", 2.5f), 2.5f);

    // An int must use up the whole text and fit the type: "12px" has characters left over, " 12"
    // starts with a space, and 99999999999 is above INT_MAX (2147483647).
    const std::pair<const char*, const char*> notInts[] = {
        {"word", "abc"}, {"fraction", "3.5"}, {"trailing", "12px"}, {"spaced", " 12"}, {"huge", "99999999999"},
        {"empty", ""}};
    for (const auto& [key, text] : notInts) store.SetString(key, text);
    // Starts after the absent lookups and the SetString calls, so the warnings counted below come
    // from the GetInt calls alone: one for each of the six texts.
    LogCapture log;
    for (const auto& [key, text] : notInts) EXPECT_EQ(store.GetInt(key, -1), -1) << key;
    EXPECT_EQ(log.Count(LogType::Warning), static_cast<int>(std::size(notInts)));
    EXPECT_TRUE(log.Contains(LogType::Warning, "\"word\""));
    EXPECT_EQ(store.GetFloat("word", 1.5f), 1.5f);
    EXPECT_EQ(store.GetFloat("fraction", 0.0f), 3.5f);  // a float reads an int's text and a fraction alike
}

// Three stores in turn open the same file: the first deletes one key between two saves, the second
// deletes the rest, the third finds nothing. A deletion reaches the disk with Save, like any other
// change.
TEST_F(StoredSettingsTest, DeletedKeysStayDeletedAfterSaveAndReload) {
    {
        StoredSettings store(File());
        store.SetString("a", "1");
        store.SetString("b", "2");
        store.SetString("c", "3");
        ASSERT_TRUE(store.Save());
        store.DeleteKey("b");
        // Deleting a key that does not exist has no effect, and the save after it still succeeds.
        store.DeleteKey("never there");
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_TRUE(store.HasKey("a"));
        ASSERT_TRUE(store.Save());
    }
    {
        StoredSettings store(File());
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "c"}));
        store.DeleteAll();
        EXPECT_EQ(store.Count(), 0u);
        ASSERT_TRUE(store.Save());
    }
    StoredSettings store(File());
    EXPECT_EQ(store.Count(), 0u);
    // An emptied store writes an empty object and a line break; it does not remove the file.
    EXPECT_EQ(TempFolder::ReadFile(File()), "{}\n");
}

TEST_F(StoredSettingsTest, AMissingFileIsAQuietEmptyStart) {
    // A first start has no file, which is a normal state: Entries() has to be empty for all log
    // types, not just for errors.
    LogCapture log;
    StoredSettings store(File());
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(std::filesystem::exists(File()));  // nothing written until a change is saved
}

// Each case plants bytes that cannot be loaded and follows the same path: one error naming the
// file, the reason and the new place of the contents, then an empty store that can save again.
TEST_F(StoredSettingsTest, AnUnreadableFileIsLoggedKeptAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;  // part of the logged message
    };
    // An empty file counts as broken because JSON needs at least one value. The last case passes
    // its length, 10 bytes of JSON + 1 NUL + 7 of garbage = 18; without it the string would end at
    // the NUL and the case would test valid JSON.
    const Case cases[] = {
        {"bad json", "{\"a\": \"1\",", "parse error"},
        {"truncated by a crash", "", "parse error"},
        {"array at the top", "[\"a\", \"b\"]", "array, not an object"},
        {"number value", "{\"levelIndex\": 3}", "\"levelIndex\" is number, not a string"},
        {"invalid utf-8", "{\"a\": \"\xff\xfe\"}", "parse error"},
        // A JSON parser stops at a NUL: the rest would be dropped by the next save.
        {"NUL and garbage after the contents", std::string("{\"a\": \"1\"}\0garbage", 18), "a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the fixture's folder, so the previous case's kept file has to go before
        // exactly one can be expected below.
        for (const auto& f : KeptFiles()) std::filesystem::remove(f);
        TempFolder::WriteFile(File(), c.bytes);
        LogCapture log;
        StoredSettings store(File());
        EXPECT_EQ(store.Count(), 0u);
        // ASSERT and not EXPECT, because front() on an empty list would be undefined; the same
        // holds for kept[0] further down.
        ASSERT_EQ(log.Count(LogType::Error), 1);
        const std::string& message = log.Entries().front().message;
        EXPECT_NE(message.find(File().string()), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        const auto kept = KeptFiles();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(message.find(kept[0].string()), std::string::npos) << message;
        EXPECT_EQ(TempFolder::ReadFile(kept[0]), c.bytes);  // nothing of the old file is lost
        // The broken file is moved, not copied, which leaves the path free for the save below.
        EXPECT_FALSE(std::filesystem::exists(File()));

        // The fresh store saves normally and leaves the kept file alone.
        store.SetString("fresh", "yes");
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(StoredSettings(File()).GetString("fresh"), "yes");
        EXPECT_EQ(TempFolder::ReadFile(kept[0]), c.bytes);
        std::filesystem::remove(File());
    }
}

// The kept name carries a time stamp, so two broken files in one second ask for the same name. The
// second has to get another name instead of replacing the first.
TEST_F(StoredSettingsTest, AKeptFileIsNeverOverwrittenByALaterOne) {
    LogCapture log;
    TempFolder::WriteFile(File(), "first broken");
    StoredSettings first(File());
    TempFolder::WriteFile(File(), "second broken");  // within the same second, so the same time stamp
    StoredSettings second(File());
    const auto kept = KeptFiles();
    ASSERT_EQ(kept.size(), 2u);
    std::vector<std::string> contents{TempFolder::ReadFile(kept[0]), TempFolder::ReadFile(kept[1])};
    // Which of the two names sorts first does not matter here, so the contents are compared in
    // sorted order.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first broken", "second broken"}));
}

// The folder is not empty, so it can neither be replaced by a file nor removed by a plain delete.
// Moving it as a whole keeps "stuff" inside and frees the path for Save.
TEST_F(StoredSettingsTest, AFolderWhereTheFileShouldBeIsKeptAsideToo) {
    std::filesystem::create_directories(File() / "stuff");
    LogCapture log;
    StoredSettings store(File());
    EXPECT_TRUE(log.Contains(LogType::Error, "is a folder"));
    ASSERT_EQ(KeptFiles().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(KeptFiles()[0] / "stuff"));
    store.SetInt("a", 1);
    EXPECT_TRUE(store.Save());
}

// A FIFO where the file goes used to hold the start for ever (opening it waits for a
// writer). It is refused at once and kept aside like any unreadable file.
TEST_F(StoredSettingsTest, AFifoWhereTheFileShouldBeNeverHoldsTheStart) {
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    LogCapture log;
    StoredSettings store(File());
    EXPECT_TRUE(log.Contains(LogType::Error, "is a FIFO, not a regular file"));
    ASSERT_EQ(KeptFiles().size(), 1u);
    // The type is read from the directory entry without opening it; reading the kept FIFO would
    // wait for a writer and hang the test.
    EXPECT_EQ(std::filesystem::symlink_status(KeptFiles()[0]).type(), std::filesystem::file_type::fifo);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(StoredSettings(File()).GetInt("a"), 1);
}

// A link is followed both ways: the store reads the file it names and saves into that
// file, and the link stays a link.
TEST_F(StoredSettingsTest, ALinkedFileIsReadAndSavedThroughTheLink) {
    // The real file lies in a different folder from the link, so saving has to work at the place
    // the link points to.
    TempFolder elsewhere;
    const auto real = elsewhere / "real-settings.json";
    TempFolder::WriteFile(real, "{\"levelIndex\": \"3\"}");
    std::filesystem::create_symlink(real, File());
    StoredSettings store(File());
    EXPECT_EQ(store.GetInt("levelIndex"), 3);
    store.SetInt("levelIndex", 4);
    ASSERT_TRUE(store.Save());
    // Renaming a new file over File() would have turned the link into a regular file and left the
    // real one with the old value.
    EXPECT_TRUE(std::filesystem::is_symlink(File()));
    EXPECT_EQ(StoredSettings(real).GetInt("levelIndex"), 4);
}

// A save writes to a temporary path first. A half-written leftover there must neither be loaded
// nor logged, and it must not block the next save, which needs the same path.
TEST_F(StoredSettingsTest, AStrayTemporaryFromACrashedSaveLeavesTheLastGoodContents) {
    {
        StoredSettings store(File());
        store.SetString("levelIndex", "4");
        ASSERT_TRUE(store.Save());
    }
    TempFolder::WriteFile(engine::AtomicFile::TemporaryPathFor(File()), "{\"levelIndex\": \"5\", \"tru");
    LogCapture log;
    StoredSettings store(File());
    EXPECT_EQ(store.GetString("levelIndex"), "4");
    EXPECT_TRUE(log.Entries().empty());
    store.SetString("levelIndex", "5");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(StoredSettings(File()).GetString("levelIndex"), "5");
}

// The new contents are larger than the file size limit, so writing breaks off part way. The old
// file must stay byte for byte, and the store must stay dirty so that a later Save still writes
// both changes.
TEST_F(StoredSettingsTest, AFailedSaveKeepsTheOldFileAndTheChangesForTheNextSave) {
    {
        StoredSettings store(File());
        store.SetString("levelIndex", "1");
        ASSERT_TRUE(store.Save());
    }
    const std::string before = TempFolder::ReadFile(File());
    StoredSettings store(File());
    store.SetString("levelIndex", "2");
    store.SetString("padding", std::string(20000, 'p'));
    {
        // A disk that fills up in the middle of the write.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process when a write passes the limit; while ignored, the
        // write fails with an error that Save can report.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        // Lowers the soft limit alone. With the hard limit untouched, an ordinary user can raise
        // it again below. 4096 bytes is well under the 20000 of padding.
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture log;
        const bool saved_ok = store.Save();
        // Limit and signal handler belong to the whole process, so both go back before any check
        // can print or write.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(saved_ok);
        EXPECT_TRUE(log.Contains(LogType::Error, File().string()));
        EXPECT_TRUE(log.Contains(LogType::Error, "previous contents are unchanged"));
    }
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(TempFolder::ReadFile(File()), before);
    EXPECT_EQ(StoredSettings(File()).GetString("levelIndex"), "1");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(StoredSettings(File()).GetString("levelIndex"), "2");
}

// Each bad text is tried once as a value and once as a key, giving 2 x 4 = 8 errors. Refusing it
// at SetString keeps it out of the store, so Save has no text that it cannot write as JSON.
TEST_F(StoredSettingsTest, TextThatIsNotUtf8IsRefusedSoThatSavingCannotBreak) {
    StoredSettings store(File());
    // 0xff occurs nowhere in UTF-8, and the last text ends after two bytes of a three-byte
    // character.
    const std::string bad[] = {"\xff", "\xc0\xaf" /* overlong '/' */, "\xed\xa0\x80" /* surrogate */, "abc\xe3\x81"};
    LogCapture log;
    for (const auto& text : bad) {
        EXPECT_FALSE(store.SetString("key", text));
        EXPECT_FALSE(store.SetString(text, "value"));
    }
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(log.Count(LogType::Error), 2 * static_cast<int>(std::size(bad)));
    EXPECT_TRUE(store.Save());
}

// The default store is shared by the whole process, so the previous one is kept and put back at
// the end for the tests that follow.
TEST_F(StoredSettingsTest, TheDefaultStoreIsReplaceableAndWarnsWhenNeverSetUp) {
    auto installed = std::make_shared<StoredSettings>(File());
    auto previous = StoredSettings::SetDefault(installed);
    StoredSettings::Default().SetInt("levelIndex", 3);
    EXPECT_TRUE(StoredSettings::Default().Save());
    EXPECT_EQ(StoredSettings(File()).GetInt("levelIndex"), 3);

    // With no store set, Default() still returns a usable one. It has no path, its Save succeeds
    // without a file, and the warning is the sole sign that values will be lost.
    StoredSettings::SetDefault(nullptr);
    {
        LogCapture log;
        StoredSettings& memoryOnly = StoredSettings::Default();
        EXPECT_TRUE(log.Contains(LogType::Warning, "will not persist"));
        EXPECT_TRUE(memoryOnly.FilePath().empty());
        memoryOnly.SetInt("x", 1);
        EXPECT_TRUE(memoryOnly.Save());
        EXPECT_EQ(memoryOnly.GetInt("x"), 1);
    }
    StoredSettings::SetDefault(previous);
}
