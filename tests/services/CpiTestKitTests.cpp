// The cost-per-install reporter against a loopback event gateway: the user record,
// the request body and headers, failures (logged, not retried), the silent mode with
// the analytics SDK in the build, engagement pacing and the install referrer.
#include "services/CpiTestKit.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/ScopedEnv.h"
#include "engine/core/Log.h"
#include "engine/platform/HttpClient.h"
#include "game/GameFlowWorld.h"

using namespace Ovelto::HyperCasual;
using namespace std::chrono_literals;

namespace {

constexpr const char* kKey = "k3y-0123456789-0123456789-0123456789-ab";  // 39 characters

// The gateway: records every request on its own thread; /fail answers 500.
class Gateway {
public:
    // The port is bound before the thread starts, so Url() is valid as soon as the constructor
    // returns. Waiting for is_running keeps the first request from arriving too early, and gives
    // the destructor a running server to stop.
    Gateway() {
        server.Post("/send-event", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads while the test thread reads the list, so both
            // sides take this mutex.
            std::lock_guard lock(mutex);
            requests.push_back({req.get_header_value("x-api-key"), req.get_header_value("Content-Type"), req.body});
            res.status = 200;
            res.set_content("{}", "application/json");
        });
        server.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("down", "text/plain");
        });
        // The system picks a free port, so test runs side by side do not collide.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~Gateway() {
        // listen_after_bind returns only once the server is stopped, so stop must come before
        // join. Leaving out the join would end the process, since destroying a joinable
        // std::thread calls std::terminate.
        server.stop();
        thread.join();
    }
    std::string Url(const char* path = "/send-event") const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    struct Request {
        std::string key, contentType, body;
    };
    // Returns a copy made under the lock, so callers can walk it while further requests arrive.
    std::vector<Request> Requests() {
        std::lock_guard lock(mutex);
        return requests;
    }
    /// The event names received, sorted (concurrent requests may arrive in any order).
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const auto& r : Requests()) names.push_back(nlohmann::json::parse(r.body)["eventName"]);
        std::sort(names.begin(), names.end());
        return names;
    }
    /// The received request of that event name (the first one).
    nlohmann::ordered_json Body(const std::string& eventName) {
        for (const auto& r : Requests()) {
            // The ordered form keeps the keys as they were sent, which the key order test relies
            // on. If no request matches, the result is a null value, for which empty() is true.
            auto j = nlohmann::ordered_json::parse(r.body);
            if (j["eventName"] == eventName) return j;
        }
        return {};
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::vector<Request> requests;
};

// Kits send through the default HTTP client, which this fixture replaces with its own so that it
// can wait for the transfers. A kit's SentEventNames and RequestsSent tell what it tried to send,
// while the gateway tells what arrived. Transfers run in the background, so a test calls Settle
// before it looks at the gateway or at logged failures.
class CpiTestKitTest : public testsupport::GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        http = std::make_shared<engine::HttpClient>();
        // SetDefault hands back the client it replaces, which TearDown needs to restore.
        previousHttp = engine::HttpClient::SetDefault(http);
    }
    void TearDown() override {
        engine::HttpClient::SetDefault(previousHttp);
        http.reset();  // closes its kept-alive connections before the gateway stops
        GameFlowWorld::TearDown();
    }
    /// A kit pointed at the gateway, as a build without the analytics SDK.
    CpiTestKit* Kit(const std::string& url, int referrerCode = 0) {
        CpiTestKit* kit = Create("Kit")->AddComponent<CpiTestKit>();
        kit->SetEventServer(url, kKey);
        // The referrer client is in place before a test starts the kit. Code 0 is a good answer;
        // the referrer test passes 2 to get a failed one.
        kit->SetNextReferrerClient(std::make_unique<LocalInstallReferrerClient>(referrerCode));
        return kit;
    }
    /// Waits for every request and runs the completions.
    void Settle() {
        // A fatal assertion leaves only this helper, not the test that called it. Waiting finishes
        // the transfers, but their results reach the kit only in Poll, on this thread.
        ASSERT_TRUE(http->WaitUntilFinished(5s));
        http->Poll();
    }
    /// Steps frames until the referrer answer has been picked up.
    void UntilReferrerDone(CpiTestKit* kit) {
        // The answer comes from another thread and is noticed only when a frame runs, so each
        // round steps and then sleeps. The limit of 500 rounds turns a lost answer into a failure
        // instead of a hang.
        for (int i = 0; i < 500 && kit->ReferrerPending(); ++i) {
            Step();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_FALSE(kit->ReferrerPending());
    }

    testsupport::ScopedEnv withoutSdk{CpiTestKit::WithoutAnalyticsSdkVariable, "1"};
    std::shared_ptr<engine::HttpClient> http, previousHttp;
    Gateway gateway;
    engine::LogCapture log;
};

}  // namespace

