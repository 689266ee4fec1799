// Log: entry types, context names, listeners and nested captures.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Object.h"

using engine::Log;
using engine::LogCapture;
using engine::LogEntry;
using engine::LogType;

namespace {

// Removes the listener at the end of a test, whatever happens in it.
struct ScopedListener {
    // The handle from AddListener, needed to take the listener out again.
    int id;
    explicit ScopedListener(Log::Listener fn) : id(Log::AddListener(std::move(fn))) {}
    // Also runs when a failed ASSERT leaves the test early. The lambdas refer to locals of the
    // test, so a listener left behind would touch variables that are gone.
    ~ScopedListener() { Log::RemoveListener(id); }
};

struct Named : engine::Object {
    explicit Named(const std::string& name) { SetName(name); }
};

}  // namespace

TEST(Log, EachTypeIsRecordedWithItsMessage) {
    LogCapture capture;
    Log::Info("rolling");
    Log::Warning("wobbly");
    Log::Error("fell over");
    Log::Exception(std::runtime_error("board snapped"));
    Log::Write(LogType::Assert, "bad call");
    ASSERT_EQ(capture.Entries().size(), 5u);
    // Rows must stay in the order of the calls above, since one index reads both lists.
    const struct {
        LogType type;
        const char* message;
        const char* name;
    } expected[] = {{LogType::Info, "rolling", "info"},
                    {LogType::Warning, "wobbly", "warning"},
                    {LogType::Error, "fell over", "error"},
                    {LogType::Exception, "board snapped", "exception"},
                    {LogType::Assert, "bad call", "assert"}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(capture.Entries()[i].type, expected[i].type);
        EXPECT_EQ(capture.Entries()[i].message, expected[i].message);
        EXPECT_STREQ(engine::ToString(expected[i].type), expected[i].name);
        EXPECT_EQ(capture.Count(expected[i].type), 1);
    }
    // The exception's type is readable, not mangled.
    EXPECT_EQ(capture.Entries()[3].stackTrace, "std::runtime_error");
    // A part of the message is enough, but the type has to match as well, as the next check shows.
    EXPECT_TRUE(capture.Contains(LogType::Error, "fell"));
    EXPECT_FALSE(capture.Contains(LogType::Warning, "fell"));
    capture.Clear();
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(Log, ContextObjectNameIsRecorded) {
    LogCapture capture;
    Named board("Board");
    Log::Warning("loose truck", &board);
    Log::Info("no context");
    ASSERT_EQ(capture.Entries().size(), 2u);
    EXPECT_EQ(capture.Entries()[0].contextName, "Board");
    EXPECT_EQ(capture.Entries()[1].contextName, "");
}

TEST(Log, ListenersSeeEntriesUntilRemoved) {
    LogCapture quiet;
    std::vector<std::string> seen;
    const int id = Log::AddListener([&](const LogEntry& e) { seen.push_back(e.message); });
    // Real ids are positive; 0 is the answer to a null listener, checked at the end.
    EXPECT_GT(id, 0);
    Log::Error("one");
    Log::Info("two");
    Log::RemoveListener(id);
    Log::Error("three");
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
    Log::RemoveListener(id);     // twice is harmless
    Log::RemoveListener(12345);  // unknown too
    EXPECT_EQ(Log::AddListener(nullptr), 0);
}

TEST(Log, ListenerThatLogsDoesNotRecurse) {
    LogCapture capture;
    int calls = 0;
    // The entry logged from inside the listener reaches the capture but is not delivered back to
    // the listener, which would otherwise go on with "heard: heard: ..." without end.
    ScopedListener echo([&](const LogEntry& e) {
        ++calls;
        Log::Info("heard: " + e.message);
    });
    Log::Error("crash");
    EXPECT_EQ(calls, 1);
    // Both the entry and the listener's own entry are captured.
    ASSERT_EQ(capture.Entries().size(), 2u);
    EXPECT_EQ(capture.Entries()[1].message, "heard: crash");
    // A second entry is heard again, so the block on nested delivery ends with the delivery that
    // set it.
    Log::Error("again");
    EXPECT_EQ(calls, 2);
}

TEST(Log, ListenerRemovedOrAddedDuringADelivery) {
    LogCapture quiet;
    int secondCalls = 0, addedCalls = 0, addedId = 0;
    std::unique_ptr<ScopedListener> second;
    // Registered before second, so it is called first and can remove second while the same entry
    // is still being delivered. Adding and removing must therefore work from inside a callback.
    ScopedListener first([&](const LogEntry&) {
        second.reset();  // the owner of the next listener goes away
        if (addedId == 0) addedId = Log::AddListener([&](const LogEntry&) { ++addedCalls; });
    });
    second = std::make_unique<ScopedListener>([&](const LogEntry&) { ++secondCalls; });
    Log::Info("a");
    EXPECT_EQ(secondCalls, 0);  // removed before its turn came: not called
    EXPECT_EQ(addedCalls, 0);   // added during "a": waits for the next entry
    Log::Info("b");
    EXPECT_EQ(addedCalls, 1);
    // No ScopedListener owns this one, and it refers to addedCalls, so it is removed by hand
    // before the locals go.
    Log::RemoveListener(addedId);
}

TEST(Log, ThrowingListenerDoesNotStopTheOthers) {
    LogCapture capture;
    int after = 0;
    // The two throwing listeners are registered ahead of the counter, so the counter is reached
    // just when exceptions are caught per listener. An int is not a std::exception and takes a
    // catch-all to stop.
    ScopedListener thrower([](const LogEntry&) { throw 42; });
    ScopedListener stdThrower([](const LogEntry&) { throw std::runtime_error("listener broke"); });
    ScopedListener counter([&](const LogEntry&) { ++after; });
    EXPECT_NO_THROW(Log::Error("one"));
    EXPECT_NO_THROW(Log::Error("two"));
    // Two entries, two calls: the errors logged about the throwing listeners are captured but not
    // delivered to the counter.
    EXPECT_EQ(after, 2);
    EXPECT_TRUE(capture.Contains(LogType::Error, "log listener threw: listener broke"));
    EXPECT_TRUE(capture.Contains(LogType::Error, "log listener threw a non-standard exception"));
}

TEST(Log, CapturesNest) {
    LogCapture outer;
    Log::Info("before");
    {
        LogCapture inner;
        Log::Warning("inside");
        EXPECT_EQ(inner.Entries().size(), 1u);
        EXPECT_TRUE(inner.Contains(LogType::Warning, "inside"));
    }
    Log::Info("after");
    // The outer capture collected everything in its life, the inner one's entries included.
    ASSERT_EQ(outer.Entries().size(), 3u);
    EXPECT_EQ(outer.Entries()[1].message, "inside");
    EXPECT_EQ(outer.Entries()[2].message, "after");
}

TEST(Log, CapturesEndedOutOfOrderLeaveNoDanglingLink) {
    LogCapture base;
    auto a = std::make_unique<LogCapture>();
    auto b = std::make_unique<LogCapture>();
    // b was opened inside a, so it has to be linked past a to base; otherwise "one" would be
    // passed on to a destroyed capture.
    a.reset();  // the outer of b ends first
    Log::Info("one");
    EXPECT_EQ(b->Entries().size(), 1u);
    b.reset();
    Log::Info("two");
    // "one" came through b after a had gone, and "two" came directly once b had ended too.
    EXPECT_EQ(base.Entries().size(), 2u);
}

TEST(Log, ManyThreadsCanLog) {
    LogCapture capture;
    int heard = 0;  // listeners run one entry at a time
    ScopedListener counter([&](const LogEntry&) { ++heard; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) Log::Info("worker line");
        });
    // Joining first makes the workers' writes to the plain int visible here and the totals final:
    // 4 threads times 500 lines is 2000.
    for (auto& th : threads) th.join();
    EXPECT_EQ(heard, 2000);
    EXPECT_EQ(capture.Count(LogType::Info), 2000);
}

// Debug lines are dropped before anyone sees them unless debug logging is on.
TEST(Log, DebugLinesOnlyWhileDebugLoggingIsOn) {
    std::vector<LogType> heard;
    ScopedListener listener([&heard](const LogEntry& e) { heard.push_back(e.type); });
    LogCapture capture;
    // The switch is shared by the whole program, so this also relies on earlier tests having left
    // it off.
    EXPECT_FALSE(Log::DebugEnabled());
    Log::Debug("every frame");
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_TRUE(heard.empty());
    Log::SetDebugEnabled(true);
    Log::Debug("now kept");
    // Switched off before the ASSERT below, whose early return would otherwise leave debug logging
    // on for later tests.
    Log::SetDebugEnabled(false);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].type, LogType::Debug);
    EXPECT_EQ(heard, (std::vector<LogType>{LogType::Debug}));
    EXPECT_STREQ(engine::ToString(LogType::Debug), "debug");
}
