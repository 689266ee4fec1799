// The ad service over the local ad network: start-up, load timers with their back-off,
// the rewarded ad holding the interstitial countdown, showing, clicks, revenue, the
// stuck-ad emergency button and the country rule.
#include "services/AdService.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"
#include "game/GameFlowWorld.h"
#include "services/Analytics.h"

using namespace Ovelto::HyperCasual;

namespace {

// A key set with every ad unit, or without the interstitial.
class TestKeys : public Ovelto::AdKeys {
public:
    // A missing unit is nullopt, which switches that format off; the rewarded and banner units
    // stay in place either way.
    explicit TestKeys(bool interstitial = true) : _interstitial(interstitial) {}
    std::optional<std::string> InterstitialAdUnitId() const override {
        return _interstitial ? std::optional<std::string>("0123456789abcdef") : std::nullopt;
    }
    std::optional<std::string> RewardedAdUnitId() const override { return "fedcba9876543210"; }
    std::optional<std::string> BannerAdUnitId() const override { return "00112233aabbccdd"; }

private:
    bool _interstitial;
};

// Drives a service that lives as a component in the test world. Time passes only when a test runs
// frames, and analytics without sinks keeps its events in the queue, where the tests read them
// back.
class AdServiceTest : public testsupport::GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        ads = Create("Ads")->AddComponent<AdService>();
        analytics = std::make_shared<Analytics>(nullptr);  // no sinks: events stay queued for reading
    }
    // Pumps frames until the start routine has finished. The limit of 60 frames turns a start that
    // hangs into a failure instead of an endless loop.
    void StartAds(std::shared_ptr<Ovelto::AdKeys> keys = std::make_shared<TestKeys>()) {
        ads->StartRoutine(ads->CoStart(nullptr, analytics, std::move(keys)));
        for (int i = 0; i < 60 && !ads->Ready(); ++i) Frame(FrameSeconds);
        ASSERT_TRUE(ads->Ready());
    }
    /// A frame as the hub runs it: the scene (the network ticks), then the service.
    void Frame(float seconds) {
        Frames(1, seconds);
        ads->ManualUpdate();
    }
    // Runs whole frames until their sum reaches the given time, so it can overshoot by part of a
    // frame: 1.0 s in frames of 0.4 s takes three frames, 1.2 s.
    void Run(float seconds, float frame = FrameSeconds) {
        for (float t = 0.0f; t < seconds; t += frame) Frame(frame);
    }
    std::vector<std::string> QueuedNames() const {
        std::vector<std::string> names;
        for (const Event& e : analytics->Queue()) names.push_back(e.Name());
        return names;
    }
    void RunUntilInterstitialReady() {
        for (int i = 0; i < 600 && !ads->InterstitialReady(); ++i) Frame(FrameSeconds);
        ASSERT_TRUE(ads->InterstitialReady());
    }

    AdService* ads = nullptr;
    std::shared_ptr<Analytics> analytics;
    // Captures from the construction of the fixture, before SetUp, so messages from the start-up
    // are included.
    engine::LogCapture log;
};

}  // namespace

TEST_F(AdServiceTest, StartWaitsForTheNetworkThenLoadsTheInterstitialAndShowsTheBanner) {
    // Set before the start so that initialising outlasts the first frame; the later run of 0.3 s
    // then carries it past 0.2 s.
    ads->Network().initializeSeconds = 0.2f;
    const engine::RoutineHandle start = ads->StartRoutine(ads->CoStart(nullptr, analytics, std::make_shared<TestKeys>()));
    Frame(FrameSeconds);
    EXPECT_FALSE(start.IsDone());
    EXPECT_FALSE(ads->Ready());
    ads->ManualUpdate();  // nothing happens before ready
    EXPECT_EQ(ads->InterstitialLoadTimer(), AdService::IdleTimer);
    Run(0.3f);
    EXPECT_TRUE(start.IsDone());
    EXPECT_TRUE(ads->Ready());
    EXPECT_EQ(ads->RewardedLoadTimer(), AdService::IdleTimer);  // rewarded waits for LoadRewarded
    RunUntilInterstitialReady();
    EXPECT_TRUE(ads->Network().BannerShowing());
    ads->HideBanner();
    Frame(FrameSeconds);
    EXPECT_FALSE(ads->Network().BannerShowing());
}

TEST_F(AdServiceTest, LoadFailuresBackOffExponentiallyUpTo64Seconds) {
    // More failures than the eight the loop waits for, so no load succeeds in between and resets
    // the count.
    ads->Network().failNextLoads = 100;
    ads->Network().loadSeconds = 0.05f;
    StartAds();
    // The eighth failure comes after waits of 2+4+8+16+32+64+64 = 190 s, about 760 frames of 0.25
    // s, well inside the limit of 2000.
    for (int i = 0; i < 2000 && ads->InterstitialLoadFailCount() < 8; ++i) Frame(0.25f);
    // The wait set at each failure, as logged then.
    std::vector<std::string> waits;
    // The text behind " t=" is the wait: "Interstitial Load Failed: 4 t=16" gives "16".
    for (const auto& e : log.Entries())
        if (e.message.rfind("Interstitial Load Failed: ", 0) == 0) waits.push_back(e.message.substr(e.message.find(" t=") + 3));
    // The wait is two to the power of the failure count, held at 64: the fourth failure waits 16
    // s, and the seventh 64 s instead of 128 s.
    EXPECT_EQ(waits, (std::vector<std::string>{"2", "4", "8", "16", "32", "64", "64", "64"}));
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "Interstitial Load Failed: 4 t=16"));
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "Interstitial Load Failed: 7 t=64"));
}

