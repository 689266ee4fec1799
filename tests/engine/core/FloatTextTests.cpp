// FloatText: the shortest round-trip text and the strict reading, the same on every
// standard library. Natively the public functions are the library's to_chars/from_chars,
// so the portable forms (which the web build uses) are held against them here, over
// hand-picked values and many random bit patterns; under the web build both sides are
// the portable form and the hand-picked table still pins the text.
#include "engine/core/FloatText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

using engine::ParseFloatText;
using engine::ShortestText;
namespace detail = engine::float_text_detail;

namespace {

// Copies the bytes instead of casting a pointer, which the aliasing rules of C++ forbid. Bits has
// to be as wide as T, because sizeof v bytes are read from b: uint32_t for float, uint64_t for
// double. For example 0x3F800000 becomes 1.0f.
template <typename T, typename Bits>
T FromBits(Bits b) {
    T v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

}  // namespace

TEST(FloatText, KnownTexts) {
    struct Case {
        double value;
        bool asFloat;
        const char* text;
    };
    // The shorter of plain and exponent form wins, and a tie goes to plain: 1e-4 is "1e-04" (5
    // characters against 6 for "0.0001"), while 0.001 stays plain because "1e-03" is just as long.
    // The exponent has a sign and at least two digits.
    const Case cases[] = {
        {0.1, true, "0.1"},           {0.1, false, "0.1"},         {250.0, true, "250"},
        {1e-5, false, "1e-05"},       {1e-4, true, "1e-04"},       {0.001, false, "0.001"},
        {397605984.0, true, "397605984"}, {1e21, false, "1e+21"}, {123456.0, true, "123456"},
        {-2.5, true, "-2.5"},         {0.0, true, "0"},            {-0.0, false, "-0"},
        {3.4028234663852886e38, true, "3.4028235e+38"},           {1.0 / 3.0, false, "0.3333333333333333"},
        {100.0, false, "100"},        {1e16, false, "1e+16"},      {0.02, true, "0.02"},
        {std::numeric_limits<double>::infinity(), false, "inf"},  {-std::numeric_limits<double>::infinity(), true, "-inf"},
    };
    for (const Case& c : cases) {
        // The cast picks the float overload, which matters for the digits: 0.1f needs just "0.1"
        // to be told from its float neighbours, but the same value printed as a double would be
        // 0.10000000149011612.
        const std::string got = c.asFloat ? ShortestText(static_cast<float>(c.value)) : ShortestText(c.value);
        const std::string portable = c.asFloat ? engine::float_text_detail::PortableShortestText(static_cast<float>(c.value))
                                               : engine::float_text_detail::PortableShortestText(c.value);
        EXPECT_EQ(got, c.text) << c.value << (c.asFloat ? " as float" : " as double");
        EXPECT_EQ(portable, c.text) << c.value << (c.asFloat ? " as float (portable)" : " as double (portable)");
    }
}

TEST(FloatText, PortableTextMatchesTheLibraryOnRandomValues) {
    // The fixed seed gives the same values on every run, so a reported mismatch can be reproduced.
    std::mt19937_64 rng(20240518);
    int floatMismatches = 0, doubleMismatches = 0;
    std::string firstFloat, firstDouble;
    for (int i = 0; i < 50000; ++i) {
        const float f = FromBits<float>(static_cast<uint32_t>(rng()));
        const double d = FromBits<double>(static_cast<uint64_t>(rng()));
        // Values as the game writes them too: small magnitudes with few digits.
        const double g = std::ldexp(static_cast<double>(rng() % 2000001) - 1000000.0, -static_cast<int>(rng() % 30));
        // g is a whole number from -1000000 to 1000000 divided by a power of two from 2^0 to 2^29;
        // 3 with a shift of 1 gives 1.5. The whole part fits in float's 24 bits, so the cast loses
        // nothing and both widths test the same number.
        for (float v : {f, static_cast<float>(g)}) {
            // Libraries differ in how they spell a NaN's sign and payload, so there is no one text
            // to compare. Infinities do stay in.
            if (std::isnan(v)) continue;
            // The count goes up just on a mismatch, as && skips its right side otherwise, and the
            // post-increment is 0 for the first one alone, so that is the pair kept for the
            // message.
            if (ShortestText(v) != engine::float_text_detail::PortableShortestText(v) && floatMismatches++ == 0)
                firstFloat = ShortestText(v) + " vs " + engine::float_text_detail::PortableShortestText(v);
        }
        for (double v : {d, g}) {
            if (std::isnan(v)) continue;
            if (ShortestText(v) != engine::float_text_detail::PortableShortestText(v) && doubleMismatches++ == 0)
                firstDouble = ShortestText(v) + " vs " + engine::float_text_detail::PortableShortestText(v);
        }
    }
    EXPECT_EQ(floatMismatches, 0) << "first: " << firstFloat;
    EXPECT_EQ(doubleMismatches, 0) << "first: " << firstDouble;
}

TEST(FloatText, TextReadsBackToTheSameValue) {
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const float f = FromBits<float>(static_cast<uint32_t>(rng()));
        // A NaN is unequal even to itself and would fail the comparison below.
        if (!std::isfinite(f)) continue;
        float back = 0;
        ASSERT_TRUE(ParseFloatText(ShortestText(f), back)) << ShortestText(f);
        EXPECT_EQ(back, f) << ShortestText(f);
        ASSERT_TRUE(engine::float_text_detail::PortableParse(engine::float_text_detail::PortableShortestText(f), back));
        EXPECT_EQ(back, f);
    }
}

TEST(FloatText, ParseAcceptsWhatFromCharsAcceptsAndNothingElse) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"2.5", true, 2.5},   {"-2.5", true, -2.5}, {"1e3", true, 1000}, {"1E-2", true, 0.01}, {".5", true, 0.5},
        {"5.", true, 5},      {"0", true, 0},       {"", false, 0},      {" 2.5", false, 0},  {"2.5 ", false, 0},
        {"+1", false, 0},     {"0x1p3", false, 0},  {"1e", false, 0},    {".", false, 0},     {"-", false, 0},
        {"1,5", false, 0},    {"abc", false, 0},    {"1e+", false, 0},   {"--1", false, 0},   {"1e999", false, 0},
    };
    for (const Case& c : cases) {
        // No case has 42 as its value, so any write to the output by a refused parse shows up.
        double d = 42.0, pd = 42.0;
        EXPECT_EQ(ParseFloatText(c.text, d), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(engine::float_text_detail::PortableParse(c.text, pd), c.ok) << '"' << c.text << "\" (portable)";
        if (c.ok) {
            EXPECT_EQ(d, c.value) << c.text;
            EXPECT_EQ(pd, c.value) << c.text;
        } else {
            EXPECT_EQ(d, 42.0) << "a refused text leaves the value alone: " << c.text;
            EXPECT_EQ(pd, 42.0) << c.text;
        }
    }
    // 1e39 would fit in a double but is above float's largest value, about 3.4e38: the range check
    // follows the output's type.
    float f = 0;
    EXPECT_FALSE(engine::float_text_detail::PortableParse("1e39", f)) << "beyond float's range";
    EXPECT_TRUE(engine::float_text_detail::PortableParse("inf", f));
    EXPECT_TRUE(std::isinf(f));
    EXPECT_TRUE(engine::float_text_detail::PortableParse("NaN", f));
    EXPECT_TRUE(std::isnan(f));
}
