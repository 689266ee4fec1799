// The analytics funnel: queueing before the sinks run, delivery in order to the local
// analytics SDK, the CPI kit fallback, the user property's single attempt, and the
// parameter rules.
#include "services/Analytics.h"

#include <gtest/gtest.h>

#include "engine/ScopedEnv.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "game/GameFlowWorld.h"
#include "services/AppAnalyticsWrapper.h"
#include "services/AttributionWrapper.h"
#include "services/CpiTestKit.h"
#include "services/ServiceTestSupport.h"

using namespace Ovelto::HyperCasual;

namespace {

// Tests here hand events to an Analytics on the stack, call Start with an SDK wrapper and the
// attribution component, and then read back the JSON lines that LocalAnalyticsSdk wrote into the
// data folder. The same folder also holds the attribution SDK's file, so one run can be checked on
// both sides. What has not left shows in QueuedCount. Delivery needs both arguments of Start and a
// finished dependency check, so tests about something else take a wrapper whose check is already
// over.
class AnalyticsTest : public testsupport::GameFlowWorld {
protected:
    // The base runs first because the world that Create adds to comes from it. ManualStart is not
    // called on the component, so its SDK file holds no start line in these tests.
    void SetUp() override {
        GameFlowWorld::SetUp();
        attribution = Create("Attribution")->AddComponent<AttributionWrapper>();
        attribution->SetSdk(std::make_shared<LocalAttributionSdk>(Folder()));
    }
    std::filesystem::path Folder() const { return engine::DataFolder::Default().Path(); }
    std::filesystem::path EventsFile() const { return Folder() / LocalAnalyticsSdk::FileName; }
    // Waits for the check, so an event still queued afterwards has another cause. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value; on failure the
    // caller carries on with a wrapper that is not ready.
    std::shared_ptr<AppAnalyticsWrapper> ReadyWrapper() {
        auto w = std::make_shared<AppAnalyticsWrapper>(false, std::make_shared<LocalAnalyticsSdk>(Folder()));
        EXPECT_TRUE(testsupport::WaitUntilInitialised(*w));
        EXPECT_TRUE(w->Ready());
        return w;
    }
    AttributionWrapper* attribution = nullptr;
};

}  // namespace

TEST_F(AnalyticsTest, EventsWaitInOrderUntilTheSinksRunThenLeaveInOneCall) {
    Analytics a(nullptr);
    // The braces make the argument a 64-bit integer; a plain 42 would be an int.
    a.AddEvent("ov_first_open", {Param("install_time", int64_t{42})});
    a.AddEvent(EventType::LevelStart, {Param("total_play_time", 0.0)});
    a.AddEvent("ov_engagement", {Param("total_play_time", 30.0)});
    a.TrySend();
    EXPECT_EQ(a.QueuedCount(), 3u);  // no sinks yet

    auto wrapper = std::make_shared<AppAnalyticsWrapper>(false, std::make_shared<LocalAnalyticsSdk>(Folder()));
    a.Start(wrapper, attribution);
    // No count is asserted in this branch, since the outcome depends on how far the check has got.
    if (wrapper->Initializing()) {
        a.TrySend();  // still checking: nothing leaves unless the check was already done
    }
    ASSERT_TRUE(testsupport::WaitUntilInitialised(*wrapper));
    a.TrySend();
    EXPECT_EQ(a.QueuedCount(), 0u);
    // The file has the SDK's spelling, level_start, for the event added as EventType::LevelStart;
    // custom names go through unchanged.
    EXPECT_EQ(testsupport::EventNames(EventsFile()),
              (std::vector<std::string>{"ov_first_open", "level_start", "ov_engagement"}));

    // Once running, an event leaves in the call that adds it.
    a.AddEvent(EventType::LevelEnd, {Param("success", 1)});
    EXPECT_EQ(a.QueuedCount(), 0u);
    const auto lines = testsupport::JsonLines(EventsFile());
    // Three lines from the queue plus the one just added, so index 3 is the level end and index 0
    // is still the first event queued.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3]["event"], "level_end");
    EXPECT_EQ(lines[3]["parameters"]["success"], 1);
    EXPECT_EQ(lines[0]["parameters"]["install_time"], 42);
}

