// The game's settings asset: the packaged values, and values out of range refused with
// the file and the field (a retry delay of 1e30 s stalled the ride for good).
#include "common/AppSettings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetError.h"
#include "engine/assets/Resources.h"

TEST(AppSettingsTest, ThePackagedValuesLoad) {
    engine::Resources::ClearCache();
    const auto settings = engine::Resources::Load<AppSettings>("AppSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->retryDelay, 3.0f);
}

TEST(AppSettingsTest, DelaysAndTheDeadZoneOutOfRangeAreRefusedNamingFileAndField) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"retryDelay": 1e30})", "retryDelay"},
        {R"({"retryDelay": -1})", "retryDelay"},
        {R"({"goalDecelerationTime": 86400})", "goalDecelerationTime"},
        {R"({"inputDeadZonePixels": -5})", "inputDeadZonePixels"},
    };
    for (const auto& [fields, field] : cases) {
        SCOPED_TRACE(fields);
        const nlohmann::json doc = {{"type", "AppSettings"}, {"fields", nlohmann::json::parse(fields)}};
        try {
            (void)engine::Resources::ParseRecord<AppSettings>(doc, "AppSettings.json");
            ADD_FAILURE() << "accepted";
        } catch (const engine::AssetError& e) {
            EXPECT_EQ(e.File(), "AppSettings.json");
            EXPECT_EQ(e.Field(), field);
            EXPECT_NE(e.Detail().find("out of range"), std::string::npos) << e.what();
        }
    }
}
