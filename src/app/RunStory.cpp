/*
 * Turns the run report's JSON events into timed lines of text. RunStory walks the events in order
 * and hands each object to Tell, which picks a sentence by the event's kind and answers with an
 * empty string for what is to be left out. The small readers check a field's type before taking
 * it, so a missing or mistyped field becomes an empty text, 0 or false instead of an exception.
 */
#include "app/RunStory.h"

#include <cstdio>

#include "game/DeathMessageText.h"

namespace {

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

std::string Text(const nlohmann::json& e, const char* key) {
    const auto it = e.find(key);
    return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double Number(const nlohmann::json& e, const char* key) {
    const auto it = e.find(key);
    return it != e.end() && it->is_number() ? it->get<double>() : 0.0;
}

bool Flag(const nlohmann::json& e, const char* key) {
    const auto it = e.find(key);
    return it != e.end() && it->is_boolean() && it->get<bool>();
}

// The event's line without its time; empty for events the story leaves out.
std::string Tell(const nlohmann::json& e) {
    const std::string kind = Text(e, "event");
    if (kind == "levelStart") {
        std::string line = Text(e, "name") + " starts";
        // Variant 0, which is also what a missing field reads as, goes unmentioned.
        if (const double variant = Number(e, "variant"); variant != 0.0)
            line += " (rider variant " + std::to_string(static_cast<int>(variant)) + ")";
        return line;
    }
    if (kind == "death") {
        std::string line = "the rider dies: " + Text(e, "cause");
        const std::string bone = Text(e, "bone");
        if (!bone.empty()) line += " (" + bone + ")";
        // What the player reads on the death message.
        const auto cause = static_cast<DeathCause>(static_cast<int>(Number(e, "causeValue")));
        return line + ": \"" + DeathMessageText::Compose(cause, bone, Text(e, "hit")) + "\"";
    }
    // A bestTime event without newBest matches none of the later kinds either, so it ends at the
    // empty return and is left out.
    if (kind == "bestTime" && Flag(e, "newBest"))
        return "new best time for " + Text(e, "name") + ": " + Seconds(Number(e, "seconds"));
    if (kind == "pause") return Flag(e, "paused") ? "paused" : "resumed";
    if (kind == "quit") return "the player quits";
    if (kind == "hintLearned") return "the player has learned to " + Text(e, "hint");
    if (kind == "levelEnd") {
        const std::string name = Text(e, "name");
        return Flag(e, "cleared") ? name + " cleared in " + Seconds(Number(e, "seconds"))
                                  : name + " failed after " + Seconds(Number(e, "seconds"));
    }
    if (kind == "levelIndexSaved") {
        // Number gives a double, and to_string would print that as "3.000000"; the cast makes it
        // "3".
        const std::string index = std::to_string(static_cast<long long>(Number(e, "levelIndex")));
        return Flag(e, "saved") ? "progress saved (level index " + index + ")"
                                : "progress NOT saved (level index " + index + ")";
    }
    if (kind == "levelError") return Text(e, "name") + " cannot be played: " + Text(e, "message");
    if (kind == "ghost") return "the ghost of the best clear (" + Seconds(Number(e, "bestSeconds")) + ") rides along";
    if (kind == "instantReplay")
        return Flag(e, "skipped") ? "the crash played again, skipped after " + Seconds(Number(e, "playedSeconds"))
                                  : "the crash played again (" + Seconds(Number(e, "playedSeconds")) + ")";
    if (kind == "levelMove")
        return "moved to level index " + std::to_string(static_cast<long long>(Number(e, "levelIndex")));
    // Empty tells RunStory to skip the event, so a new kind stays out of the story until it gets a
    // branch above.
    return {};
}

}  // namespace

std::vector<std::string> RunStory(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> lines;
    for (const nlohmann::json& e : events) {
        if (!e.is_object()) continue;
        const std::string told = Tell(e);
        if (told.empty()) continue;
        char at[32];
        // The time is padded to seven characters so that the lines align: 12.5 becomes "  12.50 s
        // ".
        std::snprintf(at, sizeof at, "%7.2f s  ", Number(e, "t"));
        lines.push_back(at + told);
    }
    return lines;
}
