// The store review request over the desktop review service: both steps logged in order,
// the notice shown and closed, and a request without network ending at its error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SceneFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/InAppReview.h"
#include "engine/ui/ReviewNotice.h"
#include "engine/ui/Image.h"
#include "ui/StoreReview.h"

using Ovelto::StoreReview;

namespace {

// Runs review requests against device settings and a launch counter that are static and outlive a
// single test. The settings are therefore reset on both sides of each test, and log lines are
// captured so that the order of the steps can be compared.
class StoreReviewTest : public SceneFixture {
protected:
    void SetUp() override {
        engine::DeviceInfo::ResetToDefaults();
        owner = scene.CreateGameObject("Owner")->AddComponent<engine::Image>();
    }
    // Without this, the unreachable network set by one test would carry over into whatever runs
    // next.
    void TearDown() override { engine::DeviceInfo::ResetToDefaults(); }
    // Keeps, in logged order, the messages that start with "CoAndroidReview" or contain "Error:",
    // so unrelated log lines cannot upset the exact list comparisons.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& e : logs.Entries())
            if (e.message.rfind("CoAndroidReview", 0) == 0 || e.message.find("Error:") != std::string::npos)
                out.push_back(e.message);
        return out;
    }
    engine::Image* owner = nullptr;
    engine::LogCapture logs;
};

}  // namespace

TEST_F(StoreReviewTest, RequestsThenLaunchesAndEndsWhenTheNoticeCloses) {
    // The count is static and may already include launches from earlier tests, so only the
    // difference is checked.
    const int launchesBefore = engine::InAppReview::LaunchCount();
    bool completed = false;
    StoreReview::RequestReview(owner, [&completed] { completed = true; });
    Frames(2);
    EXPECT_EQ(engine::InAppReview::LaunchCount(), launchesBefore + 1);
    engine::ReviewNotice* notice = scene.FindObjectOfType<engine::ReviewNotice>();
    ASSERT_NE(notice, nullptr) << "the desktop stand-in shows its notice";
    EXPECT_FALSE(completed);
    notice->Close();
    Frames(2);
    EXPECT_TRUE(completed);
    EXPECT_EQ(scene.FindObjectOfType<engine::ReviewNotice>(), nullptr);
    // Comparing the whole list checks the order and also that no further step or error was logged.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"CoAndroidReview: RequestReviewFlow()",
                                                    "CoAndroidReview: LauncheReviewFlow()",
                                                    "CoAndroidReview end : NoError"}));
}

TEST_F(StoreReviewTest, TheNoticeClosesByItselfAfterItsTime) {
    bool completed = false;
    StoreReview::RequestReview(owner, [&completed] { completed = true; });
    // Turns the notice's time into frames of 0.02 s; for example, 2 s would give 100 + 5 = 105
    // frames. The extra five cover the frames spent on requesting and launching before the notice
    // opens.
    Frames(static_cast<int>(engine::InAppReview::NoticeSeconds / 0.02f) + 5);
    EXPECT_TRUE(completed);
}

TEST_F(StoreReviewTest, WithoutNetworkTheRequestErrorIsLoggedAndTheRoutineEnds) {
    // Must come before the request, which then fails in its first step and never reaches the
    // launch.
    engine::DeviceInfo::SetInternetReachability(engine::NetworkReachability::NotReachable);
    bool completed = false;
    StoreReview::RequestReview(owner, [&completed] { completed = true; });
    Frames(2);
    // The callback runs on failure too, so a caller waiting for it is not left hanging.
    EXPECT_TRUE(completed);
    EXPECT_EQ(scene.FindObjectOfType<engine::ReviewNotice>(), nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"CoAndroidReview: RequestReviewFlow()",
                                                    "RequestReviewFlow Error: NoActiveNetwork"}));
    // Messages() drops the log type, so the severity needs its own check.
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "RequestReviewFlow Error: NoActiveNetwork"));
}

TEST_F(StoreReviewTest, ALaunchWithoutARequestedFlowIsRefused) {
    // A default ReviewInfo comes from no request. The refusal arrives through the operation's
    // error one frame later, not from the call itself.
    const engine::ReviewOperation launch = engine::InAppReview::LaunchReviewFlow(engine::ReviewInfo{});
    EXPECT_FALSE(launch.IsDone()) << "never done in the frame that started it";
    Frames(1);
    EXPECT_TRUE(launch.IsDone());
    EXPECT_EQ(launch.Error(), engine::ReviewErrorCode::ErrorOperationNotAllowed);
}
