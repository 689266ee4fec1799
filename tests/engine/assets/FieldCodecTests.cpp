/*
 * Checks how single values and whole records turn into JSON and back through FieldCodec,
 * ReadRecord and WriteRecord. Sample types are declared and registered first, then two helpers
 * drive most tests: RoundTrip writes a value and hands the JSON to Read, which supplies the file
 * and field names that errors quote. The tests move from write-then-read equality to hand-written
 * forms, numeric limits, patching of a filled record and the wording of refusals. Names and field
 * order in the registrations appear in expected messages, so changing them changes test results.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include <functional>

#include "engine/assets/AssetError.h"
#include "engine/assets/FieldCodec.h"

using namespace engine;
using nlohmann::json;

namespace {

// The gap at 5 makes Fast equal 6 while its position is 2, so a codec that mixed up value and
// position would be caught.
enum class CodecMode { Off, Slow = 5, Fast };
ENGINE_ENUM(CodecMode, Off, Slow, Fast)
enum class CodecUnnamed { A, B };

// Gives the nested form of the enum macro something to work on; ScalarsRoundTrip sends
// GraceElapsed through it.
struct CodecHolder {
    enum class Kind { Saved = 0, GraceElapsed = 1 };
    ENGINE_NESTED_ENUM(Kind, Saved, GraceElapsed)
};

// The round-trip test builds this with braces, as in CodecInner{5, "five"}, so it has to stay an
// aggregate with count before label.
struct CodecInner {
    ENGINE_RECORD(CodecInner)
    int count = 2;
    std::string label = "x";
};

// Holds one member for each kind of value a record can carry. A new kind needs a member here, a
// Field call in the registration, and a non-default value with its comparison in
// RecordWithEveryKindRoundTrips.
struct CodecAll {
    ENGINE_RECORD(CodecAll)
    bool b = false;
    int i = 0;
    uint32_t u = 0;
    float f = 0;
    double d = 0;
    std::string s;
    CodecMode mode = CodecMode::Off;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Quaternion q;
    Color c;
    AnimationCurve curve;
    std::vector<int> ints;
    // Kept beside ints because vector<bool> packs its elements and returns proxies, so a codec
    // cannot bind a bool& to one of them.
    std::vector<bool> flags;
    std::vector<CodecInner> inners;
    std::optional<float> maybe;
    std::map<std::string, int> counts;
    CodecInner inner;
};

}  // namespace

// The order of these calls is the order in which an unknown-field error lists the names: "(fields:
// count, label)".
ENGINE_REGISTER_RECORD(CodecInner) {
    t.Field("count", &CodecInner::count);
    t.Field("label", &CodecInner::label);
}

// A member missing from this list would keep its default in the record read back, and the
// round-trip comparison would fail for it.
ENGINE_REGISTER_RECORD(CodecAll) {
    t.Field("b", &CodecAll::b).Field("i", &CodecAll::i).Field("u", &CodecAll::u).Field("f", &CodecAll::f);
    t.Field("d", &CodecAll::d).Field("s", &CodecAll::s).Field("mode", &CodecAll::mode);
    t.Field("v2", &CodecAll::v2).Field("v3", &CodecAll::v3).Field("v4", &CodecAll::v4).Field("q", &CodecAll::q);
    t.Field("c", &CodecAll::c).Field("curve", &CodecAll::curve).Field("ints", &CodecAll::ints);
    t.Field("flags", &CodecAll::flags).Field("inners", &CodecAll::inners).Field("maybe", &CodecAll::maybe);
    t.Field("counts", &CodecAll::counts).Field("inner", &CodecAll::inner);
}

namespace {

template <class V>
V Read(const json& j) {
    // Only a label for messages here, since the JSON comes in as an argument; the bad-value test
    // expects it back from AssetError::File().
    ReadContext ctx("codec.json");
    // This name is the root of the paths in errors: 'value' itself, 'value[1]' for a list element,
    // 'value.count' for a field of a record.
    auto field = ctx.Field("value");
    // Starts from V's default, so a codec that stored nothing would return that default. Expected
    // values should therefore differ from it wherever possible.
    V out{};
    FieldCodec<V>::Read(j, out, ctx);
    return out;
}

// V is deduced from the argument, so 0.1f tests float and 1e-300 tests double. A string literal or
// a particular integer width needs V spelled out.
template <class V>
V RoundTrip(const V& v) {
    return Read<V>(FieldCodec<V>::Write(v));
}

}  // namespace

TEST(FieldCodec, ScalarsRoundTrip) {
    EXPECT_EQ(RoundTrip(true), true);
    EXPECT_EQ(RoundTrip(-123456), -123456);
    // Above INT_MAX (2147483647), so a path through a signed 32-bit int would not return it.
    EXPECT_EQ(RoundTrip<uint32_t>(4000000000u), 4000000000u);
    EXPECT_EQ(RoundTrip(0.1f), 0.1f);
    // Far below the smallest float, so a double narrowed on the way would come back as 0.
    EXPECT_EQ(RoundTrip(1e-300), 1e-300);
    EXPECT_EQ(RoundTrip<std::string>("日本語テキスト \"quoted\"\n"), "日本語テキスト \"quoted\"\n");
    EXPECT_EQ(RoundTrip(CodecMode::Slow), CodecMode::Slow);
    EXPECT_EQ(RoundTrip(CodecUnnamed::B), CodecUnnamed::B);
    EXPECT_EQ(RoundTrip(CodecHolder::Kind::GraceElapsed), CodecHolder::Kind::GraceElapsed);
}

TEST(FieldCodec, MathValuesRoundTrip) {
    EXPECT_EQ(RoundTrip(Vector2(1.5f, -2)), Vector2(1.5f, -2));
    EXPECT_EQ(RoundTrip(Vector3(1, 2, 3)), Vector3(1, 2, 3));
    EXPECT_EQ(RoundTrip(Vector4(1, 2, 3, 4)), Vector4(1, 2, 3, 4));
    const Quaternion q = Quaternion::Euler(10, 80, -30);
    const Quaternion back = RoundTrip(q);
    // Reading normalises a quaternion, which can shift the last bits, hence the comparison with a
    // small tolerance.
    EXPECT_FLOAT_EQ(back.x, q.x);
    EXPECT_FLOAT_EQ(back.w, q.w);
    EXPECT_EQ(RoundTrip(Color(0.25f, 0.5f, 0.75f, 0.1f)), Color(0.25f, 0.5f, 0.75f, 0.1f));
    // The last key lies at time 0.5, out of time order. Keys are compared index by index, so the
    // copy must have the same order as the source curve. The second key has four different
    // numbers, which exposes swapped tangents.
    const AnimationCurve curve({{0, 0, 0, 1}, {1, 2, 3, 4}, {0.5f, 1, -1, -2}});
    const AnimationCurve c2 = RoundTrip(curve);
    // Fatal on a mismatch, because the loop below indexes three keys.
    ASSERT_EQ(c2.Length(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c2.Keys()[i].time, curve.Keys()[i].time);
        EXPECT_EQ(c2.Keys()[i].value, curve.Keys()[i].value);
        EXPECT_EQ(c2.Keys()[i].inTangent, curve.Keys()[i].inTangent);
        EXPECT_EQ(c2.Keys()[i].outTangent, curve.Keys()[i].outTangent);
    }
}

TEST(FieldCodec, RecordWithEveryKindRoundTrips) {
    CodecAll a;
    a.b = true;
    a.i = -7;
    a.u = 9;
    a.f = 2.5f;
    a.d = 1.25;
    a.s = "ボード";
    a.mode = CodecMode::Fast;
    a.v2 = {1, 2};
    a.v3 = {3, 4, 5};
    a.v4 = {6, 7, 8, 9};
    a.q = Quaternion::Euler(0, 90, 0);
    a.c = Color(1, 0, 0.5f, 1);
    a.curve = AnimationCurve::Linear(0, 0, 2, 1);
    a.ints = {3, 1, 2};
    a.flags = {true, false, true};
    a.inners = {CodecInner{5, "five"}, CodecInner{6, "six"}};
    a.maybe = 4.0f;
    a.counts = {{"a", 1}, {"b", 2}};
    a.inner = CodecInner{10, "ten"};

    CodecAll b;
    ReadRecord(WriteRecord(a), b, "roundtrip");
    EXPECT_EQ(b.b, a.b);
    EXPECT_EQ(b.i, a.i);
    EXPECT_EQ(b.u, a.u);
    EXPECT_EQ(b.f, a.f);
    EXPECT_EQ(b.d, a.d);
    EXPECT_EQ(b.s, a.s);
    EXPECT_EQ(b.mode, a.mode);
    EXPECT_EQ(b.v2, a.v2);
    EXPECT_EQ(b.v3, a.v3);
    EXPECT_EQ(b.v4, a.v4);
    EXPECT_EQ(b.q, a.q);
    EXPECT_EQ(b.c, a.c);
    EXPECT_EQ(b.curve.Length(), 2);
    // The line runs from (0, 0) to (2, 1), so halfway, at time 1, it is at 0.5.
    EXPECT_FLOAT_EQ(b.curve.Evaluate(1), 0.5f);
    EXPECT_EQ(b.ints, a.ints);
    EXPECT_EQ(b.flags, a.flags);
    ASSERT_EQ(b.inners.size(), 2u);
    EXPECT_EQ(b.inners[1].count, 6);
    EXPECT_EQ(b.inners[1].label, "six");
    EXPECT_EQ(b.maybe, 4.0f);
    EXPECT_EQ(b.counts, a.counts);
    EXPECT_EQ(b.inner.count, 10);
    // A named enum is written by name, not as its number 6.
    EXPECT_EQ(WriteRecord(a)["mode"], "Fast");
}

TEST(FieldCodec, ReadsTheHandWrittenForms) {
    // Stored as a double, yet accepted because it has no fraction; 1.5 is refused in the bad-value
    // cases.
    EXPECT_EQ(Read<int>(json(3.0)), 3);
    EXPECT_EQ(Read<CodecMode>(json(6)), CodecMode::Fast);
    EXPECT_EQ(Read<CodecMode>(json("Slow")), CodecMode::Slow);
    EXPECT_EQ(Read<Vector3>(json::parse(R"({"x": 1, "y": 2, "z": 3})")), Vector3(1, 2, 3));
    // Three numbers are Euler angles in degrees. Four in an array are refused, and raw components
    // need the object form.
    EXPECT_EQ(Read<Quaternion>(json::parse("[0, 90, 0]")), Quaternion::Euler(0, 90, 0));
    // A non-unit quaternion object is normalised.
    EXPECT_EQ(Read<Quaternion>(json::parse(R"({"x": 0, "y": 0, "z": 0, "w": 2})")), Quaternion::Identity());
    EXPECT_EQ(Read<Color>(json("#FF8000")), Color::FromBytes(255, 128, 0));
    // Lower-case digits work too, and a fourth pair is alpha: hex 40 is 64.
    EXPECT_EQ(Read<Color>(json("#ff800040")), Color::FromBytes(255, 128, 0, 64));
    // With three components alpha becomes 1.
    EXPECT_EQ(Read<Color>(json::parse("[0.5, 0.5, 0.5]")), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Read<Color>(json::parse(R"({"r": 1, "g": 0, "b": 0})")), Color::Red());
    // Both key forms may be mixed in one list, and the tangents may be left out.
    const AnimationCurve curve = Read<AnimationCurve>(json::parse(R"([[0, 0], {"time": 1, "value": 10}])"));
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 10);
    EXPECT_FALSE(Read<std::optional<int>>(json()).has_value());
}

TEST(FieldCodec, WholeNumbersWrittenAsDoublesReadUpToTheTypesEnd) {
    // 2^63 is one more than INT64_MAX, so the conversion must not pass through a signed 64-bit
    // integer.
    EXPECT_EQ(Read<uint64_t>(json::parse("9.223372036854775808e18")), uint64_t{1} << 63);
    // Doubles just below 2^64 are 2048 apart, so this text parses to 2^64 - 2048, the largest
    // double a uint64_t can hold.
    EXPECT_EQ(Read<uint64_t>(json::parse("1.8446744073709550e19")), 18446744073709549568ull);
    // The lowest value is a power of two and exact as a double, so the lower bound has to include
    // it.
    EXPECT_EQ(Read<int64_t>(json::parse("-9.223372036854775808e18")), INT64_MIN);
    EXPECT_EQ(Read<int>(json::parse("-2147483648.0")), INT_MIN);
}

// ReadRecord changes only the keys present: count keeps the caller's 42 and does not fall back to
// the declared default of 2.
TEST(FieldCodec, RecordsKeepUnlistedFields) {
    CodecInner in;
    in.count = 42;
    ReadRecord(json::parse(R"({"label": "only"})"), in, "patch");
    EXPECT_EQ(in.count, 42);
    EXPECT_EQ(in.label, "only");
}

TEST(FieldCodec, BadValuesNameTheFieldAndTheProblem) {
    using Reader = std::function<void(const json&)>;
    // The argument is there only for its type. Each returned lambda has the same signature, so one
    // table can hold cases for different value types.
    auto reader = [](auto tag) -> Reader {
        using V = decltype(tag);
        return [](const json& j) { Read<V>(j); };
    };
    struct Case {
        const char* what;
        Reader read;
        const char* input;
        // Fragments that must all occur in the message; the rest of the wording is free to change.
        std::vector<std::string> expected;
    };
    // The doubles 2^64, 2^63 and 2^31 are each one past the end of their type. INT64_MAX itself
    // rounds to 2^63 as a double, so a "not greater than the maximum" test done in doubles would
    // let 2^63 in.
    const std::vector<Case> cases = {
        {"float from a string", reader(0.0f), R"("heavy")", {"field 'value'", "expected a number, got string \"heavy\""}},
        {"int from a fraction", reader(0), "1.5", {"expected a whole number, got number 1.5"}},
        {"int out of range", reader(0), "30000000000", {"out of range"}},
        // Found by the template fuzzer: whole numbers written as doubles beyond a long long
        // were cast without a check (undefined behaviour).
        {"uint64 from a double of 2^64", reader(uint64_t{0}), "1.8446744073709552e19", {"out of range"}},
        {"int64 from a double of 2^63", reader(int64_t{0}), "9.223372036854775808e18", {"out of range"}},
        {"int from a double of 2^31", reader(0), "2147483648.0", {"out of range"}},
        {"bool from a number", reader(false), "1", {"expected true or false, got number 1"}},
        {"string from a number", reader(std::string()), "5", {"expected a string"}},
        {"unknown enum name", reader(CodecMode::Off), R"("Medium")", {"unknown enum value \"Medium\"", "Off, Slow, Fast"}},
        {"enum without names", reader(CodecUnnamed::A), R"("A")", {"has no names"}},
        {"short vector", reader(Vector3()), "[1, 2]", {"expected a Vector3", "an array of 2"}},
        {"vector key", reader(Vector3()), R"({"x": 1, "y": 2, "q": 3})", {"unknown key \"q\""}},
        {"vector missing key", reader(Vector3()), R"({"x": 1, "y": 2})", {"missing \"z\""}},
        {"quaternion as four numbers", reader(Quaternion()), "[0, 0, 0, 1]", {"Euler degrees"}},
        {"zero quaternion", reader(Quaternion()), R"({"x": 0, "y": 0, "z": 0, "w": 0})", {"length 0"}},
        {"colour in bytes", reader(Color()), "[255, 0, 0]", {"outside 0..1", "#RRGGBB"}},
        {"colour hex digits", reader(Color()), R"("#GG0000")", {"expected a colour"}},
        {"curve key", reader(AnimationCurve()), "[[0]]", {"field 'value[0]'", "expected a key"}},
        {"list element", reader(std::vector<int>()), R"([1, "a"])", {"field 'value[1]'", "expected a whole number"}},
        {"map entry", reader(std::map<std::string, int>()), R"({"k": true})", {"field 'value[\"k\"]'"}},
        {"record field", reader(CodecInner()), R"({"nope": 1})",
         {"field 'value.nope'", "unknown field 'nope' of CodecInner (fields: count, label)"}},
        {"record sub-field type", reader(CodecInner()), R"({"count": "many"})", {"field 'value.count'", "expected a whole number"}},
        {"reference outside a template", reader(Ref<GameObject>()), R"("Body/Hips")", {"only possible inside templates"}},
        {"unknown asset", reader(std::shared_ptr<const CodecInner>()), R"("NoSuchCodecAsset")",
         {"no CodecInner asset named 'NoSuchCodecAsset'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.read(json::parse(c.input));
            // Reached only when the read succeeds. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "no error for " << c.input;
        } catch (const AssetError& e) {
            EXPECT_EQ(e.File(), "codec.json");
            for (const auto& part : c.expected) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    }
}

TEST(FieldCodec, EnumNamesAreDeclaredOnce) {
    EXPECT_STREQ(EnumName(CodecMode::Slow), "Slow");
    EXPECT_EQ(EnumParse<CodecMode>("Fast"), CodecMode::Fast);
    // Names are matched with case, and an unknown one gives an empty optional.
    EXPECT_FALSE(EnumParse<CodecMode>("fast").has_value());
    // Without declared names the result is a null pointer, so callers must test it before using it
    // as a string.
    EXPECT_EQ(EnumName(CodecUnnamed::A), nullptr);
    // An enum without names is written as its number, here 1 for B, and is read back the same way.
    EXPECT_EQ(FieldCodec<CodecUnnamed>::Write(CodecUnnamed::B), json(1));
}