TEST_F(CpiTestKitTest, AFirstRunSendsFirstOpenThenSessionStartAndALaterRunOnlySessionStart) {
    CpiTestKit* kit = Kit(gateway.Url());
    kit->EnsureStarted();
    kit->EnsureStarted();  // once per run
    Settle();
    EXPECT_EQ(kit->SentEventNames(), (std::deque<std::string>{"first_open", "session_start"}));
    EXPECT_EQ(gateway.EventNames(), (std::vector<std::string>{"first_open", "session_start"}));
    const std::string userId = kit->Data().userId;
    ASSERT_EQ(userId.size(), 36u);
    const auto stored = nlohmann::ordered_json::parse(Store().GetString(CpiTestKit::saveDataKey));
    // Comparing the dumped text fixes the key order and rules out extra fields. The referrer is
    // still unsent because this test has stepped no frames.
    EXPECT_EQ(stored.dump(), nlohmann::ordered_json({{"appNamePostfix", ""}, {"userId", userId}, {"sentInstallReferrer", false}}).dump());

    OpenStore();  // a restarted app
    CpiTestKit* again = Kit(gateway.Url());
    again->EnsureStarted();
    Settle();
    EXPECT_EQ(again->SentEventNames(), (std::deque<std::string>{"session_start"}));
    // The gateway outlives the restart, so its list covers both runs: two events from the first
    // and one from the second.
    EXPECT_EQ(gateway.EventNames(), (std::vector<std::string>{"first_open", "session_start", "session_start"}));
    EXPECT_EQ(again->Data().userId, userId);
}

TEST_F(CpiTestKitTest, TheRequestIsAJsonPostWithTheKeyHeader) {
    CpiTestKit* kit = Kit(gateway.Url());
    kit->appNamePostfix = "cpi2";
    kit->EnsureStarted();
    // A level end makes two events, level_end and level_loop. With first_open and session_start
    // that gives the four requests expected below.
    kit->OnLevelEnd(true);
    Settle();
    const auto requests = gateway.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // Requests may arrive in any order, but they share the same headers, so it does not matter
    // which event is first here.
    EXPECT_EQ(requests[0].key, kKey);
    EXPECT_EQ(requests[0].contentType, "application/json");
    EXPECT_EQ(kit->SentEventNames(), (std::deque<std::string>{"first_open", "session_start", "level_end", "level_loop"}));
    const auto body = gateway.Body("level_end");
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"userId", "applicationName", "eventName", "parameters"}));
    EXPECT_EQ(body["applicationName"], "Wobble_cpi2");
    EXPECT_EQ(body["eventName"], "level_end");
    // The parameters field is a string that holds JSON text, so an event without parameters
    // carries an empty string rather than an empty object.
    EXPECT_EQ(body["parameters"], "");
    EXPECT_FALSE(gateway.Body("level_loop").empty());
    // An empty postfix gives the plain product name.
    EXPECT_EQ(nlohmann::json::parse(Kit(gateway.Url())->BuildEventBody("u", "e", "{}"))["applicationName"], "Wobble");
}

