/*
 * Failed assertions go to one replaceable handler shared by the whole process, which logs them by
 * default.
 */
#include "engine/core/Assert.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

namespace {

void DefaultHandler(const char* expr, const std::string& message, const char* file, int line) {
    Log::Write(LogType::Assert, message + " (" + expr + " at " + file + ":" + std::to_string(line) + ")");
#ifndef NDEBUG
    std::abort();
#endif
}

// Built on first use, so an assertion failing during static initialisation still finds a handler.
AssertHandler& Handler() {
    static AssertHandler h = DefaultHandler;
    return h;
}

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    AssertHandler old = Handler();
    // An empty handler restores the default, since calling an empty std::function throws.
    Handler() = handler ? std::move(handler) : AssertHandler(DefaultHandler);
    return old;
}

void AssertFailed(const char* expr, const std::string& message, const char* file, int line) {
    Handler()(expr, message, file, line);
}

}  // namespace engine
