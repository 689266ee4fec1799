// Fuzzes the input-script parser: any bytes are parsed as a script; a broken one must
// end in an InputScriptError. What parses is played onto an input state, and every
// event in pixels must format to a line that parses back to the same event.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "input-script fuzzer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::SetAssertHandler([](const char* expr, const std::string& message, const char* file, int line) {
        std::fprintf(stderr, "assertion failed at %s:%d: %s (%s)\n", file, line, message.c_str(), expr);
        std::abort();
    });
    engine::Log::SetEcho(false, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::InputScript script;
    try {
        script = engine::InputScript::Parse(text, "fuzz.jsonl");
    } catch (const engine::InputScriptError&) {
        return 0;  // a clear refusal
    }
    Check(script.Entries().size() <= engine::InputScript::MaxEvents, "more events than the cap");
    engine::InputState state;
    state.FeedScreenSize(540, 960);
    // A frame per event for the first ones, then the rest at once (a drag may expand a
    // short line into a million moves).
    constexpr size_t kChecked = 1000;
    for (size_t i = 0; i < script.Entries().size() && i < kChecked; ++i) {
        state.BeginFrame();
        script.ApplyUntil(script.Entries()[i].time, state);
    }
    state.BeginFrame();
    script.ApplyUntil(script.Duration(), state);
    // Recordings are written with FormatLine; each event must survive the trip.
    for (size_t i = 0; i < script.Entries().size() && i < kChecked; ++i) {
        const auto& entry = script.Entries()[i];
        if (entry.normalized) continue;
        const std::string line = engine::InputScript::FormatLine(entry.time, entry.event);
        const engine::InputScript again = engine::InputScript::Parse(line, "formatted");
        const auto& back = again.Entries();
        Check(!back.empty(), "a formatted event does not parse");
        Check(back.back().event == entry.event, "a formatted event reads back different");
        Check(back.back().time == entry.time, "a formatted time reads back different");
    }
    return 0;
}