TEST_F(CpiTestKitTest, OutsideTextIsEncodedAsJsonAndNeverBreaksTheBody) {
    CpiTestKit* kit = Kit(gateway.Url());
    // The third argument is already JSON text and is encoded once more as a string value. Reading
    // the referrer back therefore takes two parses, one for the body and one for its parameters
    // field.
    const std::string body = kit->BuildEventBody("u\"1", "name\n\"x\"", "{\"installReferrer\":\"a&b=\\\"c\\\"\"}");
    const auto j = nlohmann::json::parse(body);
    EXPECT_EQ(j["userId"], "u\"1");
    EXPECT_EQ(j["eventName"], "name\n\"x\"");
    EXPECT_EQ(nlohmann::json::parse(j["parameters"].get<std::string>())["installReferrer"], "a&b=\"c\"");
    // Invalid UTF-8 from outside is replaced rather than failing the request.
    EXPECT_NO_THROW(nlohmann::json::parse(kit->BuildEventBody("u", "bad\xff", "")));
}

TEST_F(CpiTestKitTest, FailedRequestsAreLoggedAndNotRetried) {
    const struct {
        std::string url;
        const char* error;
    } cases[] = {
        {gateway.Url("/fail"), "Error: HTTP/1.1 500"},
        {"http://127.0.0.1:1/send-event", "Error: "},  // nothing listens there
    };
    for (const auto& c : cases) {
        log.Clear();
        // Without the saved user each case is a first run, so exactly two requests go out,
        // first_open and session_start, and each logs one error.
        Store().DeleteKey(CpiTestKit::saveDataKey);
        CpiTestKit* kit = Kit(c.url);
        kit->EnsureStarted();
        Settle();
        EXPECT_EQ(kit->RequestsSent(), 2);
        EXPECT_EQ(log.Count(engine::LogType::Error), 2) << c.url;
        EXPECT_TRUE(log.Contains(engine::LogType::Error, c.error)) << c.url;
        // The first Settle has delivered the failures. If a failure led to another send, the Poll
        // in this second round would leave a new request pending.
        Settle();
        EXPECT_EQ(http->PendingCount(), 0u);  // nothing was sent again
    }
    EXPECT_TRUE(gateway.Requests().empty());
}

TEST_F(CpiTestKitTest, TheKeyNeverTravelsInTheClearOrWithoutAGateway) {
    // Each row takes away one condition for sending: encryption to a host outside this machine,
    // the key, or the address. The second row uses plain http too, yet is stopped only for its
    // missing key, because loopback is allowed.
    const struct {
        std::string url, key;
        const char* warning;
    } cases[] = {
        {"http://example.com/send-event", kKey, "not https"},
        {gateway.Url(), "", "no API key"},
        {"", kKey, "no event gateway"},
    };
    for (const auto& c : cases) {
        log.Clear();
        // Built by hand because Kit() would set the fixture's key, and these rows need their own.
        CpiTestKit* kit = Create("Kit")->AddComponent<CpiTestKit>();
        kit->SetEventServer(c.url, c.key);
        kit->SendEventToServer("u", "engagement", "");
        kit->SendEventToServer("u", "engagement", "");
        EXPECT_EQ(kit->RequestsSent(), 0);
        EXPECT_EQ(log.Count(engine::LogType::Warning), 1) << c.url;  // warned once
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, c.warning)) << c.url;
        // Every captured entry is searched, so the warning itself may not quote the key either.
        for (const auto& e : log.Entries()) EXPECT_EQ(e.message.find(kKey), std::string::npos);
    }
}

TEST_F(CpiTestKitTest, WithTheAnalyticsSdkInTheBuildNothingIsSentYetTheUserIsKept) {
    // Overrides the fixture's setting for this test only, and does so before the kit is made.
    testsupport::ScopedEnv withSdk(CpiTestKit::WithoutAnalyticsSdkVariable, nullptr);
    CpiTestKit* kit = Kit(gateway.Url());
    kit->EnsureStarted();
    EXPECT_TRUE(kit->MustUseAnalyticsSdk());
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "mustUseAnalyticsSdk=True"));
    // The referrer is read over several frames even in silent mode, and the sentInstallReferrer
    // check below needs that finished.
    UntilReferrerDone(kit);
    kit->SendEvent("ov_engagement");
    Settle();
    EXPECT_EQ(kit->RequestsSent(), 0);
    EXPECT_TRUE(gateway.Requests().empty());
    EXPECT_FALSE(kit->Data().userId.empty());
    EXPECT_TRUE(kit->Data().sentInstallReferrer);  // read, and marked, though not sent
    EXPECT_NE(Store().GetString(CpiTestKit::saveDataKey).find(kit->Data().userId), std::string::npos);
}

