/*
 * Turns one recorded run into JSON Lines text and back, and refuses text that breaks the form.
 * Format writes the header, the frames, the hashes, the end line and, when wanted, the track.
 * Parse takes the lines in turn through one callback, which fills a single recording and uses
 * flags to enforce the order. Once the last line is read, Parse compares the counts written in the
 * file with what it collected. Reader does the field checks, so failures inside a line carry the
 * source name and line number. Load reads a file's bytes and hands them to Parse.
 */
#include "replay/RunRecording.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLines.h"
#include "engine/input/InputScript.h"
#include "replay/StateHash.h"

using nlohmann::json;

// These words are the values of "end" in the file, and OutcomeFromString matches against them, so
// changing one makes recordings that hold the old word unreadable.
const char* ToString(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Unfinished: return "unfinished";
        case RunOutcome::Cleared: return "cleared";
        case RunOutcome::Died: return "died";
        case RunOutcome::Moved: return "moved";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "unfinished";
}

namespace {

// Inverts ToString by trying each listed outcome, so the two cannot disagree on spelling. An
// outcome added to the enum must be added to this list too, or Parse refuses the lines Format
// writes for it.
std::optional<RunOutcome> OutcomeFromString(const std::string& s) {
    for (RunOutcome o : {RunOutcome::Unfinished, RunOutcome::Cleared, RunOutcome::Died, RunOutcome::Moved})
        if (s == ToString(o)) return o;
    return std::nullopt;
}

// A frame time the window loop rounded to whole microseconds is written as that count.
std::optional<int64_t> WholeMicroseconds(float dt) {
    const double us = std::round(static_cast<double>(dt) * 1e6);
    // The upper bound is the one FrameTime accepts for "us", 1000 seconds. A longer frame is
    // written as "dt".
    if (us < 0.0 || us > 1e9) return std::nullopt;
    const auto whole = static_cast<int64_t>(us);
    // Converts back exactly as FromMicroseconds does and keeps the count only if the same float
    // returns. 0.016667f gives 16667 and survives. 1/60 as a float also rounds to 16667, but that
    // reads back as 0.016667, a different float, so it is written as "dt" and loses nothing.
    if (static_cast<float>(static_cast<double>(whole) / 1e6) != dt) return std::nullopt;
    return whole;
}

// Divides in double and narrows once. WholeMicroseconds tests this same arithmetic, so a change
// here must be made there as well, or replayed frame times drift from the recorded ones.
float FromMicroseconds(int64_t us) { return static_cast<float>(static_cast<double>(us) / 1e6); }

void PutFrameTime(json& line, float dt) {
    // Widening a float to double is exact and the JSON library prints doubles so that they read
    // back unchanged, so narrowing in FrameTime restores the same float.
    if (const auto us = WholeMicroseconds(dt)) line["us"] = *us;
    else line["dt"] = static_cast<double>(dt);
}

// Reads the fields of one line, failing with "source:line: reason".
class Reader {
public:
    // Keeps references to the value and the source name, so both must outlive the Reader. The
    // instances here live no longer than the handling of one line.
    Reader(const json& j, const std::string& source, int line) : _j(j), _source(source), _line(line) {}
    // Being noreturn, it lets callers use a value straight after the check that would have failed.
    [[noreturn]] void Fail(const std::string& reason) const {
        throw RunRecordingError(_source + ":" + std::to_string(_line) + ": " + reason);
    }
    // On a value that is not an object, contains is false, so the failure reads as a missing
    // field.
    const json& Field(const char* name) const {
        if (!_j.contains(name)) Fail(std::string("missing \"") + name + "\"");
        return _j.at(name);
    }
    double Number(const char* name) const {
        const json& v = Field(name);
        if (!v.is_number()) Fail(std::string("\"") + name + "\" must be a number");
        const double d = v.get<double>();
        if (!std::isfinite(d)) Fail(std::string("\"") + name + "\" must be finite");
        return d;
    }
    int64_t Integer(const char* name, int64_t lo, int64_t hi) const {
        const json& v = Field(name);
        // Goes by how the number is written: 3 passes, 3.0 is refused.
        if (!v.is_number_integer()) Fail(std::string("\"") + name + "\" must be a whole number");
        const int64_t i = v.get<int64_t>();
        if (i < lo || i > hi) Fail(std::string("\"") + name + "\" is out of range");
        return i;
    }
    std::string Text(const char* name) const {
        const json& v = Field(name);
        if (!v.is_string()) Fail(std::string("\"") + name + "\" must be a string");
        return v.get<std::string>();
    }
    bool Boolean(const char* name) const {
        const json& v = Field(name);
        if (!v.is_boolean()) Fail(std::string("\"") + name + "\" must be true or false");
        return v.get<bool>();
    }
    // The 64-bit values travel as hex text, not as JSON numbers, which many JSON tools round above
    // 2^53.
    uint64_t Hex(const char* name) const {
        const auto v = StateHash::FromHex(Text(name));
        if (!v) Fail(std::string("\"") + name + "\" must be 16 hex digits");
        return *v;
    }
    /// Frame time of a frame line: "us" (whole microseconds) or "dt" (seconds).
    float FrameTime() const {
        const bool us = _j.contains("us"), dt = _j.contains("dt");
        // The two flags are equal both when neither field is there and when both are, so one test
        // refuses both cases.
        if (us == dt) Fail("a frame line needs one of \"us\" and \"dt\"");
        const float t = us ? FromMicroseconds(Integer("us", 0, 1000000000)) : static_cast<float>(Number("dt"));
        // Written as a negated comparison so that a NaN, for which every ordering test is false,
        // fails as well.
        if (!(t >= 0.0f)) Fail("a frame time must not be negative");
        return t;
    }
    // Refuses fields outside the list, so a misspelt name is an error and not silently ignored. It
    // does not ask that the listed ones be present; the typed getters do that through Field.
    void Allow(std::initializer_list<const char*> fields) const {
        for (const auto& item : _j.items()) {
            bool known = false;
            for (const char* f : fields) known = known || item.key() == f;
            if (!known) Fail("unknown field \"" + item.key() + "\"");
        }
    }

private:
    const json& _j;
    const std::string& _source;
    int _line;
};

json ClocksJson(const engine::TimeControl::Clocks& c) {
    return json{{"time", c.time},           {"unscaledTime", c.unscaledTime}, {"realtime", c.realtime},
                {"fixedTime", c.fixedTime}, {"frameCount", c.frameCount},     {"timeScale", static_cast<double>(c.timeScale)}};
}

engine::TimeControl::Clocks ReadClocks(const json& j, const std::string& source, int line) {
    // Comes before Allow, which would otherwise walk a list's elements and complain about their
    // indexes as field names.
    if (!j.is_object()) Reader(j, source, line).Fail("\"clocks\" must be an object");
    const Reader r(j, source, line);
    r.Allow({"time", "unscaledTime", "realtime", "fixedTime", "frameCount", "timeScale"});
    engine::TimeControl::Clocks c;
    c.time = r.Number("time");
    c.unscaledTime = r.Number("unscaledTime");
    c.realtime = r.Number("realtime");
    c.fixedTime = r.Number("fixedTime");
    c.frameCount = static_cast<int>(r.Integer("frameCount", 0, INT32_MAX));
    c.timeScale = static_cast<float>(r.Number("timeScale"));
    return c;
}

// Hands each element to the input-script parser, which appends to entries, then keeps only the
// event of each. An empty list gives an empty result.
std::vector<engine::InputEvent> ReadEvents(const json& list, const std::string& source, int line) {
    if (!list.is_array()) Reader(list, source, line).Fail("input events must be a list");
    std::vector<engine::InputScript::Entry> entries;
    try {
        for (const json& e : list) engine::InputScript::ParseEvent(e, source, line, entries);
    } catch (const engine::InputScriptError& e) {
        // Changes only the exception's type, so callers of Parse have a single error type to
        // catch.
        throw RunRecordingError(e.what());  // already "source:line: reason"
    }
    std::vector<engine::InputEvent> out;
    out.reserve(entries.size());
    for (const auto& entry : entries) {
        if (entry.normalized) Reader(list, source, line).Fail("recorded events are in pixels, not \"norm\"");
        out.push_back(entry.event);
    }
    return out;
}

// Joins the formatted events into a JSON list as plain text. No events give "[]", which ReadEvents
// accepts.
std::string EventList(double t, const std::vector<engine::InputEvent>& events) {
    std::string s = "[";
    for (size_t i = 0; i < events.size(); ++i) {
        if (i) s += ',';
        s += engine::InputScript::FormatLine(t, events[i]);
    }
    return s + "]";
}

}  // namespace

