#pragma once
// Engine misuse by code (a null where none may be, a non-finite value handed to
// physics) goes through ENGINE_ASSERT. The handler is replaceable, so that tests
// can turn a failed assertion into a test failure or an exception.
#include <functional>
#include <string>

namespace engine {

using AssertHandler = std::function<void(const char* expr, const std::string& message, const char* file, int line)>;

/// Replaces the handler; returns the previous one. The default logs an Assert entry
/// and aborts in debug builds (NDEBUG unset); release builds log and go on.
AssertHandler SetAssertHandler(AssertHandler handler);
void AssertFailed(const char* expr, const std::string& message, const char* file, int line);

}  // namespace engine

#define ENGINE_ASSERT(cond, msg)                                         \
    do {                                                                 \
        if (!(cond)) ::engine::AssertFailed(#cond, (msg), __FILE__, __LINE__); \
    } while (0)
