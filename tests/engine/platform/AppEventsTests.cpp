/*
 * Checks how application events reach their listeners: which raises are passed on, what happens
 * when the list changes or a listener throws during a raise, and how ids behave. The event state
 * is static and shared by all tests, so each one starts and ends with a reset. Listeners append
 * words to one list, and comparing it with the expected sequence checks both the calls and their
 * order.
 */
#include "engine/platform/AppEvents.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"

using engine::AppEvents;

namespace {

class AppEventsTest : public ::testing::Test {
protected:
    void SetUp() override { AppEvents::Reset(); }
    // Listeners capture the fixture and test locals by reference, so they must be gone before
    // those are destroyed.
    void TearDown() override { AppEvents::Reset(); }
    std::vector<std::string> heard;
};

}  // namespace

// Six raises give four entries: resuming while running and the second pause change nothing, so
// they stay silent.
TEST_F(AppEventsTest, PauseAndFocusListenersHearChangesOnly) {
    AppEvents::SubscribePause([&](bool p) { heard.push_back(p ? "pause" : "resume"); });
    AppEvents::SubscribeFocus([&](bool f) { heard.push_back(f ? "focus" : "blur"); });
    EXPECT_FALSE(AppEvents::IsPaused());
    EXPECT_TRUE(AppEvents::HasFocus());
    AppEvents::RaisePause(false);  // already running
    AppEvents::RaiseFocus(false);
    AppEvents::RaisePause(true);
    AppEvents::RaisePause(true);
    AppEvents::RaisePause(false);
    AppEvents::RaiseFocus(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

TEST_F(AppEventsTest, LowMemoryNotifiesOnEveryRaiseUntilUnsubscribed) {
    const int id = AppEvents::SubscribeLowMemory([&] { heard.push_back("low"); });
    AppEvents::RaiseLowMemory();
    AppEvents::RaiseLowMemory();
    AppEvents::Unsubscribe(id);
    AppEvents::RaiseLowMemory();
    AppEvents::Unsubscribe(id);     // twice is harmless
    AppEvents::Unsubscribe(12345);  // so is an unknown id
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(AppEventsTest, ListenersMayUnsubscribeThemselvesAndOthersWhileBeingCalled) {
    // Declared ahead of the first listener so that it can be captured; its id is filled in before
    // any raise.
    int second = 0;
    int first = AppEvents::SubscribePause([&](bool) {
        heard.push_back("first");
        AppEvents::Unsubscribe(first);
        AppEvents::Unsubscribe(second);  // not called in this round either
    });
    second = AppEvents::SubscribePause([&](bool) { heard.push_back("second"); });
    AppEvents::SubscribePause([&](bool) {
        heard.push_back("third");
        AppEvents::SubscribePause([&](bool) { heard.push_back("late"); });  // heard from the next raise on
    });
    AppEvents::RaisePause(true);
    AppEvents::RaisePause(false);
    // The first raise gives first and third. The second gives third and the late listener added in
    // round one; the one added in round two is not heard yet.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third", "third", "late"}));
}

TEST_F(AppEventsTest, AThrowingListenerIsLoggedAndTheOthersStillHear) {
    // Subscribed first, so the exception comes before the other listener's turn.
    AppEvents::SubscribeLowMemory([] { throw std::runtime_error("listener broke"); });
    AppEvents::SubscribeLowMemory([&] { heard.push_back("after"); });
    engine::LogCapture log;
    AppEvents::RaiseLowMemory();
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "listener broke"));
    EXPECT_EQ(heard, (std::vector<std::string>{"after"}));
}

// Ids must keep counting through a reset, or an old id could match a newer subscription.
TEST_F(AppEventsTest, IdsAreUniqueAcrossListsAndResets) {
    const int a = AppEvents::SubscribePause([](bool) {});
    const int b = AppEvents::SubscribeFocus([](bool) {});
    const int c = AppEvents::SubscribeLowMemory([] {});
    AppEvents::Reset();
    const int d = AppEvents::SubscribeLowMemory([&] { heard.push_back("d"); });
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(d, a);
    EXPECT_NE(d, b);
    EXPECT_NE(d, c);
    AppEvents::Unsubscribe(c);  // a stale id must not remove the new listener
    AppEvents::RaiseLowMemory();
    EXPECT_EQ(heard, (std::vector<std::string>{"d"}));
}
