/*
 * Loads templates, settings, text and raw bytes by resource name and checks what comes back, what
 * the cache keeps, and when asynchronous work finishes. Loader state is static, so the fixture
 * sets the root, the layer name and the clock before each test and drains pending work after it.
 * Synchronous loads throw AssetError for mistyped content and return null or empty for a missing
 * file; asynchronous ones put both in the handle's error. Async results appear only after
 * NextFrame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "TemplateTestTypes.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/LayerNames.h"
#include "engine/assets/Resources.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace assets_test;
namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TimeControl::Reset();
        Resources::ResetRoots();
        Resources::AddRoot(kData);
        Resources::ClearCache();
        LayerNames::Reset();
        LayerNames::SetName(8, "Wobblejack");
    }
    // Frame and update come before the clearing, so that a load or unload still pending can't act
    // on the next test's roots or cache.
    void TearDown() override {
        // Finish whatever a test left running, then forget it.
        TimeControl::EndFrame();
        Resources::Update();
        Resources::ClearCache();
        Resources::ResetRoots();
        LayerNames::Reset();
        TimeControl::Reset();
    }
    // Ends the frame without calling Resources::Update, so tests that use only this show handles
    // completing with no explicit update.
    static void NextFrame() { TimeControl::EndFrame(); }
    // Binary mode rules out line-ending translation, which the byte comparisons depend on.
    static std::string ReadBytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    const fs::path kData = fs::path(WOBBLE_TEST_DATA) / "resources";
};

TEST_F(ResourcesTest, LoadsByNameWithoutExtensionAndShares) {
    auto a = Resources::LoadTemplate("AssetsTest/Board");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "AssetsTest/Board");
    EXPECT_EQ(fs::path(a->File()), kData / "AssetsTest/Board.json");
    EXPECT_EQ(Resources::LoadTemplate("AssetsTest/Board"), a);
    EXPECT_TRUE(Resources::IsLoaded("AssetsTest/Board"));
    EXPECT_EQ(Resources::NameOf(a.get()), "AssetsTest/Board");
}

// A well-formed name with no file is an ordinary miss and gives null or an empty optional. A
// malformed name throws: empty, absolute, with a parent step, with an empty part, or with a
// backslash.
TEST_F(ResourcesTest, MissingResourcesAreNullAndBadNamesThrow) {
    EXPECT_EQ(Resources::LoadTemplate("AssetsTest/Nothing"), nullptr);
    EXPECT_EQ(Resources::Load<TplSettings>("AssetsTest/Nothing"), nullptr);
    EXPECT_FALSE(Resources::LoadText("AssetsTest/Nothing").has_value());
    for (const char* bad : {"", "/etc/passwd", "AssetsTest/../../secret", "AssetsTest//Board", "AssetsTest\\Board"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Resources::FindPath(bad, {".json"}), AssetError);
    }
}

TEST_F(ResourcesTest, SettingsKeepCodeDefaultsForMissingFields) {
    auto s = Resources::Load<TplSettings>("AssetsTest/RiderSettings");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->lives, 3);
    EXPECT_EQ(s->title, "default");
    // A second load gives the same object, so settings are shared by their users.
    EXPECT_EQ(Resources::Load<TplSettings>("AssetsTest/RiderSettings"), s);
}

TEST_F(ResourcesTest, SettingsDocumentErrors) {
    struct Case {
        const char* what;
        const char* text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"another type", R"({"type": "TplLimit", "fields": {}})", "the file holds a 'TplLimit', asked for a 'TplSettings'"},
        {"no type", R"({"fields": {"speed": 1}})", "needs \"type\": \"TplSettings\""},
        {"a template", R"({"name": "X", "children": []})", "this is a template"},
        {"unknown field", R"({"type": "TplSettings", "fields": {"sped": 1}})", "field 'sped': unknown field 'sped' of TplSettings"},
        {"wrong value", R"({"type": "TplSettings", "fields": {"lives": "many"}})", "field 'lives': expected a whole number"},
        {"extra key", R"({"type": "TplSettings", "fields": {}, "version": 2})", "unknown key \"version\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Works on a document already in memory; the second argument comes back as the error's
            // File().
            Resources::ParseRecord<TplSettings>(nlohmann::json::parse(c.text), "Settings.json");
            ADD_FAILURE();
        } catch (const AssetError& e) {
            EXPECT_EQ(e.File(), "Settings.json");
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST_F(ResourcesTest, AskingForTheWrongKindNamesBoth) {
    // With t loaded, the name is already cached as a template when it is asked for as settings.
    // The lines at the end try the reverse.
    auto t = Resources::LoadTemplate("AssetsTest/Board");
    try {
        auto s = Resources::Load<TplSettings>("AssetsTest/Board");
        FAIL();
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("is a Template, not a TplSettings"), std::string::npos) << e.what();
    }
    auto s = Resources::Load<TplSettings>("AssetsTest/RiderSettings");
    EXPECT_THROW(auto x = Resources::LoadTemplate("AssetsTest/RiderSettings"), AssetError);
}

TEST_F(ResourcesTest, TextIsReturnedByteForByte) {
    auto text = Resources::LoadText("AssetsTest/Japanese");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, ReadBytes(kData / "AssetsTest/Japanese.txt"));
    // The text mixes \r\n and a plain \n, so any line-ending conversion would show.
    EXPECT_EQ(*text, "レベルがないよ!! ファイル名=Level9\r\n二行目: 「日本語」テキスト…\n");
}

TEST_F(ResourcesTest, RawBytesByExtension) {
    auto path = Resources::FindPath("AssetsTest/Click", {".ogg", ".wav"});
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->extension(), ".wav");
    auto bytes = Resources::LoadBytes("AssetsTest/Click", {".wav"});
    ASSERT_TRUE(bytes.has_value());
    const std::string raw = ReadBytes(*path);
    EXPECT_EQ(std::string(bytes->data.begin(), bytes->data.end()), raw);
    EXPECT_EQ(raw.substr(0, 4), "RIFF");
}

TEST_F(ResourcesTest, TheSetRootComesFirstAndExtraRootsAfter) {
    // The process id keeps parallel runs out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("wobble_resources_" + std::to_string(::getpid()));
    fs::create_directories(dir / "AssetsTest");
    // The temporary stream closes at the end of this statement, so the text is written out before
    // it is loaded.
    std::ofstream(dir / "AssetsTest/Japanese.txt") << "main root";
    // SetRoot goes ahead of the root SetUp added and does not replace it. Japanese exists in both,
    // so the main root's text wins, while Board exists only in the extra one.
    Resources::SetRoot(dir);
    EXPECT_EQ(Resources::Roots().front(), dir);
    EXPECT_EQ(Resources::LoadText("AssetsTest/Japanese"), "main root");
    EXPECT_TRUE(Resources::LoadTemplate("AssetsTest/Board") != nullptr);  // still found in the extra root
    fs::remove_all(dir);
}

TEST_F(ResourcesTest, AsyncLoadCompletesOnALaterFrame) {
    // The request is pending for the rest of this frame: no asset, no cache entry. Once done, it
    // gives the same object that a synchronous load then returns.
    auto request = Resources::LoadTemplateAsync("AssetsTest/Rider");
    EXPECT_FALSE(request.IsDone());
    EXPECT_EQ(request.Asset(), nullptr);
    EXPECT_FALSE(Resources::IsLoaded("AssetsTest/Rider"));
    NextFrame();
    ASSERT_TRUE(request.IsDone());
    EXPECT_TRUE(request.Error().empty()) << request.Error();
    ASSERT_NE(request.Asset(), nullptr);
    EXPECT_EQ(request.Asset(), Resources::LoadTemplate("AssetsTest/Rider"));

    auto settings = Resources::LoadAsync<TplSettings>("AssetsTest/RiderSettings");
    EXPECT_FALSE(settings.IsDone());
    NextFrame();
    ASSERT_NE(settings.Asset(), nullptr);
    EXPECT_EQ(settings.Asset()->speed, 2.5f);

    auto bytes = Resources::LoadBytesAsync("AssetsTest/Click", {".wav"});
    EXPECT_FALSE(bytes.IsDone());
    NextFrame();
    ASSERT_NE(bytes.Asset(), nullptr);
    EXPECT_EQ(bytes.Asset()->data.size(), 60u);
}

TEST_F(ResourcesTest, FailedAsyncLoadsReportOnALaterFrame) {
    // Three requests are pending together and one frame end finishes them all. These failures
    // don't throw; they are kept in the handle, so callers have to look at Failed or Error.
    auto missing = Resources::LoadTemplateAsync("AssetsTest/Nothing");
    auto broken = Resources::LoadTemplateAsync("AssetsTest/Broken");
    auto wrongType = Resources::LoadAsync<TplLimit>("AssetsTest/RiderSettings");
    EXPECT_FALSE(missing.IsDone());
    NextFrame();
    EXPECT_TRUE(missing.Failed());
    EXPECT_NE(missing.Error().find("no resource named 'AssetsTest/Nothing'"), std::string::npos) << missing.Error();
    EXPECT_TRUE(broken.Failed());
    EXPECT_NE(broken.Error().find("Broken.json: invalid JSON"), std::string::npos) << broken.Error();
    EXPECT_TRUE(wrongType.Failed());
    EXPECT_EQ(wrongType.Asset(), nullptr);
}

TEST_F(ResourcesTest, UnloadUnusedAssetsDropsWhatNothingHoldsOnALaterFrame) {
    // Loading the rider caches it, the board it nests and the settings its fields hold.
    auto rider = Resources::LoadTemplate("AssetsTest/Rider");
    ASSERT_EQ(Resources::LoadedCount(), 3);
    // Asking for an unload changes nothing until the frame ends, so the count is still 3 just
    // after it.
    AsyncOperation op = Resources::UnloadUnusedAssets();
    EXPECT_FALSE(op.IsDone());
    EXPECT_EQ(Resources::LoadedCount(), 3);
    NextFrame();
    EXPECT_TRUE(op.IsDone());
    EXPECT_FALSE(op.Failed());
    EXPECT_TRUE(Resources::IsLoaded("AssetsTest/Rider"));
    EXPECT_TRUE(Resources::IsLoaded("AssetsTest/RiderSettings"));  // held by the rider's values
    EXPECT_FALSE(Resources::IsLoaded("AssetsTest/Board"));         // its copy lives in the rider

    // The rider's copies keep working, and the settings they hold outlive the cache.
    Scene scene;
    GameObject* go = rider->Instantiate(nullptr, &scene);
    // Owns the settings together with the component, so they stay valid after the rider template
    // goes.
    std::shared_ptr<const TplSettings> held = go->GetComponent<TplRider>()->settings;
    rider.reset();
    AsyncOperation again = Resources::UnloadUnusedAssets();
    NextFrame();
    EXPECT_TRUE(again.IsDone());
    EXPECT_FALSE(Resources::IsLoaded("AssetsTest/Rider"));
    EXPECT_TRUE(Resources::IsLoaded("AssetsTest/RiderSettings"));  // the component still holds it
    EXPECT_EQ(held->speed, 2.5f);
}

TEST_F(ResourcesTest, UnloadRunsEvenWhenNobodyPolls) {
    auto board = Resources::LoadTemplate("AssetsTest/Board");
    // Leaves the cache as the only owner, which makes the template eligible for unloading.
    board.reset();
    Resources::UnloadUnusedAssets();  // handle dropped at once
    NextFrame();
    // There is no handle to poll, so the frame's update has to carry the unload out.
    Resources::Update();
    EXPECT_EQ(Resources::LoadedCount(), 0);
}
