/*
 * Checks that key names and key codes convert both ways, ignoring case, and that text naming no
 * key is refused.
 */
#include "engine/input/KeyCode.h"

#include <gtest/gtest.h>

using engine::KeyCode;
using engine::KeyCodeFromName;

TEST(KeyCode, EveryKeyReadsBackFromItsNameInAnyCase) {
    // Starts at 1 because value 0 is not expected to read back from its name.
    for (size_t i = 1; i < engine::KeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        const std::string name = engine::ToString(key);
        EXPECT_EQ(KeyCodeFromName(name), key) << name;
        std::string lower = name;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(KeyCodeFromName(lower), key) << lower;
    }
    EXPECT_STREQ(engine::ToString(KeyCode::Alpha1), "Alpha1");
    EXPECT_STREQ(engine::ToString(KeyCode::F12), "F12");
    EXPECT_STREQ(engine::ToString(KeyCode::RightAlt), "RightAlt");
    for (const char* notAKey : {"", "None", "Count", "Spacebar", "F13"}) EXPECT_FALSE(KeyCodeFromName(notAKey)) << notAKey;
}