TEST_F(AnalyticsTest, AtQuitEventsWaitingOnTheCheckStillLeave) {
    // A run that quits within a few frames: the check has not reported yet, and the
    // queue would go with the process.
    Analytics a(nullptr);
    // The wrapper is passed without waiting for it, so Flush itself has to see the check through,
    // within the five seconds it is given.
    a.Start(std::make_shared<AppAnalyticsWrapper>(false, std::make_shared<LocalAnalyticsSdk>(Folder())), attribution);
    a.AddEvent("ov_first_open", {Param("install_time", int64_t{42})});
    a.AddEvent("ov_attribution");
    a.Flush(std::chrono::seconds(5));
    EXPECT_EQ(a.QueuedCount(), 0u);
    EXPECT_EQ(testsupport::EventNames(EventsFile()), (std::vector<std::string>{"ov_first_open", "ov_attribution"}));

    // Without sinks nothing can leave: the flush says which events stay behind, at once.
    Analytics b(nullptr);
    b.AddEvent("ov_engagement");
    b.AddEvent(EventType::LevelStart, {});
    engine::LogCapture log;
    b.Flush(std::chrono::seconds(5));
    EXPECT_EQ(b.QueuedCount(), 2u);
    // The warning uses the event's own Name(), LevelStart, and not the SDK's level_start.
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "2 events not sent at quit: ov_engagement, LevelStart"));
}

TEST_F(AnalyticsTest, NothingIsDeliveredWithoutTheAttributionWrapper) {
    Analytics a(nullptr);
    // With the check already done, the null attribution pointer is the one thing holding the event
    // back. It stays queued and is not dropped.
    a.Start(ReadyWrapper(), nullptr);
    a.AddEvent("ov_engagement");
    EXPECT_EQ(a.QueuedCount(), 1u);
    // A destroyed wrapper counts as absent too.
    Analytics b(nullptr);
    b.Start(ReadyWrapper(), attribution);
    // Start received a live pointer, so the loss must be noticed when the event is added. The
    // fixture's pointer is not cleared and must not be used after this.
    engine::GameObject::DestroyImmediate(attribution->gameObject());
    b.AddEvent("ov_engagement");
    EXPECT_EQ(b.QueuedCount(), 1u);
}

TEST_F(AnalyticsTest, ADummySdkHandsEventNamesToTheCpiKitAndDropsUserProperties) {
    // Set before the kit starts and kept in scope for the whole test.
    testsupport::ScopedEnv withoutSdk(CpiTestKit::WithoutAnalyticsSdkVariable, "1");
    CpiTestKit* kit = Create("Kit")->AddComponent<CpiTestKit>();
    kit->SetEventServer("http://127.0.0.1:9/send-event", "k");  // a closed port: the requests fail quietly
    kit->EnsureStarted();
    Analytics a(kit);
    a.SetUserProperty(UserProperty{{{"test_group_0", "x"}}});
    a.AddEvent("ov_engagement", {Param("total_play_time", 30.0)});
    a.AddEvent(EventType::LevelStart, {});
    // Taken after EnsureStarted, so requests made by the start itself do not count. The difference
    // of 2 is then one request for each event and none for the user property.
    const int before = kit->RequestsSent();
    // A dummy wrapper has no check to wait for, so the events can leave at the next TrySend.
    a.Start(std::make_shared<AppAnalyticsWrapper>(true), attribution);
    a.TrySend();
    EXPECT_EQ(a.QueuedCount(), 0u);
    EXPECT_EQ(kit->RequestsSent() - before, 2);
    EXPECT_FALSE(std::filesystem::exists(EventsFile()));
}

// Dropped, but not without a word: the first dropped event is named in one warning
// (they used to vanish silently), and the later ones add no more lines.
TEST_F(AnalyticsTest, WithNeitherSdkNorKitEventsAreDroppedAndThatIsSaidOnce) {
    Analytics a(nullptr);
    a.Start(std::make_shared<AppAnalyticsWrapper>(true), attribution);
    // Capturing begins after Start, so the single warning counted below comes from the three
    // AddEvent calls.
    engine::LogCapture log;
    a.AddEvent("ov_engagement");
    a.AddEvent(EventType::LevelStart, {});
    a.AddEvent("ov_level_fail");
    EXPECT_EQ(a.QueuedCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(EventsFile()));
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "is a dummy in this build"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "(the first: ov_engagement)"));
}