TEST_F(AdServiceTest, WithoutNetworkEveryLoadFailsAtOnceAndRetriesEveryTwoSeconds) {
    // Reachability is static state outside the service, so it is set before the start and put back
    // further down, which also lets the next retry succeed.
    engine::DeviceInfo::SetInternetReachability(engine::NetworkReachability::NotReachable);
    StartAds();
    Run(7.0f, 0.1f);
    EXPECT_EQ(ads->InterstitialLoadFailCount(), 1);  // the count restarts with every try
    EXPECT_LE(ads->InterstitialLoadTimer(), 2.0f);
    // Since the count restarts, the back-off stays at 2 s and the same message repeats; seven
    // seconds leave room for at least three tries.
    EXPECT_GE(std::count_if(log.Entries().begin(), log.Entries().end(),
                            [](const engine::LogEntry& e) { return e.message == "Interstitial Load Failed: 1 t=2"; }),
              3);
    engine::DeviceInfo::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    RunUntilInterstitialReady();
    EXPECT_EQ(ads->InterstitialLoadFailCount(), 0);
}

TEST_F(AdServiceTest, AQueuedRewardedAdHoldsTheInterstitialCountdown) {
    ads->StartRoutine(ads->CoStart(nullptr, analytics, std::make_shared<TestKeys>()));
    // Frames is used instead of Frame because Frame also calls ManualUpdate, which would let the
    // interstitial's countdown run before the rewarded ad is queued.
    for (int i = 0; i < 60 && !ads->Ready(); ++i) Frames(1, FrameSeconds);  // no service update yet
    ASSERT_TRUE(ads->Ready());
    ads->LoadRewarded();  // before the interstitial's first request goes out
    // LoadRewarded only arms the timer. The request goes out in a later ManualUpdate, after which
    // the timer stands at 0 while the ad loads.
    EXPECT_FLOAT_EQ(ads->RewardedLoadTimer(), AdService::RequestSoon);
    Frame(FrameSeconds);
    EXPECT_EQ(ads->RewardedLoadTimer(), 0.0f);  // loading
    for (int i = 0; i < 20; ++i) {
        Frame(FrameSeconds);
        // The hold lasts only until the rewarded ad is ready. After that the interstitial's timer
        // may move again, so it is no longer compared.
        if (!ads->RewardedReady()) {
            EXPECT_FLOAT_EQ(ads->InterstitialLoadTimer(), AdService::RequestSoon);
        }
    }
    for (int i = 0; i < 120 && !ads->RewardedReady(); ++i) Frame(FrameSeconds);
    ASSERT_TRUE(ads->RewardedReady());
    ads->LoadRewarded();  // already ready: nothing changes
    EXPECT_TRUE(ads->RewardedReady());
    RunUntilInterstitialReady();
}

TEST_F(AdServiceTest, AnInterstitialThatIsNotReadySendsAnEventAndShowsNothing) {
    ads->Network().failNextLoads = 100;
    StartAds();
    const engine::RoutineHandle show = ads->StartRoutine(ads->CoShowInterstitial({}));
    // No frame has run since the routine was started: with no ad ready it ends within StartRoutine
    // itself.
    EXPECT_TRUE(show.IsDone());
    EXPECT_FALSE(ads->Playing());
    EXPECT_FALSE(ads->LastAdShown());
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"ov_interstitial_not_ready"}));

    // Without an interstitial unit the format is off: no event either.
    AdService* other = Create("Other")->AddComponent<AdService>();
    // The second service shares the analytics object, so a count still at 1 afterwards shows that
    // its show added no event.
    other->StartRoutine(other->CoStart(nullptr, analytics, std::make_shared<TestKeys>(false)));
    Run(0.5f);
    other->StartRoutine(other->CoShowInterstitial({}));
    EXPECT_EQ(analytics->QueuedCount(), 1u);
}

