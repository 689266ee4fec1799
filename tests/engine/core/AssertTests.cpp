// ENGINE_ASSERT and its replaceable handler.
#include "engine/core/Assert.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

// Holds its own copies of what the handler was given, so the checks can run after the failing
// assertion has returned.
struct Failure {
    std::string expr, message, file;
    int line = 0;
    int count = 0;
};

}  // namespace

TEST(Assert, FailedConditionReachesTheHandler) {
    Failure seen;
    auto previous = engine::SetAssertHandler([&](const char* expr, const std::string& message, const char* file,
                                                 int line) {
        // The right side is built before the assignment, so seen.count + 1 reads the old count:
        // one failure gives 1, and a second would give 2 and fail the check below.
        seen = {expr, message, file, line, seen.count + 1};
    });
    // Names the line directly below, so these two lines must stay adjacent.
    const int expectedLine = __LINE__ + 1;
    ENGINE_ASSERT(1 + 1 == 3, "arithmetic");
    ENGINE_ASSERT(true, "never");
    // The handler refers to seen by reference, so it must be replaced before seen goes out of
    // scope.
    engine::SetAssertHandler(previous);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.expr, "1 + 1 == 3");
    EXPECT_EQ(seen.message, "arithmetic");
    EXPECT_NE(seen.file.find("AssertTests.cpp"), std::string::npos);
    EXPECT_EQ(seen.line, expectedLine);
}

TEST(Assert, SetHandlerReturnsThePreviousOne) {
    int first = 0, second = 0;
    auto original = engine::SetAssertHandler([&](const char*, const std::string&, const char*, int) { ++first; });
    // What comes back here is the handler that counts first; reinstalling it below shows that the
    // returned value still works.
    auto firstHandler = engine::SetAssertHandler([&](const char*, const std::string&, const char*, int) { ++second; });
    ENGINE_ASSERT(false, "to the second");
    engine::SetAssertHandler(firstHandler);
    ENGINE_ASSERT(false, "to the first");
    engine::SetAssertHandler(original);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(Assert, DefaultHandlerLogsAndInDebugAborts) {
    auto previous = engine::SetAssertHandler(nullptr);  // back to the default
#ifdef NDEBUG
    {
        engine::LogCapture capture;
        ENGINE_ASSERT(false, "release keeps going");
        EXPECT_TRUE(capture.Contains(engine::LogType::Assert, "release keeps going"));
    }
#else
    // The death test runs the statement in a child process and matches the text against its error
    // output, so the abort does not end the test run.
    EXPECT_DEATH(ENGINE_ASSERT(false, "debug stops"), "debug stops");
#endif
    engine::SetAssertHandler(previous);
}