double RunRecording::FrameSeconds() const {
    double s = 0.0;
    // A frame counts for at most 0.3333 s, so one long stall does not inflate the sum: frames of
    // 0.02 s and 2 s add up to 0.3533 s.
    for (const Frame& f : frames) s += std::min(static_cast<double>(f.dt), 0.3333);
    return s;
}

// Builds the text in the order Parse demands: header first, frames before the end line, track
// after it.
std::string RunRecording::Format(bool withTrack) const {
    std::string out;
    json head = {{"wobbleRun", FormatVersion},
                 {"build", start.build},
                 {"level", start.level},
                 {"variant", start.variant},
                 {"levelIndex", start.levelIndex},
                 {"seed", start.seed ? json(*start.seed) : json(nullptr)},
                 {"random", StateHash::Hex(start.random)},
                 {"clocks", ClocksJson(start.clocks)},
                 {"headless", start.headless},
                 {"recordedAt", start.recordedAt},
                 {"run", start.run}};
    // The held input goes in as raw event objects (the input-script form).
    std::string headText = head.dump();
    // Drops the closing brace so that "held" can be appended as ready-made text, after which the
    // brace is put back. The comma is right only because the object already has fields; the frame
    // lines with input rely on the same thing.
    headText.pop_back();
    out += headText + ",\"held\":" + EventList(0.0, start.held) + "}\n";

    // Frames: a run of equal frame times without input is one line.
    double t = 0.0;
    // The index advances inside the body, by the length of the run or by one for a frame with
    // input.
    for (size_t i = 0; i < frames.size();) {
        const Frame& f = frames[i];
        json line = json::object();
        if (f.events.empty()) {
            // Frames join a run only if their times are exactly equal. Three quiet frames of 16667
            // microseconds become {"n":3,"us":16667}; a following frame with input starts its own
            // line even at the same frame time. A run of one omits "n", which Parse takes as 1.
            size_t n = 1;
            while (i + n < frames.size() && frames[i + n].events.empty() && frames[i + n].dt == f.dt) ++n;
            if (n > 1) line["n"] = n;
            PutFrameTime(line, f.dt);
            out += line.dump() + "\n";
            // Adds frame by frame and does not multiply by n, so t gets the same rounding however
            // the frames are grouped into lines.
            for (size_t k = 0; k < n; ++k) t += frames[i + k].dt;
            i += n;
            continue;
        }
        PutFrameTime(line, f.dt);
        // Advanced before the events are written, so they carry the time at the end of their
        // frame: after three frames of 0.02 s, input in the fourth is stamped about 0.08.
        t += f.dt;
        std::string text = line.dump();
        text.pop_back();
        out += text + ",\"in\":" + EventList(t, f.events) + "}\n";
        ++i;
    }
    for (const Hash& h : hashes) out += json{{"second", h.second}, {"hash", StateHash::Hex(h.hash)}}.dump() + "\n";
    // The frame count is stored so that Parse can notice lost or added frame lines.
    out += json{{"end", ToString(end.outcome)}, {"seconds", end.seconds}, {"steps", end.steps},
                {"frames", frames.size()}, {"truncated", end.truncated}}
               .dump() +
           "\n";
    if (track && withTrack) {
        out += json{{"track", {{"bodies", track->Bodies()},
                               {"firstStep", track->FirstStep()},
                               {"samples", track->SampleCount()},
                               {"positionUnit", PoseTrack::PositionUnit},
                               {"rotationUnits", PoseTrack::RotationUnits}}}}
                   .dump() +
               "\n";
        // Each sample is a bare list on its own line, which is how Parse tells it from the object
        // lines.
        for (const std::string& line : track->FormatSamples()) out += line + "\n";
    }
    return out;
}

