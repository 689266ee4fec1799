/*
 * Takes input scripts, one JSON object per line, from text to applied input. Parse and Load turn
 * lines into timed entries, with a drag or tap line becoming several, and throw InputScriptError
 * when they refuse the input. ApplyUntil then hands the entries that are due to an InputState,
 * going on from where the previous call stopped until Rewind starts over. The state keeps its own
 * frames, so a caller that wants edges per frame calls BeginFrame before ApplyUntil. FormatLine
 * goes the other way and must give text that Parse reads back unchanged.
 */
#include "engine/input/InputScript.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

#include "engine/TempFolder.h"

using engine::InputEventType;
using engine::InputScript;
using engine::InputScriptError;
using engine::InputState;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// The message of the error that parsing text raises, or "" when it parses.
std::string ParseError(const std::string& text) {
    // Only InputScriptError is caught, so an exception of another type escapes and fails the
    // calling test instead of passing as a message.
    try {
        (void)InputScript::Parse(text, "ride.jsonl");
    } catch (const InputScriptError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// One line per event type, with times that repeat but never go back, because Parse refuses a "t"
// earlier than the one before it.
TEST(InputScript, ReadsEveryEventType) {
    const std::string text =
        "{\"t\": 0, \"type\": \"screen\", \"width\": 720, \"height\": 1280}\n"
        "{\"t\": 0.25, \"type\": \"down\", \"id\": 2, \"x\": 10, \"y\": 20}\n"
        "{\"t\": 0.5, \"type\": \"move\", \"id\": 2, \"x\": 11.5, \"y\": 21}\n"
        "{\"t\": 0.5, \"type\": \"up\", \"id\": 2, \"x\": 12, \"y\": 22}\n"
        "{\"t\": 1, \"type\": \"cancel\", \"id\": 4}\n"
        "{\"t\": 1, \"type\": \"mouse_move\", \"x\": 5, \"y\": 6}\n"
        "{\"t\": 1.5, \"type\": \"mouse_down\", \"button\": 1}\n"
        "{\"t\": 2, \"type\": \"mouse_up\"}\n"
        "{\"t\": 2, \"type\": \"key_down\", \"key\": \"space\"}\n"
        "{\"t\": 3, \"type\": \"key_up\", \"key\": \"LeftArrow\"}\n";
    const InputScript script = InputScript::Parse(text, "all.jsonl");
    const auto& e = script.Entries();
    // ASSERT rather than EXPECT: the indexing below would run past the end if entries were
    // missing.
    ASSERT_EQ(e.size(), 10u);
    EXPECT_EQ(e[0].event.type, InputEventType::ScreenSize);
    EXPECT_EQ(e[0].event.width, 720);
    EXPECT_EQ(e[1].event.type, InputEventType::TouchDown);
    EXPECT_EQ(e[1].event.id, 2);
    EXPECT_EQ(e[1].time, 0.25);
    EXPECT_EQ(e[1].line, 2);
    EXPECT_EQ(e[2].event.position, Vector2(11.5f, 21));
    EXPECT_EQ(e[3].event.type, InputEventType::TouchUp);
    EXPECT_EQ(e[4].event.type, InputEventType::TouchCancel);
    EXPECT_EQ(e[4].event.id, 4);
    EXPECT_EQ(e[5].event.type, InputEventType::MouseMove);
    EXPECT_EQ(e[6].event.type, InputEventType::MouseDown);
    EXPECT_EQ(e[6].event.id, 1);
    EXPECT_EQ(e[7].event.type, InputEventType::MouseUp);
    // The mouse_up line names no button, which means button 0.
    EXPECT_EQ(e[7].event.id, 0);
    // The script spells this key "space" in lower case, so the lookup must not insist on the
    // capital.
    EXPECT_EQ(e[8].event.key, KeyCode::Space);
    EXPECT_EQ(e[9].event.type, InputEventType::KeyUp);
    // The duration is the time of the last entry, here the key_up at 3.
    EXPECT_EQ(script.Duration(), 3.0);
}

TEST(InputScript, SkipsCommentsBlankLinesLineEndingsAndAByteOrderMark) {
    // The escape \xBF ends at the '#' because that is no hex digit. A comment starting directly
    // with a letter such as 'a' would be swallowed into the escape.
    const std::string text =
        "\xEF\xBB\xBF# a comment\r\n"
        "\r\n"
        "   \t\n"
        "  # indented comment\n"
        "{\"t\": 1, \"type\": \"key_down\", \"key\": \"A\"}\r\n"
        "{\"t\": 2, \"type\": \"key_up\", \"key\": \"A\"}";  // no final line feed
    const InputScript script = InputScript::Parse(text, "x");
    ASSERT_EQ(script.Entries().size(), 2u);
    EXPECT_EQ(script.Entries()[0].line, 5);
    EXPECT_EQ(script.Entries()[1].line, 6);
}

TEST(InputScript, EventsApplyInTheFirstFrameWhoseTimeReachesThem) {
    InputScript script = InputScript::Parse(
        "{\"t\": 0.1, \"type\": \"down\", \"x\": 100, \"y\": 100}\n"
        "{\"t\": 0.15, \"type\": \"up\", \"x\": 100, \"y\": 100}\n"
        "{\"t\": 0.3, \"type\": \"key_down\", \"key\": \"W\"}\n",
        "frames");
    InputState s;
    const double frame = 0.1;
    // BeginFrame comes before ApplyUntil in each frame. Called after it, it would clear the press
    // and release edges before they could be read.
    s.BeginFrame();
    EXPECT_EQ(script.ApplyUntil(0 * frame, s), 0);
    s.BeginFrame();
    EXPECT_EQ(script.ApplyUntil(1 * frame, s), 1);  // t exactly the frame time
    EXPECT_TRUE(s.GetMouseButtonDown(0));
    s.BeginFrame();
    // The up at 0.15 lies between frames 0.1 and 0.2 and waits for the later one, so no event is
    // applied early.
    EXPECT_EQ(script.ApplyUntil(2 * frame, s), 1);
    EXPECT_TRUE(s.GetMouseButtonUp(0));
    s.BeginFrame();
    // The literal is the same double that "t": 0.3 parses to, which makes this the equal-time case
    // again; 3 * frame would come out slightly above 0.3.
    EXPECT_EQ(script.ApplyUntil(0.3, s), 1);
    EXPECT_EQ(s.GetAxisRaw("Vertical"), 1.0f);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(script.ApplyUntil(100, s), 0);
    script.Rewind();
    EXPECT_FALSE(script.Finished());
    // Rewind moves the script back but leaves the state alone. W is still held from the first
    // pass, yet its key_down is counted, so the result is the number of entries handed over and
    // not the number of changes.
    EXPECT_EQ(script.ApplyUntil(100, s), 3);
}

TEST(InputScript, NormalisedPositionsScaleWithTheScreenWhenApplied) {
    // Fractions are resolved against the screen size the state has when the event is applied, so
    // entries with equal times must keep their file order. If the first down ran before the screen
    // line, it would be scaled by the state's starting size of 1080 x 1920 and land on (540, 480).
    InputScript script = InputScript::Parse(
        "{\"t\": 0, \"type\": \"screen\", \"width\": 1000, \"height\": 2000}\n"
        "{\"t\": 0, \"type\": \"down\", \"x\": 0.5, \"y\": 0.25, \"unit\": \"norm\"}\n"
        "{\"t\": 1, \"type\": \"screen\", \"width\": 400, \"height\": 800}\n"
        "{\"t\": 1, \"type\": \"move\", \"x\": 1, \"y\": 1, \"unit\": \"norm\"}\n"
        "{\"t\": 1, \"type\": \"mouse_down\", \"x\": 0.1, \"y\": 0.1, \"unit\": \"norm\", \"button\": 2}\n"
        "{\"t\": 2, \"type\": \"move\", \"x\": 7, \"y\": 8, \"unit\": \"px\"}\n",
        "norm");
    InputState s;
    script.ApplyUntil(0, s);
    // 0.5 * 1000 and 0.25 * 2000 are both 500.
    EXPECT_EQ(s.GetTouch(0).position, Vector2(500, 500));
    s.BeginFrame();
    script.ApplyUntil(1, s);
    // The screen line at t 1 shrank the window first, so (1, 1) is now (400, 800) and not (1000,
    // 2000).
    EXPECT_EQ(s.GetTouch(0).position, Vector2(400, 800));
    EXPECT_EQ(s.MousePosition(), Vector2(40, 80));  // the mouse moved last
    EXPECT_TRUE(s.GetMouseButton(2));
    s.BeginFrame();
    script.ApplyUntil(2, s);
    // "px" positions are taken as they are, whatever the screen size.
    EXPECT_EQ(s.GetTouch(0).position, Vector2(7, 8));
}

TEST(InputScript, ADragExpandsIntoADownStepsOfMovesAndAnUp) {
    const InputScript script = InputScript::Parse(
        "{\"t\": 1, \"type\": \"drag\", \"from\": [0, 0], \"to\": [100, 50], \"duration\": 0.5, \"step\": 0.1}\n"
        "{\"t\": 1.2, \"type\": \"key_down\", \"key\": \"Space\"}\n",
        "drag");
    const auto& e = script.Entries();
    // 0.5 / 0.1 gives five moves, each a fifth of the way: (20, 10), (40, 20) and so on to (100,
    // 50).
    ASSERT_EQ(e.size(), 8u);  // down, 5 moves, the key in between, up
    EXPECT_EQ(e[0].event.type, InputEventType::TouchDown);
    EXPECT_EQ(e[0].time, 1.0);
    EXPECT_EQ(e[0].event.position, Vector2(0, 0));
    EXPECT_EQ(e[1].event.type, InputEventType::TouchMove);
    // Times in the middle of a drag come from arithmetic and are compared with a tolerance. The
    // last move and the up are compared exactly, because they must fall on t + duration.
    EXPECT_NEAR(e[1].time, 1.1, 1e-12);
    EXPECT_EQ(e[1].event.position, Vector2(20, 10));
    EXPECT_EQ(e[2].event.position, Vector2(40, 20));
    EXPECT_EQ(e[3].event.type, InputEventType::KeyDown);  // 1.2 sorts after the move at 1.2
    EXPECT_EQ(e[6].event.position, Vector2(100, 50));
    EXPECT_EQ(e[6].time, 1.5);
    // The up shares its time with the last move and has to sort after it; a move for a finger
    // already lifted would be dropped by the state.
    EXPECT_EQ(e[7].event.type, InputEventType::TouchUp);
    EXPECT_EQ(e[7].time, 1.5);

    const InputScript held = InputScript::Parse(
        "{\"t\": 0, \"type\": \"drag\", \"id\": 3, \"from\": [0, 0], \"to\": [10, 0], \"duration\": 0, \"release\": false}",
        "held");
    // With duration 0 there are no steps to spread out, so a single move goes straight to the
    // target. "release": false leaves out the up and keeps the finger down.
    ASSERT_EQ(held.Entries().size(), 2u);
    EXPECT_EQ(held.Entries()[1].event.type, InputEventType::TouchMove);
    EXPECT_EQ(held.Entries()[1].event.id, 3);
}

TEST(InputScript, ATapIsADownAndAnUp) {
    InputScript script = InputScript::Parse(
        "{\"t\": 2, \"type\": \"tap\", \"x\": 5, \"y\": 5}\n"
        "{\"t\": 3, \"type\": \"tap\", \"x\": 5, \"y\": 5, \"duration\": 0}\n",
        "tap");
    ASSERT_EQ(script.Entries().size(), 4u);
    // Without a "duration" the up follows 0.1 after the down.
    EXPECT_EQ(script.Entries()[1].time, 2.1);
    // No BeginFrame runs in this test, so both taps, four events in all, fall into one frame and
    // their edges are seen together.
    InputState s;
    script.ApplyUntil(3, s);  // the zero-length tap presses and releases in one frame
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(s.GetMouseButtonDown(0));
    EXPECT_TRUE(s.GetMouseButtonUp(0));
}

TEST(InputScript, BadLinesAreRefusedWithTheFileTheLineAndTheReason) {
    const std::string ok = "{\"t\": 0, \"type\": \"down\", \"x\": 1, \"y\": 1}\n";
    using namespace std::string_literals;
    const std::pair<std::string, std::string> cases[] = {
        {"{\"t\": 0, \"type\": \"down\", \"x\": 1", "ride.jsonl:2: not valid JSON"},
        {"[1, 2]", "ride.jsonl:2: a line must be a JSON object"},
        {"{\"type\": \"down\", \"x\": 1, \"y\": 1}", "ride.jsonl:2: missing \"t\""},
        {"{\"t\": \"soon\", \"type\": \"down\"}", "\"t\" must be a number, not string"},
        {"{\"t\": -1, \"type\": \"down\", \"x\": 1, \"y\": 1}", "\"t\" must not be negative"},
        {"{\"t\": 1, \"type\": \"jump\"}", "ride.jsonl:2: unknown type \"jump\""},
        {"{\"t\": 1, \"tt\": 2, \"type\": \"down\", \"x\": 1, \"y\": 1}", "unknown field \"tt\" for type \"down\""},
        {"{\"t\": 1, \"type\": \"down\", \"x\": 1}", "missing \"y\""},
        {"{\"t\": 1, \"type\": \"down\", \"x\": 1, \"y\": 1, \"id\": 1.5}", "\"id\" must be a whole number"},
        {"{\"t\": 1, \"type\": \"down\", \"x\": 1, \"y\": 1, \"unit\": \"cm\"}", "\"unit\" must be \"px\" or \"norm\""},
        {"{\"t\": 1, \"type\": \"key_down\", \"key\": \"Spacebar\"}", "unknown key \"Spacebar\""},
        {"{\"t\": 1, \"type\": \"mouse_down\", \"button\": 7}", "\"button\" must be 0..4"},
        {"{\"t\": 1, \"type\": \"mouse_down\", \"unit\": \"norm\"}", "\"unit\" without \"x\" and \"y\""},
        {"{\"t\": 1, \"type\": \"drag\", \"from\": [0], \"to\": [1, 1], \"duration\": 1}", "\"from\" must be [x, y]"},
        {"{\"t\": 1, \"type\": \"drag\", \"from\": [0, 0], \"to\": [1, 1]}", "missing \"duration\""},
        {"{\"t\": 1, \"type\": \"drag\", \"from\": [0, 0], \"to\": [1, 1], \"duration\": 1, \"step\": 0}",
         "\"step\" must be positive"},
        {"{\"t\": 1, \"type\": \"tap\", \"x\": 1, \"y\": 1, \"duration\": -1}", "\"duration\" must not be negative"},
        {"{\"t\": 1, \"type\": \"screen\", \"width\": 0, \"height\": 5}", "must be positive whole numbers"},
        {"{\"t\": 1, \"type\": \"screen\", \"width\": 100, \"height\": 5, \"dpi\": 3}", "unknown field \"dpi\""},
        // A number beyond a double's range is a JSON error of its own kind, still placed.
        {"{\"t\": 1e400, \"type\": \"down\", \"x\": 1, \"y\": 1}", "ride.jsonl:2: not valid JSON"},
        {"{\"t\": 1, \"type\": \"down\", \"x\": 1e300, \"y\": 1}", "\"x\" is 1e+300, beyond the range of a float"},
        {"{\"t\": 1, \"type\": \"drag\", \"from\": [0, -4e38], \"to\": [1, 1], \"duration\": 1}",
         "\"from\" is -4e+38, beyond the range of a float"},
        // A JSON parser stops reading at a NUL; what follows it must not pass unseen.
        {"{\"t\": 1, \"type\": \"up\", \"x\": 1, \"y\": 1}"s + '\0' + "rm -rf /", "ride.jsonl:2: a NUL byte"},
    };
    for (const auto& [line, message] : cases) {
        const std::string error = ParseError(ok + line + "\n");
        EXPECT_NE(error.find(message), std::string::npos) << line << "\n  gave: " << error;
        // rfind from position 0 can match only at the very start, so this checks the prefix even
        // for cases whose expected text leaves the place out.
        EXPECT_EQ(error.rfind("ride.jsonl:2: ", 0), 0u) << error;
    }
    EXPECT_NE(ParseError("{\"t\": 2, \"type\": \"up\", \"x\": 1, \"y\": 1}\n\n"
                         "{\"t\": 1, \"type\": \"up\", \"x\": 1, \"y\": 1}")
                  .find("ride.jsonl:3: \"t\" 1 is earlier than the line before (2)"),
              std::string::npos);
    // Shows that the shared first line parses by itself, so the errors above belong to the second
    // line.
    EXPECT_EQ(ParseError(ok), "");
}

// A few kilobytes of drags with tiny steps would expand into tens of millions of
// events; the whole script is capped, not only each line.
TEST(InputScript, AScriptThatExpandsBeyondTheEventCapIsRefusedAtTheLineThatCrossesIt) {
    // With its down and up this line makes 600,002 events: one stays under the cap of 1,000,000,
    // while two reach 1,200,004.
    const std::string drag = "{\"t\": 0, \"type\": \"drag\", \"from\": [0, 0], \"to\": [9, 9], \"duration\": 6000, "
                             "\"step\": 0.01}\n";  // 600,000 moves
    EXPECT_EQ(ParseError(drag), "");
    const std::string error = ParseError(drag + drag);
    EXPECT_NE(error.find("ride.jsonl:2: the script expands to more than 1000000 events"), std::string::npos) << error;
    std::string many;
    for (int i = 0; i < 100; ++i) many += drag;
    EXPECT_NE(ParseError(many).find("ride.jsonl:2: "), std::string::npos);
}

// A FIFO nobody writes to reads as an empty script instead of hanging the start; a
// file over the size limit is refused before it is read.
TEST(InputScript, LoadingNeverWaitsOnAFifoAndRefusesAnOversizedFile) {
    testsupport::TempFolder dir;
    const auto fifo = dir / "ride.fifo";
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain blocking open
    // in Load would hang the test here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(InputScript::Load(fifo).Entries().empty());

    const auto huge = dir / "huge.jsonl";
    // resize_file needs an existing file, hence the empty one first. One byte above MaxFileBytes
    // is the smallest size that must be refused.
    testsupport::TempFolder::WriteFile(huge, "");
    std::filesystem::resize_file(huge, InputScript::MaxFileBytes + 1);  // sparse: no disk used
    try {
        (void)InputScript::Load(huge);
        // FAIL records the failure and returns from the test; it throws nothing that the catch
        // below could take for the expected error.
        FAIL() << "expected an error";
    } catch (const InputScriptError& e) {
        EXPECT_NE(std::string(e.what()).find(huge.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("over the limit"), std::string::npos) << e.what();
    }
}

// Unlike a silent FIFO, which loads as an empty script, a path that does not exist is an error.
TEST(InputScript, LoadingAMissingFileNamesIt) {
    try {
        (void)InputScript::Load("/nonexistent/ride.jsonl");
        FAIL() << "expected an error";
    } catch (const InputScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/ride.jsonl"), std::string::npos) << e.what();
    }
}

TEST(InputScript, LoadsAFileAndTheDocumentedExampleParses) {
    // The example of docs/input-script.md must stay a valid script.
    std::ifstream doc(std::string(WOBBLE_SOURCE_DIR) + "/docs/input-script.md");
    ASSERT_TRUE(doc) << "docs/input-script.md not found";
    std::stringstream all;
    all << doc.rdbuf();
    const std::string text = all.str();
    // The opening fence is 9 characters long with its line feed, which is the 9 added to start and
    // taken off the length below.
    const auto start = text.find("```jsonl\n");
    ASSERT_NE(start, std::string::npos);
    const auto end = text.find("```", start + 9);
    testsupport::TempFolder dir;
    testsupport::TempFolder::WriteFile(dir / "example.jsonl", text.substr(start + 9, end - start - 9));
    InputScript script = InputScript::Load(dir / "example.jsonl");
    EXPECT_GT(script.Entries().size(), 10u);
    InputState s;
    script.ApplyUntil(0.5, s);
    // This position and the entry count above are tied to the example's text, so editing the
    // example can mean editing them too.
    EXPECT_EQ(s.GetTouch(0).position, Vector2(540, 960));
    script.ApplyUntil(script.Duration(), s);
    EXPECT_TRUE(script.Finished());
}

TEST(InputScript, FormattedLinesReadBackExactly) {
    // The floats are hard to print briefly: 1e-7, the largest finite float, and 16777217, which a
    // float stores as 16777216. Too few digits in FormatLine would bring back a neighbouring
    // value.
    const engine::InputEvent events[] = {
        {InputEventType::TouchDown, 1, {123.456f, 1e-7f}},
        {InputEventType::TouchMove, 1, {-0.1f, 16777217.0f}},
        {InputEventType::TouchUp, 1, {3.4028235e38f, 0.3f}},
        {InputEventType::TouchCancel, 2, {}},
        {InputEventType::MouseMove, 0, {0.5f, 0.25f}},
        {InputEventType::MouseDown, 2, {}},
        {InputEventType::MouseUp, 2, {}},
        {InputEventType::KeyDown, 0, {}, KeyCode::F11},
        {InputEventType::KeyUp, 0, {}, KeyCode::Alpha0},
        {InputEventType::ScreenSize, 0, {}, KeyCode::None, 1920, 1080},
    };
    // 1/3 and the widened 0.1f need up to 17 significant digits to survive as doubles. The list
    // itself is not ascending, but the 1e5 * i added below exceeds its largest value, so the times
    // still rise from line to line as Parse demands.
    const double times[] = {0.0, 1.0 / 3.0, 0.1f, 12345.678901234567};
    std::string text;
    for (size_t i = 0; i < std::size(events); ++i)
        text += InputScript::FormatLine(times[i % std::size(times)] + 1e5 * static_cast<double>(i), events[i]) + "\n";
    const InputScript script = InputScript::Parse(text, "formatted");
    ASSERT_EQ(script.Entries().size(), std::size(events));
    for (size_t i = 0; i < std::size(events); ++i) {
        EXPECT_EQ(script.Entries()[i].event, events[i]) << InputScript::FormatLine(0, events[i]);
        // The same expression as when writing, so the comparison can be exact.
        EXPECT_EQ(script.Entries()[i].time, times[i % std::size(times)] + 1e5 * static_cast<double>(i));
    }
}
