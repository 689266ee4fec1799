/*
 * Checks how a text is read as one JSON value per line: Read turns both callbacks into a single
 * list in call order, so one comparison covers the values, the refused lines and their numbers.
 */
#include "engine/core/JsonLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a text reads as: "line:value" for each value, "line:!" for each invalid line.
std::vector<std::string> Read(const std::string& text) {
    std::vector<std::string> got;
    engine::JsonLines::ForEach(
        text, [&](int line, const nlohmann::json& v) { got.push_back(std::to_string(line) + ":" + v.dump()); },
        [&](int line, const std::string& reason) {
            EXPECT_NE(reason.find("not valid JSON"), std::string::npos) << reason;
            got.push_back(std::to_string(line) + ":!");
        });
    return got;
}

}  // namespace

TEST(JsonLines, ValuesComeWithTheirLineNumbersAndTheRestIsSkippedOrTold) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> reads;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"one value, no newline at the end", "{\"a\":1}", {"1:{\"a\":1}"}},
        {"blank and comment lines keep the count", "\n  \t\n# a note\n  # indented\n[1]\n", {"5:[1]"}},
        {"a byte-order mark and CR line ends", "\xEF\xBB\xBF{\"a\":1}\r\n2\r\n", {"1:{\"a\":1}", "2:2"}},
        {"broken JSON and a number beyond a double", "{\"a\":\n1e400\n3", {"1:!", "2:!", "3:3"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.reads) << c.what;
}