TEST_F(CpiTestKitTest, EngagementCountsFramesOfAtMostTwentiethOfASecond) {
    // A frame adds at most 0.05 s to the engagement clock. At 60 fps a frame lasts about 0.017 s
    // and counts in full, so 61 s passes the 30 s interval twice. At 10 fps each 0.1 s frame
    // counts as half: 610 frames give 30.5 s and one event, 1210 frames give 60.5 s and two.
    const struct {
        float fps;
        float seconds;
        int expected;
    } cases[] = {{60.0f, 61.0f, 2}, {10.0f, 61.0f, 1}, {10.0f, 121.0f, 2}};
    for (const auto& c : cases) {
        Store().DeleteKey(CpiTestKit::saveDataKey);
        CpiTestKit* kit = Kit(gateway.Url());
        kit->EnsureStarted();
        kit->engagementEventInterval = 30.0f;
        // Taken after the start, so first_open and session_start are not counted as engagement.
        const int before = kit->RequestsSent();
        const int frames = static_cast<int>(c.seconds * c.fps);
        for (int i = 0; i < frames; ++i) Frames(1, 1.0f / c.fps);
        // The referrer request may go out during these frames and also raises RequestsSent, so it
        // is taken off when it has been marked as sent.
        int engagement = kit->RequestsSent() - before - (kit->Data().sentInstallReferrer ? 1 : 0);
        EXPECT_EQ(engagement, c.expected) << c.fps << " fps for " << c.seconds << " s";
        // A kit left in the scene would go on running through the next case's frames.
        engine::GameObject::DestroyImmediate(kit->gameObject());
    }
    Settle();
}

TEST_F(CpiTestKitTest, TheReferrerIsSentOnceAndAFailedAnswerIsAskedForAgainNextRun) {
    CpiTestKit* failing = Kit(gateway.Url(), 2);
    failing->EnsureStarted();
    UntilReferrerDone(failing);
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "InstallReferrerWrapper done : ResponseCode: 2"));
    // The mark stays false after a failed answer, and that is what makes the next run ask again.
    EXPECT_FALSE(failing->Data().sentInstallReferrer);

    OpenStore();
    // Set before the next kit and its client are made, and left in place until the test ends.
    testsupport::ScopedEnv referrer("WOBBLE_INSTALL_REFERRER", "utm_source=test&utm_medium=\"cpc\"");
    CpiTestKit* kit = Kit(gateway.Url());
    kit->EnsureStarted();
    UntilReferrerDone(kit);
    EXPECT_TRUE(kit->Data().sentInstallReferrer);
    // A referrer that is marked may still be on its way, so the gateway is read only after this.
    Settle();
    EXPECT_EQ(kit->SentEventNames().back(), "install_referrer");
    // Body returns the first match, which is this kit's request, since the failing kit never sent
    // a referrer.
    const auto body = gateway.Body("install_referrer");
    ASSERT_FALSE(body.empty());
    const auto params = nlohmann::json::parse(body["parameters"].get<std::string>());
    EXPECT_EQ(params["installReferrer"], "utm_source=test&utm_medium=\"cpc\"");
    EXPECT_EQ(params["packageName"], "com.wobble.game");
    EXPECT_TRUE(params.contains("timezone"));

    OpenStore();
    CpiTestKit* third = Kit(gateway.Url());
    third->EnsureStarted();
    // Checked before any frame runs, so false means that no question was asked, not that it was
    // answered quickly.
    EXPECT_FALSE(third->ReferrerPending());  // delivered once per installation
}

TEST_F(CpiTestKitTest, UserIdsAreRandomGuids) {
    const std::string a = CpiTestKit::NewGuidText(), b = CpiTestKit::NewGuidText();
    EXPECT_NE(a, b);
    ASSERT_EQ(a.size(), 36u);
    // The 36 characters are 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12, which puts the
    // hyphens at 8, 13, 18 and 23.
    for (size_t i = 0; i < a.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) EXPECT_EQ(a[i], '-');
        else EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(a[i]))) << a;
    }
}