TEST_F(AdServiceTest, AShownInterstitialPlaysForItsLengthCountsOneClickAndReloads) {
    StartAds();
    RunUntilInterstitialReady();
    // The routine runs up to the showing of the ad before StartRoutine returns, so the ad counts
    // as playing without a frame in between.
    const engine::RoutineHandle show = ads->StartRoutine(ads->CoShowInterstitial("level_end"));
    EXPECT_TRUE(ads->Playing());
    EXPECT_TRUE(ads->Network().FullScreenAdShowing());
    // A second show while one plays is ignored.
    EXPECT_TRUE(ads->StartRoutine(ads->CoShowInterstitial({})).IsDone());
    ads->Network().Click();
    ads->Network().Click();
    Run(1.0f);
    EXPECT_FALSE(show.IsDone());
    // Together with the second before, 2.5 s have passed, which is enough for the ad to close by
    // itself.
    Run(1.5f);
    EXPECT_TRUE(show.IsDone());
    EXPECT_FALSE(ads->Playing());
    EXPECT_TRUE(ads->LastAdShown());
    EXPECT_FALSE(ads->AnyVisible());
    EXPECT_FALSE(ads->InterstitialReady());  // reloading
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"ov_ad_click"}));
    // The first parameter of the click names the ad format, not the "level_end" handed to the
    // show.
    EXPECT_EQ(analytics->Queue().front().Parameters.front().StringValue, "interstitial");
}

TEST_F(AdServiceTest, RevenueIsReportedOnlyWhenAboveZero) {
    const struct {
        double revenue;
        size_t events;
    } cases[] = {{0.0, 0}, {0.015, 1}};
    for (const auto& c : cases) {
        // Each case has its own service and analytics, so events of one case cannot be counted in
        // the next.
        AdService* a = Create("Ads")->AddComponent<AdService>();
        auto an = std::make_shared<Analytics>(nullptr);
        a->Network().revenuePerAd = c.revenue;
        a->StartRoutine(a->CoStart(nullptr, an, std::make_shared<TestKeys>()));
        // Frame would update the fixture's service, so the frames are run by hand and this case's
        // service is updated after each.
        for (int i = 0; i < 600 && !a->InterstitialReady(); ++i) {
            Frames(1, FrameSeconds);
            a->ManualUpdate();
        }
        ASSERT_TRUE(a->InterstitialReady());
        size_t revenueEvents = 0;
        a->StartRoutine(a->CoShowInterstitial({}));
        // The revenue is queued as soon as the ad shows, so no frame is needed before counting:
        // 0.015 gives one event for the interstitial and one for the banner.
        for (const Event& e : an->Queue())
            if (e.Name() == "ov_revenue") ++revenueEvents;
        // The banner's impression reports revenue as well (when there is any).
        EXPECT_EQ(revenueEvents, c.events * 2) << c.revenue;
    }
}

TEST_F(AdServiceTest, AStuckAdGetsTheEmergencyButtonAfterItsWaitAndCountsAsShown) {
    // The network leaves the ad open, so the show routine can end only by way of the emergency
    // button.
    ads->Network().closeByItself = false;
    StartAds();
    RunUntilInterstitialReady();
    const engine::RoutineHandle show = ads->StartRoutine(ads->CoShowInterstitial({}));
    Run(4.5f);
    EXPECT_FALSE(ads->AnyVisible());
    // The button is still hidden after 4.5 s and visible after 5.5 s, so its wait ends between the
    // two. The ad keeps playing until the button is clicked.
    Run(1.0f);
    EXPECT_TRUE(ads->AnyVisible());
    EXPECT_TRUE(ads->Playing());
    ads->OnClickEmergencyNextButton();
    // The waiting routine picks up the click in the next frame and then closes the ad.
    Frame(FrameSeconds);
    EXPECT_TRUE(show.IsDone());
    EXPECT_FALSE(ads->Playing());
    EXPECT_TRUE(ads->LastAdShown());
    EXPECT_FALSE(ads->AnyVisible());
    EXPECT_FALSE(ads->Network().FullScreenAdShowing());
}

TEST_F(AdServiceTest, ARewardedAdGrantsItsRewardAndIsNotReloadedAfterIt) {
    StartAds();
    // A rewarded ad is not loaded by the start, so it has to be asked for before the wait.
    ads->LoadRewarded();
    for (int i = 0; i < 600 && !ads->RewardedReady(); ++i) Frame(FrameSeconds);
    ASSERT_TRUE(ads->RewardedReady());
    const engine::RoutineHandle show = ads->StartRoutine(ads->CoShowRewarded());
    Run(2.5f);
    EXPECT_TRUE(show.IsDone());
    EXPECT_TRUE(ads->LastRewardedReceived());
    // An idle timer means that no load is pending: unlike the interstitial, the next rewarded ad
    // needs another LoadRewarded.
    EXPECT_EQ(ads->RewardedLoadTimer(), AdService::IdleTimer);
}

TEST_F(AdServiceTest, ChinaIsTakenFromTheCountryCodeInAnyCase) {
    const struct {
        const char* code;
        bool china;
    } cases[] = {{"CN", true}, {"cn", true}, {"chn", true}, {"China", true}, {"JP", false}, {"", false}, {"US", false}};
    for (const auto& c : cases) EXPECT_EQ(AdService::CountryIsChina(c.code), c.china) << c.code;
    ads->Network().countryCode = "cn";
    StartAds();
    EXPECT_TRUE(ads->IsInChina());
}