TEST_F(AnalyticsTest, TheUserPropertyGetsOneAttemptAndALaterOneIsNeverSent) {
    Analytics a(nullptr);
    // Set before there are sinks, which does not use up the attempt. The empty value is sent like
    // any other.
    a.SetUserProperty(UserProperty{{{"test_group_0", ""}, {"test_group_1", "InterstitialTiming_30"}}});
    a.Start(ReadyWrapper(), attribution);
    a.TrySend();
    a.SetUserProperty(UserProperty{{{"test_group_1", "InterstitialTiming_60"}}});
    a.TrySend();
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& j : testsupport::JsonLines(EventsFile()))
        if (j.contains("userProperty")) seen.emplace_back(j["userProperty"], j["value"]);
    // Comparing the whole list also shows that InterstitialTiming_60 was not written.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"test_group_0", ""},
                                                                     {"test_group_1", "InterstitialTiming_30"}}));
}

TEST_F(AnalyticsTest, RevenueAndPurchasesAlsoReachTheAttributionSdk) {
    Analytics a(nullptr);
    a.AddRevenueEvent("interstitial", 0.25, "LocalAds", "unit", "p");
    EXPECT_EQ(a.QueuedCount(), 1u);  // queued although the attribution wrapper is not set yet
    EXPECT_EQ(a.Queue().front().Name(), "ov_revenue");

    a.Start(ReadyWrapper(), attribution);
    engine::LogCapture log;
    a.AddRevenueEvent("banner", 0.5, "LocalAds", "unit", "p");
    a.AddPurchaseEvent(PurchasedItem{"gem_pack", 1.99, "USD", "t-1"});
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "PurchaseEvent: gem_pack 1.99 USD t-1"));
    const auto attributionLines = testsupport::JsonLines(Folder() / LocalAttributionSdk::FileName);
    // Two lines against three in the analytics file: the interstitial was added before Start and
    // reached only the analytics SDK, while the banner and the purchase reached both.
    ASSERT_EQ(attributionLines.size(), 2u);
    EXPECT_EQ(attributionLines[0]["kind"], "adRevenue");
    // AddRevenueEvent is given no currency, yet the attribution line carries USD.
    EXPECT_EQ(attributionLines[0]["fields"]["currency"], "USD");
    EXPECT_EQ(attributionLines[1]["kind"], "event");
    EXPECT_EQ(attributionLines[1]["fields"]["deduplicationId"], "t-1");
    const auto events = testsupport::JsonLines(EventsFile());
    ASSERT_EQ(events.size(), 3u);
    // The whole object is compared, so the network, the unit and the last argument must not appear
    // in the analytics event.
    EXPECT_EQ(events[0]["parameters"], nlohmann::json({{"placement", "interstitial"}, {"revenue", 0.25}}));
    EXPECT_EQ(events[2]["event"], "ov_purchase");
    EXPECT_EQ(events[2]["parameters"]["price"], 1.99);
}

TEST_F(AnalyticsTest, StringParametersAreCutTo99CharactersAndAbsentTextIsEmpty) {
    const struct {
        // The lengths sit on both sides of the limit: 150 is cut to 99, 99 is kept whole and 98 is
        // untouched.
        std::string text;
        size_t expectedChars;
    } cases[] = {{std::string(150, 'a'), 99}, {std::string(99, 'b'), 99}, {std::string(98, 'c'), 98}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(Param("arg", c.text).StringValue.size(), c.expectedChars);
    // The cast selects the pointer overload, which has to handle null itself, as a std::string
    // cannot be built from a null pointer.
    EXPECT_EQ(Param("arg", static_cast<const char*>(nullptr)).StringValue, "");
    // Whole characters: 150 Japanese characters keep 99 of them (3 bytes each).
    std::string jp;
    for (int i = 0; i < 150; ++i) jp += "あ";
    // 450 bytes become 297. A cut by bytes would leave 99 bytes, which is only 33 characters.
    EXPECT_EQ(Param(ParamType::LevelName, jp).StringValue.size(), 99u * 3u);
}

TEST_F(AnalyticsTest, EventNamesAndTextForms) {
    const Event custom("ov_level_fail", {Param("level_time", 1.5), Param("success", 1), Param(ParamType::LevelName, "L0")});
    EXPECT_EQ(custom.Name(), "ov_level_fail");
    // A space follows each parameter, the last one included, before the line break. A ParamType
    // prints as its enumerator name, LevelName.
    EXPECT_EQ(custom.ToString(), "Event: ov_level_fail Parameters: level_time=1.5 success=1 LevelName=L0 \n");
    EXPECT_EQ(Event(EventType::LevelStart, {}).Name(), "LevelStart");
    EXPECT_EQ(Event(EventType::AppOpen, {}).Name(), "AppOpen");
    EXPECT_EQ(Event(EventType::LevelEnd, {}).ToString(), "Event: LevelEnd Parameters: \n");
}
