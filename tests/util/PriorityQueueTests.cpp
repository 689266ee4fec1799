/*
 * Checks a priority queue of fixed capacity that is ordered by a type number or by a caller's
 * comparer. Filled and PopAll load and drain a queue, so a test can compare the complete order of
 * removal with a plain vector. Longer runs compare it with standard containers under seeded random
 * input. Enumeration gets special attention because it takes the elements out and puts them back
 * while it runs, so the queue's count changes during a loop and is restored when the enumerator
 * ends.
 */
#include "util/PriorityQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Ovelto::PriorityQueue;

// Takes the queue by reference and leaves it empty, so checks on its contents have to come before
// this call.
std::vector<int> PopAll(PriorityQueue<int>& q) {
    std::vector<int> out;
    while (q.Count() > 0) out.push_back(q.Pop());
    return out;
}

PriorityQueue<int> Filled(int type, const std::vector<int>& values, int capacity = 16) {
    // The capacity does not grow with the values: a list longer than the capacity makes Push
    // throw.
    PriorityQueue<int> q(capacity, type);
    for (int v : values) q.Push(v);
    return q;
}

struct Task {
    int priority;
    std::string name;
    bool operator==(const Task& o) const { return priority == o.priority && name == o.name; }
};

TEST(PriorityQueue, OwnOrderingFollowsType) {
    struct Case {
        int type;
        std::vector<int> expected;
    };
    // Type 0 delivers the smallest first; 1 and -7 both deliver the largest first. The value 1 is
    // pushed twice and has to come out twice.
    const Case cases[] = {{0, {1, 1, 4, 5}}, {1, {5, 4, 1, 1}}, {-7, {5, 4, 1, 1}}};
    for (const Case& c : cases) {
        PriorityQueue<int> q = Filled(c.type, {5, 1, 4, 1});
        EXPECT_EQ(q.Count(), 4);
        EXPECT_EQ(PopAll(q), c.expected) << "type " << c.type;
        EXPECT_EQ(q.Count(), 0);
    }
}

TEST(PriorityQueue, CustomComparerDefinesOrderInBothDirections) {
    const std::vector<std::string> words{"ccc", "a", "bbbb", "dd", "eeeee"};
    auto byLength = [](const std::string& x, const std::string& y) {
        // A negative result puts x ahead of y. The sizes are cast before subtracting because they
        // are unsigned: 1 - 4 would wrap to a huge number instead of giving -3.
        return static_cast<int>(x.size()) - static_cast<int>(y.size());
    };
    PriorityQueue<std::string> shortest(8, byLength);
    // Swapping the arguments reverses the order. The lambda holds byLength by reference, which
    // works because both live until the end of this test.
    PriorityQueue<std::string> longest(8, [&](const std::string& x, const std::string& y) { return byLength(y, x); });
    for (const auto& w : words) {
        shortest.Push(w);
        longest.Push(w);
    }
    std::vector<std::string> up, down;
    while (shortest.Count() > 0) up.push_back(shortest.Pop());
    while (longest.Count() > 0) down.push_back(longest.Pop());
    EXPECT_EQ(up, (std::vector<std::string>{"a", "dd", "ccc", "bbbb", "eeeee"}));
    EXPECT_EQ(down, (std::vector<std::string>{"eeeee", "bbbb", "ccc", "dd", "a"}));
}

TEST(PriorityQueue, ComparerTieKeepsEarlierElementOnTop) {
    // An element equal to its new parent stays below it.
    PriorityQueue<Task> q(4, [](const Task& x, const Task& y) { return x.priority - y.priority; });
    q.Push({2, "first"});
    q.Push({2, "second"});
    EXPECT_EQ(q.Peek().name, "first");
    q.Push({1, "urgent"});
    EXPECT_EQ(q.Pop().name, "urgent");
    // After the first pop the order of the two equal tasks is not promised, so their priority is
    // compared and not their names.
    EXPECT_EQ(q.Pop().priority, 2);
    EXPECT_EQ(q.Pop().priority, 2);
}

TEST(PriorityQueue, MatchesReferenceUnderRandomPushesAndPops) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> value(-50, 50);
    for (int type : {0, 1}) {
        PriorityQueue<int> q(500, type);
        std::multiset<int> model;
        for (int step = 0; step < 5000; ++step) {
            // An empty queue forces a push and 500 elements force a pop, so neither limit of the
            // queue is crossed. In between, about two of three steps push, which drives the queue
            // towards its full capacity.
            const bool push = model.empty() || (model.size() < 500 && rng() % 3 != 0);
            if (push) {
                const int v = value(rng);
                q.Push(v);
                model.insert(v);
            } else {
                const auto expected = type == 0 ? model.begin() : std::prev(model.end());
                ASSERT_EQ(q.Peek(), *expected);
                ASSERT_EQ(q.Pop(), *expected);
                // Erasing through the iterator removes one copy. Erasing by value would remove all
                // equal numbers and leave the model smaller than the queue.
                model.erase(expected);
            }
            ASSERT_EQ(q.Count(), static_cast<int>(model.size()));
        }
    }
}

TEST(PriorityQueue, PeekDoesNotRemove) {
    PriorityQueue<int> q = Filled(0, {3, 2, 9});
    EXPECT_EQ(q.Peek(), 2);
    EXPECT_EQ(q.Peek(), 2);
    EXPECT_EQ(q.Count(), 3);
}

TEST(PriorityQueue, ContainsUsesEqualityOverHeldElements) {
    PriorityQueue<int> q = Filled(0, {5, 1, 4});
    EXPECT_TRUE(q.Contains(4));
    EXPECT_FALSE(q.Contains(7));
    q.Pop();  // 1 leaves; its vacated slot must not count
    EXPECT_FALSE(q.Contains(1));
    EXPECT_TRUE(q.Contains(5));
}

