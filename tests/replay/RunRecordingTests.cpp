// The file form of a run recording: what is written reads back exactly, and anything
// that cannot be read is refused with the file's name, the line and the reason.
#include "replay/RunRecording.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "replay/RunRecordingSamples.h"

namespace {

// Floats are compared by their bit patterns because == would take 0.0 and -0.0 as equal and a NaN
// as unequal to itself. The memcpy reads the bits without breaking the aliasing rules.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// A closing newline gives no extra empty element, so element i is line i + 1 of the text, the
// number an error message uses.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Puts a newline after each line, the last one too. No lines give an empty string, which the
// "empty" case below depends on.
std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

}  // namespace

TEST(RunRecording, WhatIsWrittenReadsBackToTheLastBit) {
    const RunRecording r = testsupport::SampleRun();
    const RunRecording back = RunRecording::Parse(r.Format(), "run.jsonl");
    EXPECT_EQ(back.start.build, r.start.build);
    EXPECT_EQ(back.start.level, "Level2");
    EXPECT_EQ(back.start.variant, 2);
    EXPECT_EQ(back.start.levelIndex, -3);
    EXPECT_EQ(back.start.seed, r.start.seed);
    EXPECT_EQ(back.start.random, r.start.random);
    EXPECT_EQ(back.start.clocks, r.start.clocks);
    EXPECT_EQ(back.start.held, r.start.held);
    EXPECT_EQ(back.start.headless, false);
    EXPECT_EQ(back.start.run, 4);
    ASSERT_EQ(back.frames.size(), r.frames.size());
    // Both ways of writing a frame time pass through here: 16701 microseconds is a whole count,
    // while 1/60 s is not. Each must come back as the very same float, or a replay would step
    // differently.
    for (size_t i = 0; i < r.frames.size(); ++i) {
        EXPECT_EQ(Bits(back.frames[i].dt), Bits(r.frames[i].dt)) << "frame " << i;
        EXPECT_EQ(back.frames[i].events, r.frames[i].events) << "frame " << i;
    }
    ASSERT_EQ(back.hashes.size(), 2u);
    EXPECT_EQ(back.hashes[1].second, 2);
    EXPECT_EQ(back.hashes[1].hash, 0xffffffffffffffffULL);
    EXPECT_EQ(back.end.outcome, RunOutcome::Cleared);
    EXPECT_EQ(back.end.seconds, 12.5);
    EXPECT_EQ(back.end.steps, 117);
    // Only the bodies and the sample count are compared, since poses are rounded when written. The
    // assertion guards the dereferences that follow.
    ASSERT_TRUE(back.track);
    EXPECT_EQ(back.track->Bodies(), r.track->Bodies());
    EXPECT_EQ(back.track->SampleCount(), 4);
    // Without its track a recording says nothing of one.
    EXPECT_FALSE(RunRecording::Parse(r.Format(false), "run.jsonl").track);
}

TEST(RunRecording, FramesWithoutInputAndOfEqualLengthShareALine) {
    RunRecording r = testsupport::SampleRun();
    // Half a minute at 60 frames a second. With the track dropped as well, neither its line nor
    // its samples add to the count below.
    r.frames.assign(1800, RunRecording::Frame{1.0f / 60.0f, {}});
    r.track.reset();
    const std::string text = r.Format();
    // With the sample's two hashes this comes to five lines, however many equal frames there are.
    EXPECT_EQ(Lines(text).size(), 1u + 1u + r.hashes.size() + 1u) << text;  // head, frames, hashes, end
    const RunRecording back = RunRecording::Parse(text, "run.jsonl");
    EXPECT_EQ(back.frames.size(), 1800u);
    // The window's frame times are whole microseconds: written as such, short.
    EXPECT_NE(testsupport::SampleRun().Format().find("{\"us\":16701}"), std::string::npos);
}

TEST(RunRecording, AnUnreadableRecordingIsRefusedWithItsNameLineAndReason) {
    const std::vector<std::string> good = Lines(testsupport::SampleRun().Format());
    // Where the lines are: 0 the head, 1-4 frames, 5-6 hashes, 7 the end, 8 the track, 9- samples.
    ASSERT_NE(good[7].find("\"end\""), std::string::npos);
    ASSERT_NE(good[8].find("\"track\""), std::string::npos);
    // One way to damage the good lines in place, and the text the resulting error must contain.
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> spoil;
        const char* says;
    };
    const Case cases[] = {
        {"empty", [](auto& l) { l.clear(); }, "crash.jsonl: empty, not a run recording"},
        {"not a recording", [](auto& l) { l[0] = R"({"t":0,"type":"down","x":1,"y":2})"; },
         "crash.jsonl:1: not a run recording"},
        {"a later format", [](auto& l) { l[0].replace(l[0].find("\"wobbleRun\":1"), 13, "\"wobbleRun\":2"); },
         "crash.jsonl:1: recording format 2, this build reads format 1"},
        {"cut short", [](auto& l) { l.resize(5); }, "crash.jsonl: cut short (no end line)"},
        {"broken JSON", [](auto& l) { l[2] = l[2].substr(0, l[2].size() / 2); }, "crash.jsonl:3: not valid JSON"},
        {"a number beyond a double", [](auto& l) { l[1] = R"({"dt":1e400})"; }, "crash.jsonl:2: not valid JSON"},
        {"a frame missing", [](auto& l) { l.erase(l.begin() + 1); }, "crash.jsonl: the end line counts 6 frames, the file holds 5"},
        {"a bad hash", [](auto& l) { l[5] = R"({"second":1,"hash":"12xz"})"; }, "crash.jsonl:6: \"hash\" must be 16 hex digits"},
        {"hashes out of order", [](auto& l) { std::swap(l[5], l[6]); }, "crash.jsonl:7: hash seconds must increase"},
        {"a bad event", [](auto& l) { l[3] = R"({"dt":0.02,"in":[{"t":0,"type":"wiggle"}]})"; },
         "crash.jsonl:4: unknown type \"wiggle\""},
        {"a negative frame time", [](auto& l) { l[1] = R"({"dt":-0.5})"; }, "crash.jsonl:2: a frame time must not be negative"},
        {"a short track sample", [](auto& l) { l[9] = "[1,2,3]"; }, "crash.jsonl:10: a track sample needs 14 numbers, not 3"},
        {"an unknown line", [](auto& l) { l.insert(l.begin() + 5, R"({"hello":1})"); }, "crash.jsonl:6: unknown line"},
        {"a sample lost", [](auto& l) { l.pop_back(); }, "crash.jsonl: the track counts 4 samples, the file holds 3"},
    };
    // Each case starts from a fresh copy, so damage never carries over to the next one.
    for (const Case& c : cases) {
        std::vector<std::string> lines = good;
        c.spoil(lines);
        try {
            (void)RunRecording::Parse(Join(lines), "crash.jsonl");
            // Reached only if Parse did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.what << ": read without complaint";
        } catch (const RunRecordingError& e) {
            // A substring is enough, which leaves the message free to add detail after the reason.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(RunRecording, AFileThatCannotBeOpenedIsNamed) {
    testsupport::TempFolder dir;
    try {
        (void)RunRecording::Load(dir / "missing.jsonl");
        ADD_FAILURE() << "loaded a missing file";
    } catch (const RunRecordingError& e) {
        // Matched from the file name on, because the temporary folder's path before it is not
        // fixed.
        EXPECT_NE(std::string(e.what()).find("missing.jsonl: cannot open the recording"), std::string::npos) << e.what();
    }
}