RunRecording RunRecording::Parse(std::string_view text, const std::string& sourceName) {
    RunRecording rec;
    bool haveHead = false, haveEnd = false;
    // -1 stands for "not read yet"; the fields themselves are refused below 0.
    int64_t endFrames = -1, trackSamples = -1;
    engine::JsonLines::ForEach(
        text,
        [&](int lineNo, const json& j) {
            const Reader r(j, sourceName, lineNo);

            // A track sample: a list of whole numbers.
            if (j.is_array()) {
                // Lists are handled before the header check, but a track can exist only after the
                // header and the end line, so a list placed earlier fails here.
                if (!rec.track) r.Fail("a list outside the track");
                std::vector<int64_t> values;
                values.reserve(j.size());
                for (const json& v : j) {
                    if (!v.is_number_integer()) r.Fail("a track sample holds whole numbers only");
                    values.push_back(v.get<int64_t>());
                }
                if (!rec.track->AppendWritten(values))
                    r.Fail("a track sample needs " + std::to_string(rec.track->BodyCount() * PoseTrack::ValuesPerBody) +
                           " numbers, not " + std::to_string(values.size()));
                return;
            }
            if (!j.is_object()) r.Fail("a line must be a JSON object or a track sample");
            if (!haveHead) {
                if (!j.contains("wobbleRun")) r.Fail("not a run recording (the first line has no \"wobbleRun\")");
                const int64_t version = r.Integer("wobbleRun", 0, INT32_MAX);
                // Checked before Allow, so a file of another format is refused for its version and
                // not for some field unknown here.
                if (version != FormatVersion)
                    r.Fail("recording format " + std::to_string(version) + ", this build reads format " +
                           std::to_string(FormatVersion));
                r.Allow({"wobbleRun", "build", "level", "variant", "levelIndex", "seed", "random", "clocks", "headless",
                         "recordedAt", "run", "held"});
                rec.start.build = r.Text("build");
                rec.start.level = r.Text("level");
                if (rec.start.level.empty()) r.Fail("\"level\" is empty");
                rec.start.variant = static_cast<int>(r.Integer("variant", 0, 1000));
                rec.start.levelIndex = static_cast<int>(r.Integer("levelIndex", INT32_MIN, INT32_MAX));
                // The field must be present even without a seed; null is how Format writes that.
                if (!r.Field("seed").is_null())
                    rec.start.seed = static_cast<uint32_t>(r.Integer("seed", 0, UINT32_MAX));
                rec.start.random = r.Hex("random");
                rec.start.clocks = ReadClocks(r.Field("clocks"), sourceName, lineNo);
                rec.start.headless = r.Boolean("headless");
                rec.start.recordedAt = r.Text("recordedAt");
                rec.start.run = static_cast<int>(r.Integer("run", 0, INT32_MAX));
                rec.start.held = ReadEvents(r.Field("held"), sourceName, lineNo);
                haveHead = true;
                return;
            }
            if (j.contains("us") || j.contains("dt")) {
                if (haveEnd) r.Fail("a frame after the end line");
                r.Allow({"us", "dt", "n", "in"});
                Frame f;
                f.dt = r.FrameTime();
                int64_t n = 1;
                if (j.contains("n")) n = r.Integer("n", 1, 100000000);
                if (j.contains("in")) {
                    if (n != 1) r.Fail("a line of several frames cannot carry input");
                    f.events = ReadEvents(j.at("in"), sourceName, lineNo);
                }
                // Tested before the frames are appended, so a huge "n" is refused without using
                // the memory. With 215990 frames held, n = 10 still fits and n = 11 fails.
                if (rec.frames.size() + static_cast<size_t>(n) > MaxFrames)
                    r.Fail("more than " + std::to_string(MaxFrames) + " frames");
                // Undoes the grouping: each of the n frames becomes its own entry.
                for (int64_t k = 0; k < n; ++k) rec.frames.push_back(f);
            } else if (j.contains("hash")) {
                r.Allow({"second", "hash"});
                Hash h;
                h.second = static_cast<int>(r.Integer("second", 1, INT32_MAX));
                h.hash = r.Hex("hash");
                // Equal seconds are refused too, but gaps are allowed.
                if (!rec.hashes.empty() && h.second <= rec.hashes.back().second) r.Fail("hash seconds must increase");
                rec.hashes.push_back(h);
            } else if (j.contains("end")) {
                if (haveEnd) r.Fail("a second end line");
                r.Allow({"end", "seconds", "steps", "frames", "truncated"});
                const auto outcome = OutcomeFromString(r.Text("end"));
                if (!outcome) r.Fail("unknown end \"" + r.Text("end") + "\"");
                rec.end.outcome = *outcome;
                rec.end.seconds = r.Number("seconds");
                rec.end.steps = r.Integer("steps", 0, INT64_MAX);
                rec.end.truncated = r.Boolean("truncated");
                endFrames = r.Integer("frames", 0, INT64_MAX);
                haveEnd = true;
            } else if (j.contains("track")) {
                if (!haveEnd) r.Fail("the track comes after the end line");
                if (rec.track) r.Fail("a second track");
                const json& t = j.at("track");
                if (!t.is_object()) r.Fail("\"track\" must be an object");
                const Reader tr(t, sourceName, lineNo);
                tr.Allow({"bodies", "firstStep", "samples", "positionUnit", "rotationUnits"});
                const json& bodies = tr.Field("bodies");
                if (!bodies.is_array() || bodies.empty()) tr.Fail("\"bodies\" must be a list of names");
                std::vector<std::string> names;
                for (const json& b : bodies) {
                    if (!b.is_string()) tr.Fail("\"bodies\" must be a list of names");
                    names.push_back(b.get<std::string>());
                }
                // Samples are whole numbers that mean something only in these units, so they must
                // match exactly; nothing is converted.
                if (tr.Number("positionUnit") != PoseTrack::PositionUnit ||
                    tr.Number("rotationUnits") != PoseTrack::RotationUnits)
                    tr.Fail("the track's units are not this build's");
                // From here on, list lines are accepted as samples of this track.
                rec.track = PoseTrack(std::move(names), tr.Integer("firstStep", 1, INT64_MAX));
                trackSamples = tr.Integer("samples", 0, INT64_MAX);
            } else {
                r.Fail("unknown line (neither a frame, a hash, the end nor the track)");
            }
        },
        [&](int lineNo, const std::string& reason) {
            throw RunRecordingError(sourceName + ":" + std::to_string(lineNo) + ": " + reason);
        });
    // These checks need the whole text. A file cut between lines before its end line fails on
    // haveEnd; one cut among the track samples still has its end line and is caught by the sample
    // count.
    if (!haveHead) throw RunRecordingError(sourceName + ": empty, not a run recording");
    if (!haveEnd) throw RunRecordingError(sourceName + ": cut short (no end line)");
    if (endFrames != static_cast<int64_t>(rec.frames.size()))
        throw RunRecordingError(sourceName + ": the end line counts " + std::to_string(endFrames) +
                                " frames, the file holds " + std::to_string(rec.frames.size()));
    if (rec.track && trackSamples != rec.track->SampleCount())
        throw RunRecordingError(sourceName + ": the track counts " + std::to_string(trackSamples) +
                                " samples, the file holds " + std::to_string(rec.track->SampleCount()));
    return rec;
}

RunRecording RunRecording::Load(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as written, without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RunRecordingError(file.string() + ": cannot open the recording (" + std::strerror(errno) + ")");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Tests the file stream, not the buffer: copying an empty file sets the buffer's fail bit, and
    // that case is left to Parse, which reports it as empty.
    if (in.bad()) throw RunRecordingError(file.string() + ": cannot read the recording");
    return Parse(buffer.str(), file.string());
}