TEST(PriorityQueue, ClearEmptiesAndQueueIsReusable) {
    PriorityQueue<int> empty(4, 0);
    empty.Clear();
    EXPECT_EQ(empty.Count(), 0);

    // Capacity equals the number of values, so the four pushes after Clear succeed only if the
    // room has really been given back.
    PriorityQueue<int> q = Filled(0, {5, 1, 4, 1}, 4);
    q.Clear();
    EXPECT_EQ(q.Count(), 0);
    EXPECT_FALSE(q.Contains(5));
    for (int v : {8, 6, 7, 5}) q.Push(v);  // full capacity again after the clear
    EXPECT_EQ(PopAll(q), (std::vector<int>{5, 6, 7, 8}));
}

TEST(PriorityQueue, ToArrayIsPopOrderAndKeepsEveryElement) {
    PriorityQueue<int> q = Filled(0, {5, 1, 4, 1});
    EXPECT_EQ(q.ToArray(), (std::vector<int>{1, 1, 4, 5}));
    EXPECT_EQ(q.Count(), 4);
    // Draining the queue afterwards shows that ToArray left both the elements and their order
    // usable.
    EXPECT_EQ(PopAll(q), (std::vector<int>{1, 1, 4, 5}));
    PriorityQueue<int> none(2, 0);
    EXPECT_TRUE(none.ToArray().empty());
}

TEST(PriorityQueue, EnumerationYieldsPopOrderAndRebuildsTheHeap) {
    PriorityQueue<int> q = Filled(1, {5, 1, 4, 1});
    std::vector<int> seen;
    std::vector<int> countDuring;
    for (int v : q.GetEnumerator()) {
        seen.push_back(v);
        countDuring.push_back(q.Count());  // only the elements already yielded are back
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 4, 1, 1}));
    // The count starts at 1 rather than 4 because the enumerator holds the elements not yet
    // reached and returns each one to the queue as it is yielded.
    EXPECT_EQ(countDuring, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(PopAll(q), (std::vector<int>{5, 4, 1, 1}));
}

TEST(PriorityQueue, EnumerationStoppedEarlyLosesNothing) {
    PriorityQueue<int> q = Filled(0, {5, 1, 4, 1});
    {
        // The inner block sets the enumerator's lifetime: the rest is put back when it is
        // destroyed, so the count of 4 can be checked only after the closing brace.
        auto e = q.GetEnumerator();
        ASSERT_TRUE(e.MoveNext());
        EXPECT_EQ(e.Current(), 1);
        EXPECT_EQ(q.Count(), 1);
    }  // the enumerator ends here and puts the rest back
    EXPECT_EQ(q.Count(), 4);
    EXPECT_EQ(PopAll(q), (std::vector<int>{1, 1, 4, 5}));

    PriorityQueue<int> r = Filled(0, {3, 2, 1});
    // The enumerator is a temporary that belongs to the loop. The break at 2 destroys it, and the
    // 3 not yet visited returns to the queue.
    for (int v : r.GetEnumerator())
        if (v == 2) break;
    EXPECT_EQ(PopAll(r), (std::vector<int>{1, 2, 3}));
}

TEST(PriorityQueue, EnumeratorMisuseIsReported) {
    PriorityQueue<int> q = Filled(0, {2, 1});
    auto e = q.GetEnumerator();
    // Before the first MoveNext there is no current element, so reading it is an error.
    EXPECT_THROW(e.Current(), std::logic_error);
    EXPECT_THROW(e.Reset(), std::logic_error);
    EXPECT_TRUE(e.MoveNext());
    EXPECT_TRUE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());
    // A MoveNext that fails at the end leaves the last element readable.
    EXPECT_EQ(e.Current(), 2);

    PriorityQueue<int> empty(2, 0);
    auto none = empty.GetEnumerator();
    EXPECT_FALSE(none.MoveNext());
}

TEST(PriorityQueue, LimitsAreReportedAndLeaveTheQueueUnchanged) {
    PriorityQueue<int> q = Filled(0, {3, 1, 2}, 3);
    EXPECT_THROW(q.Push(0), std::length_error);
    EXPECT_EQ(q.Count(), 3);
    // Draining confirms that the refused push neither stored 0 nor disturbed the order. It also
    // empties the queue for the two checks that follow.
    EXPECT_EQ(PopAll(q), (std::vector<int>{1, 2, 3}));
    EXPECT_THROW(q.Pop(), std::out_of_range);
    EXPECT_THROW(q.Peek(), std::out_of_range);

    // A capacity of zero is a valid queue that refuses every push, whereas a negative capacity is
    // refused on construction, as is a default-constructed comparer.
    PriorityQueue<int> zero(0, 0);
    EXPECT_THROW(zero.Push(1), std::length_error);
    EXPECT_THROW(PriorityQueue<int>(-1, 0), std::invalid_argument);
    EXPECT_THROW(PriorityQueue<int>(4, PriorityQueue<int>::Comparer{}), std::invalid_argument);
}

TEST(PriorityQueue, AgreesWithStdPriorityQueueOnManyValues) {
    std::mt19937 rng(99);
    // Type 1 matches std::priority_queue, which has the largest element on top by default.
    PriorityQueue<int> ours(10000, 1);
    std::priority_queue<int> reference;
    for (int i = 0; i < 10000; ++i) {
        // Ten thousand draws from a thousand values guarantee many duplicates.
        const int v = static_cast<int>(rng() % 1000);
        ours.Push(v);
        reference.push(v);
    }
    while (!reference.empty()) {
        ASSERT_EQ(ours.Pop(), reference.top());
        reference.pop();
    }
}

}  // namespace
