// Test entry point: a failed engine assertion becomes a test failure instead of an abort.
#include <gtest/gtest.h>

#include "engine/core/Assert.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::SetAssertHandler([](const char* expr, const std::string& message, const char* file, int line) {
        ADD_FAILURE_AT(file, line) << "engine assertion failed: " << expr << ": " << message;
    });
    return RUN_ALL_TESTS();
}
