// Class-wide events: subscription order, and changes made while the event is raised.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Event.h"

using engine::Event;
using engine::EventSubscription;

namespace {

// The usual shape: a static event on a class, raised by its instances.
struct Coin {
    // One event is shared by all coins and by all tests in this program, so a test that subscribes
    // must also unsubscribe or its handler would run in later tests.
    static inline Event<int> Collected;
    void Collect(int value) { Collected.Invoke(value); }
};

TEST(Event, HandlersRunInSubscriptionOrderWithTheArguments) {
    Event<int, const std::string&> e;
    std::vector<std::string> calls;
    // Built with += : g++ 12 at -O3 warns falsely (-Wrestrict) on "a" + std::to_string(n) + s.
    auto entry = [](char who, int n, const std::string& s) {
        std::string out(1, who);
        out += std::to_string(n);
        out += s;
        return out;
    };
    e.Add([&](int n, const std::string& s) { calls.push_back(entry('a', n, s)); });
    e.Add([&](int n, const std::string& s) { calls.push_back(entry('b', n, s)); });
    EXPECT_TRUE(e.HasSubscribers());
    e.Invoke(1, "x");
    // The call operator raises the event just as Invoke does.
    e(2, "y");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x", "a2y", "b2y"}));
}

TEST(Event, RemoveAndClear) {
    Event<> e;
    int a = 0, b = 0;
    // Add returns a token that identifies this handler for Remove.
    const int ta = e.Add([&] { ++a; });
    e.Add([&] { ++b; });
    e.Remove(ta);
    e.Remove(ta);     // twice: no effect
    e.Remove(12345);  // unknown: no effect
    e.Invoke();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    e.Clear();
    EXPECT_FALSE(e.HasSubscribers());
    e.Invoke();
    EXPECT_EQ(b, 1);
}

TEST(Event, AddedDuringInvokeRunsFromTheNextRaise) {
    Event<> e;
    std::vector<std::string> calls;
    e.Add([&] {
        calls.push_back("first");
        // True only in the first raise, so just one late handler is ever added, however often the
        // event is raised.
        if (calls.size() == 1) e.Add([&] { calls.push_back("late"); });
    });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late"}));
}

TEST(Event, RemovedDuringInvokeIsNotCalled) {
    Event<> e;
    std::vector<std::string> calls;
    int later = 0;
    int self = 0;
    // The handler reads both tokens by reference when it runs, by which time the two Add calls
    // have filled them in.
    self = e.Add([&] {
        calls.push_back("self");
        e.Remove(self);  // removes itself while running
        // Still uses the lambda's captures after it removed itself, so the event must keep a
        // running handler alive until it returns.
        e.Remove(later);
    });
    later = e.Add([&] { calls.push_back("later"); });
    e.Invoke();
    e.Invoke();
    // The later handler was removed before its turn in the first raise, and the second raise finds
    // nobody left.
    EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
    EXPECT_FALSE(e.HasSubscribers());
}

TEST(Event, ClearedDuringInvokeStopsTheRest) {
    Event<> e;
    int calls = 0;
    e.Add([&] {
        ++calls;
        // The second handler is still waiting in this raise, and clearing must keep it from
        // running.
        e.Clear();
    });
    e.Add([&] { ++calls; });
    e.Invoke();
    EXPECT_EQ(calls, 1);
}

TEST(Event, SubscriptionUnsubscribesWhenItGoes) {
    int total = 0;
    {
        EventSubscription<int> sub(Coin::Collected, [&](int v) { total += v; });
        Coin{}.Collect(5);
        // Moving hands the subscription over without adding another. A duplicate would count this
        // coin twice.
        EventSubscription<int> moved(std::move(sub));
        Coin{}.Collect(2);
        EventSubscription<int> assigned;
        assigned = std::move(moved);
        Coin{}.Collect(1);
    }
    Coin{}.Collect(100);
    // 5 + 2 + 1 = 8: each coin counted once, whichever handle held the subscription. The 100 came
    // after the scope closed and the last holder unsubscribed.
    EXPECT_EQ(total, 8);
    EXPECT_FALSE(Coin::Collected.HasSubscribers());
}

TEST(Event, SubscriptionResetEarly) {
    int calls = 0;
    EventSubscription<int> sub(Coin::Collected, [&](int) { ++calls; });
    sub.Reset();
    // A second Reset finds nothing to remove and does no harm.
    sub.Reset();
    Coin{}.Collect(1);
    EXPECT_EQ(calls, 0);
}

}  // namespace
