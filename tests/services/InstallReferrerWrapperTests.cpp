// The install-referrer wrapper over the desktop client: pending, answered on another
// thread, the error answers, and the result's JSON form.
#include "services/InstallReferrerWrapper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Log.h"

using namespace Ovelto::HyperCasual;

namespace {

// Polls about once a millisecond and gives up after 2000 tries, so an empty result means a
// timeout. It also uses up the answer: a later TryGetResult on the same wrapper finds nothing.
std::optional<InstallReferrerWrapper::Result> Wait(InstallReferrerWrapper& w) {
    for (int i = 0; i < 2000; ++i) {
        if (auto r = w.TryGetResult()) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

// A client whose connection cannot start.
class BrokenClient : public InstallReferrerClient {
public:
    // Throws before the listener is ever told anything. The other two overrides only complete the
    // interface.
    void startConnection(InstallReferrerStateListener*) override { throw std::runtime_error("no store"); }
    std::optional<ReferrerDetails> getInstallReferrer() override { return std::nullopt; }
    void endConnection() override {}
};

}  // namespace

TEST(InstallReferrerWrapperTest, AnswersComeOnceAndNameTheirError) {
    // A nonzero code decides the error even when details are available. Missing details matter
    // only with code 0, which gives the last row its own text.
    const struct {
        int code;
        bool details;
        const char* error;
    } cases[] = {{0, true, ""}, {2, true, "ResponseCode: 2"}, {1, true, "ResponseCode: 1"}, {0, false, "ReferrerDetails null"}};
    for (const auto& c : cases) {
        engine::LogCapture log;
        InstallReferrerWrapper w(std::make_unique<LocalInstallReferrerClient>(c.code, c.details));
        // Checked before waiting, since the constructor itself starts the connection.
        EXPECT_TRUE(log.Contains(engine::LogType::Info, "InstallReferrerWrapper: startConnection called"));
        const auto r = Wait(w);
        ASSERT_TRUE(r) << c.code;
        EXPECT_EQ(r->Error, c.error);
        EXPECT_FALSE(w.TryGetResult());  // once
        // The logged text follows the outcome: the error text for a failed answer, the JSON for a
        // good one.
        EXPECT_TRUE(log.Contains(engine::LogType::Info, "InstallReferrerWrapper done : " + r->ToString()));
    }
}

TEST(InstallReferrerWrapperTest, TheResultCarriesTheReferrerAndTheDeviceFactsInOrder) {
    InstallReferrerWrapper w;
    const auto r = Wait(w);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Error.empty());
    EXPECT_EQ(r->installReferrer, LocalInstallReferrerClient::NotSetReferrer);
    EXPECT_EQ(r->gaid, "");
    EXPECT_GT(r->cpuCores, 0);
    // Plain nlohmann::json sorts its keys by name, so only the ordered form can show the order in
    // which ToJson wrote them.
    const auto j = nlohmann::ordered_json::parse(r->ToJson());
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"installReferrer", "referrerClickTimestampSeconds",
                                              "installBeginTimestampSeconds", "gaid", "packageName", "appVersion",
                                              "osVersion", "deviceModel", "locale", "carrier", "screenWidth",
                                              "screenHeight", "screenDensity", "cpuCores", "externalStorageTotalGb",
                                              "externalStorageFreeGb", "timezone"}));
    EXPECT_EQ(r->ToString(), r->ToJson());
}

TEST(InstallReferrerWrapperTest, AConnectionThatCannotStartNeverAnswers) {
    engine::LogCapture log;
    // The exception must not leave the constructor. The wrapper stays usable and reports no
    // result, which to its caller looks the same as an answer that is still pending, so only the
    // log tells them apart.
    InstallReferrerWrapper w(std::make_unique<BrokenClient>());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "InstallReferrerWrapper init exception: no store"));
    EXPECT_FALSE(w.TryGetResult());
}
