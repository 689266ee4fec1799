/*
 * Turns lines of JSON into a time-ordered list of input events, plays that list into an
 * InputState, and writes single events back as lines. Load reads the text and passes it to Parse,
 * which sends each object through ParseEvent; there a LineReader checks the fields, and a tap or
 * drag becomes several entries. Parse then sorts the entries by time, and ApplyUntil relies on
 * that order as it walks them with one cursor. A bad line ends in an InputScriptError, so no
 * partly parsed script is returned.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/FileAccess.h"
#include "engine/core/JsonLines.h"

#include "engine/core/FloatText.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr double kDefaultDragStep = 1.0 / 60.0;  // s between generated moves
constexpr double kDefaultTapDuration = 0.1;       // s between a tap's down and up
// Positions are stored as floats: a value beyond a float's range has no position to be.
constexpr double kMaxCoordinate = static_cast<double>(std::numeric_limits<float>::max());

// Reads the fields of one line and reports problems with the file and line.
class LineReader {
public:
    LineReader(const json& j, const std::string& source, int line) : _j(j), _source(source), _line(line) {}

    // Declared noreturn because callers rely on it: Normalized has no return after its last Fail,
    // and Key dereferences its optional straight after the check.
    [[noreturn]] void Fail(const std::string& reason) const {
        throw InputScriptError(_source + ":" + std::to_string(_line) + ": " + reason);
    }

    // Every field of the line must be one the type knows; catches typos like "tt".
    void Allow(const std::string& type, std::initializer_list<const char*> fields) const {
        // "t" and "type" belong to every line, so callers list only the fields beyond them. On a
        // "cancel" line, which allows just "id", a stray "x" is refused instead of being ignored.
        for (const auto& item : _j.items()) {
            const bool known = item.key() == "t" || item.key() == "type" ||
                               std::any_of(fields.begin(), fields.end(),
                                           [&](const char* f) { return item.key() == f; });
            if (!known) Fail("unknown field \"" + item.key() + "\" for type \"" + type + "\"");
        }
    }

    bool Has(const char* name) const { return _j.contains(name); }

    double Number(const char* name) const {
        if (!_j.contains(name)) Fail(std::string("missing \"") + name + "\"");
        const json& v = _j.at(name);
        if (!v.is_number()) Fail(std::string("\"") + name + "\" must be a number, not " + v.type_name());
        const double d = v.get<double>();
        if (!std::isfinite(d)) Fail(std::string("\"") + name + "\" must be finite");
        return d;
    }

    double Number(const char* name, double fallback) const { return Has(name) ? Number(name) : fallback; }

    int Integer(const char* name, int fallback) const {
        if (!_j.contains(name)) return fallback;
        const json& v = _j.at(name);
        // Judged by how the JSON number was written: 2 passes, while 2.0 is parsed as a
        // floating-point value and refused.
        if (!v.is_number_integer()) Fail(std::string("\"") + name + "\" must be a whole number");
        const auto i = v.get<int64_t>();
        // Compared while still 64 bits wide, so 3000000000 is reported here and not wrapped by the
        // cast to int.
        if (i < INT32_MIN || i > INT32_MAX) Fail(std::string("\"") + name + "\" is out of range");
        return static_cast<int>(i);
    }

    bool Boolean(const char* name, bool fallback) const {
        if (!_j.contains(name)) return fallback;
        const json& v = _j.at(name);
        if (!v.is_boolean()) Fail(std::string("\"") + name + "\" must be true or false");
        return v.get<bool>();
    }

    std::string Text(const char* name) const {
        if (!_j.contains(name)) Fail(std::string("missing \"") + name + "\"");
        const json& v = _j.at(name);
        if (!v.is_string()) Fail(std::string("\"") + name + "\" must be a string");
        return v.get<std::string>();
    }

    Vector2 Point(const char* name) const {
        if (!_j.contains(name)) Fail(std::string("missing \"") + name + "\"");
        const json& v = _j.at(name);
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            Fail(std::string("\"") + name + "\" must be [x, y]");
        const double x = v[0].get<double>(), y = v[1].get<double>();
        if (!std::isfinite(x) || !std::isfinite(y)) Fail(std::string("\"") + name + "\" must be finite");
        return {Coordinate(name, x), Coordinate(name, y)};
    }

    Vector2 XY() const { return {Coordinate("x", Number("x")), Coordinate("y", Number("y"))}; }

    float Coordinate(const char* name, double d) const {
        // Checked before the cast, since converting a double beyond a float's range is undefined
        // behaviour; 1e39 is finite as a double and still fails here.
        if (std::fabs(d) > kMaxCoordinate) {
            char text[64];
            std::snprintf(text, sizeof text, "%g, beyond the range of a float", d);
            Fail(std::string("\"") + name + "\" is " + text);
        }
        return static_cast<float>(d);
    }

    bool Normalized() const {
        if (!Has("unit")) return false;
        const std::string unit = Text("unit");
        if (unit == "px") return false;
        if (unit == "norm") return true;
        Fail("\"unit\" must be \"px\" or \"norm\", not \"" + unit + "\"");
    }

    int Button() const {
        const int b = Integer("button", 0);
        if (b < 0 || b >= InputState::MouseButtonCount)
            Fail("\"button\" must be 0.." + std::to_string(InputState::MouseButtonCount - 1));
        return b;
    }

    KeyCode Key() const {
        const std::string name = Text("key");
        const auto key = KeyCodeFromName(name);
        if (!key) Fail("unknown key \"" + name + "\"");
        return *key;
    }

private:
    const json& _j;
    const std::string& _source;
    int _line;
};

std::string Num(double d) {
    return engine::ShortestText(d);
}

}  // namespace

// Appends at least one entry to out or throws; Parse depends on this to find the line's own time.
// The first entry of a line carries t itself, and those that a tap or drag adds after it are timed
// from t onwards.
void InputScript::ParseEvent(const json& j, const std::string& sourceName, int lineNo, std::vector<Entry>& out) {
    if (!j.is_object())
        throw InputScriptError(sourceName + ":" + std::to_string(lineNo) + ": a line must be a JSON object");
    const LineReader r(j, sourceName, lineNo);
    const double t = r.Number("t");
    if (t < 0.0) r.Fail("\"t\" must not be negative");
    const std::string type = r.Text("type");

    // Keeps the normalized flag with the entry instead of scaling here, because the screen size is
    // known only when the event is applied.
    auto add = [&](double time, InputEvent e, bool normalized) { out.push_back(Entry{time, e, normalized, lineNo}); };
    // Drags expand into many events; the whole script stays within MaxEvents.
    auto reserve = [&](double events) {
        // Checked for a drag's full count before its first event is appended, so an oversized drag
        // is refused without first filling memory.
        if (static_cast<double>(out.size()) + events > static_cast<double>(MaxEvents))
            r.Fail("the script expands to more than " + std::to_string(MaxEvents) +
                   " events (a drag makes one move per \"step\")");
    };
    reserve(1);
    InputEvent e;
    if (type == "down" || type == "move" || type == "up") {
        r.Allow(type, {"id", "x", "y", "unit"});
        e.type = type == "down" ? InputEventType::TouchDown
                 : type == "move" ? InputEventType::TouchMove
                                  : InputEventType::TouchUp;
        e.id = r.Integer("id", 0);
        e.position = r.XY();
        add(t, e, r.Normalized());
    } else if (type == "cancel") {
        r.Allow(type, {"id"});
        e.type = InputEventType::TouchCancel;
        e.id = r.Integer("id", 0);
        add(t, e, false);
    } else if (type == "tap") {
        r.Allow(type, {"id", "x", "y", "unit", "duration"});
        const double duration = r.Number("duration", kDefaultTapDuration);
        if (duration < 0.0) r.Fail("\"duration\" must not be negative");
        const bool norm = r.Normalized();
        e.id = r.Integer("id", 0);
        e.position = r.XY();
        e.type = InputEventType::TouchDown;
        add(t, e, norm);
        e.type = InputEventType::TouchUp;
        add(t + duration, e, norm);
    } else if (type == "drag") {
        r.Allow(type, {"id", "from", "to", "duration", "step", "release", "unit"});
        const double duration = r.Number("duration");
        if (duration < 0.0) r.Fail("\"duration\" must not be negative");
        const double step = r.Number("step", kDefaultDragStep);
        if (step <= 0.0) r.Fail("\"step\" must be positive");
        const bool norm = r.Normalized();
        const Vector2 from = r.Point("from"), to = r.Point("to");
        // Bounds the quotient before the cast to int below, which would be undefined for a value
        // an int cannot hold. A tiny step such as 1e-300 is caught here too.
        if (duration / step > 1e6) r.Fail("\"duration\" / \"step\" makes more than a million moves");
        // Rounds up, so the moves are no further apart than step, rounding aside: 0.05 s with a
        // step of 0.02 gives 2.5, hence 3 moves. The 1e-9 absorbs division error, so a quotient a
        // hair above 6 gives 6 moves and not 7. A zero duration gives one move, which still brings
        // the finger to its end.
        const int moves = std::max(1, static_cast<int>(std::ceil(duration / step - 1e-9)));
        reserve(moves + 2.0);
        e.id = r.Integer("id", 0);
        e.type = InputEventType::TouchDown;
        e.position = from;
        add(t, e, norm);
        e.type = InputEventType::TouchMove;
        for (int k = 1; k <= moves; ++k) {
            const float f = static_cast<float>(k) / static_cast<float>(moves);
            // The last move takes the end point itself, free of rounding in the interpolation.
            // With 4 moves from x 0 to x 100 the positions are 25, 50, 75 and 100.
            e.position = k == moves ? to : from + (to - from) * f;
            add(t + duration * k / moves, e, norm);
        }
        // The up reuses the end point left in e by the loop. With "release" false the finger stays
        // down, and later lines can go on moving or lift the same id.
        if (r.Boolean("release", true)) {
            e.type = InputEventType::TouchUp;
            add(t + duration, e, norm);
        }
    } else if (type == "mouse_move") {
        r.Allow(type, {"x", "y", "unit"});
        e.type = InputEventType::MouseMove;
        e.position = r.XY();
        add(t, e, r.Normalized());
    } else if (type == "mouse_down" || type == "mouse_up") {
        r.Allow(type, {"button", "x", "y", "unit"});
        // One coordinate is enough to ask for a move, and XY then fails if the other is missing.
        // The move is added first at the same time, so the button changes with the mouse already
        // at the given place.
        if (r.Has("x") || r.Has("y")) {
            InputEvent move;
            move.type = InputEventType::MouseMove;
            move.position = r.XY();
            add(t, move, r.Normalized());
        } else if (r.Has("unit")) {
            r.Fail("\"unit\" without \"x\" and \"y\"");
        }
        e.type = type == "mouse_down" ? InputEventType::MouseDown : InputEventType::MouseUp;
        e.id = r.Button();
        add(t, e, false);
    } else if (type == "key_down" || type == "key_up") {
        r.Allow(type, {"key"});
        e.type = type == "key_down" ? InputEventType::KeyDown : InputEventType::KeyUp;
        e.key = r.Key();
        add(t, e, false);
    } else if (type == "screen") {
        r.Allow(type, {"width", "height"});
        e.type = InputEventType::ScreenSize;
        e.width = r.Integer("width", 0);
        e.height = r.Integer("height", 0);
        if (e.width <= 0 || e.height <= 0) r.Fail("\"width\" and \"height\" must be positive whole numbers");
        add(t, e, false);
    } else {
        r.Fail("unknown type \"" + type +
               "\" (down, move, up, cancel, tap, drag, mouse_move, mouse_down, mouse_up, key_down, key_up, "
               "screen)");
    }
}

InputScript InputScript::Parse(std::string_view text, const std::string& sourceName) {
    // A JSON parser stops at a NUL byte, so whatever follows one would pass unread.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
        throw InputScriptError(sourceName + ":" + std::to_string(line) + ": a NUL byte; an input script is text");
    }
    InputScript script;
    std::vector<Entry>& out = script._entries;
    double lastLineTime = 0.0;
    JsonLines::ForEach(
        text,
        [&](int lineNo, const json& j) {
            const size_t before = out.size();
            ParseEvent(j, sourceName, lineNo, out);
            // Only the first entry of the line is compared with the line before. A tap at 1.0
            // lasting 0.5 may be followed by a line at 1.2, although its up lands at 1.5.
            const double t = out[before].time;
            if (t < lastLineTime)
                LineReader(j, sourceName, lineNo)
                    .Fail("\"t\" " + Num(t) + " is earlier than the line before (" + Num(lastLineTime) + ")");
            lastLineTime = t;
        },
        [&](int lineNo, const std::string& reason) {
            throw InputScriptError(sourceName + ":" + std::to_string(lineNo) + ": " + reason);
        });
    // Drags and taps reach past later lines; keep line order among equal times.
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    return script;
}

InputScript InputScript::Load(const std::filesystem::path& file) {
    // Pipes are fine (a script generated on the fly); a FIFO without a writer reads as empty.
    std::string text, error;
    if (!FileAccess::ReadFileOrStream(file, MaxFileBytes, text, error))
        throw InputScriptError("cannot read the input script " + error);
    return Parse(text, file.string());
}

// Writes only fields that ParseEvent allows for the type, since any other would be refused on
// reading. A mouse button goes out without a position, so the pointer's place has to come from an
// earlier move line.
std::string InputScript::FormatLine(double time, const InputEvent& e) {
    std::string s = "{\"t\":" + Num(time) + ",\"type\":";
    // Positions go through double: exact for a float, so they read back bit for bit.
    auto xy = [&] {
        s += ",\"x\":" + Num(static_cast<double>(e.position.x)) + ",\"y\":" + Num(static_cast<double>(e.position.y));
    };
    switch (e.type) {
        case InputEventType::TouchDown: s += "\"down\",\"id\":" + std::to_string(e.id); xy(); break;
        case InputEventType::TouchMove: s += "\"move\",\"id\":" + std::to_string(e.id); xy(); break;
        case InputEventType::TouchUp: s += "\"up\",\"id\":" + std::to_string(e.id); xy(); break;
        case InputEventType::TouchCancel: s += "\"cancel\",\"id\":" + std::to_string(e.id); break;
        case InputEventType::MouseMove: s += "\"mouse_move\""; xy(); break;
        case InputEventType::MouseDown: s += "\"mouse_down\",\"button\":" + std::to_string(e.id); break;
        case InputEventType::MouseUp: s += "\"mouse_up\",\"button\":" + std::to_string(e.id); break;
        case InputEventType::KeyDown: s += "\"key_down\",\"key\":\"" + std::string(ToString(e.key)) + "\""; break;
        case InputEventType::KeyUp: s += "\"key_up\",\"key\":\"" + std::string(ToString(e.key)) + "\""; break;
        case InputEventType::ScreenSize:
            s += "\"screen\",\"width\":" + std::to_string(e.width) + ",\"height\":" + std::to_string(e.height);
            break;
    }
    s += "}";
    return s;
}

// Plays entries from the cursor on and leaves it at the first one still in the future. A long
// frame can take in several entries in one call, while a time earlier than the next entry applies
// none. The count includes events that the state ignores because they change nothing.
int InputScript::ApplyUntil(double time, InputState& state) {
    int applied = 0;
    while (_next < _entries.size() && _entries[_next].time <= time) {
        const Entry& entry = _entries[_next++];
        // A copy, so the stored entry keeps its fractions and can be scaled afresh after Rewind.
        InputEvent e = entry.event;
        if (entry.normalized) {
            // Uses the size as it is now, so a screen entry applied just before already counts:
            // 0.5, 0.5 on 800 x 600 becomes 400, 300.
            e.position.x *= static_cast<float>(state.ScreenWidth());
            e.position.y *= static_cast<float>(state.ScreenHeight());
        }
        state.Apply(e);
        ++applied;
    }
    return applied;
}

}  // namespace engine
