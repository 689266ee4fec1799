// PhysicsSettings: the shipped asset, defaults, and what bad JSON does.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/LayerNames.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {
namespace {

// Checks the settings object made in three ways: by default, from a file on disk, and from JSON
// already parsed. LoadFile and FromJson hand back an object even for the bad input tried here and
// describe the trouble in the error string, so the tests look at both results. Other tests cover
// the layer matrix and the publishing of layer names to LayerNames, which is shared state and is
// reset before use.
TEST(PhysicsSettingsTest, ShippedAssetLoadsCleanly) {
    std::string error;
    const PhysicsSettings s = PhysicsSettings::LoadFile(WOBBLE_SOURCE_DIR "/assets/ProjectSettings/Physics.json", &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(s.layerNames[9], "Wobblejack");
    EXPECT_NEAR(s.gravity.y, -9.81f, 1e-6f);
    EXPECT_GE(s.solverIterations, 10);
    const int ui = 5;
    // The defaults collide each valid pair, so a pair that is switched off also shows that the
    // file's matrix was really applied.
    EXPECT_FALSE(s.LayersCollide(ui, 0));
    EXPECT_TRUE(s.LayersCollide(9, 13));
}

TEST(PhysicsSettingsTest, DefaultsHaveTheBuiltInLayersAndCollideEverything) {
    const PhysicsSettings s;
    EXPECT_EQ(s.layerNames[0], "Default");
    EXPECT_EQ(s.layerNames[2], "Ignore Raycast");
    EXPECT_EQ(s.layerNames[9], "");
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) EXPECT_TRUE(s.LayersCollide(a, b));
    // A negative layer number answers false, although each valid pair collides by default.
    EXPECT_FALSE(s.LayersCollide(-1, 0));
}

TEST(PhysicsSettingsTest, MatrixSwitchesAreSymmetric) {
    PhysicsSettings s;
    s.SetLayersCollide(3, 7, false);
    // Set as (3, 7) and read as (7, 3): one call has to change both orders, and the layer's own
    // pair (3, 3) stays on.
    EXPECT_FALSE(s.LayersCollide(7, 3));
    EXPECT_TRUE(s.LayersCollide(3, 3));
    s.SetLayersCollide(7, 3, true);
    EXPECT_TRUE(s.LayersCollide(3, 7));
}

struct BadCase {
    const char* json;
    // Only a piece of the expected message, so a case can stop before the limits or wording it
    // does not pin down.
    const char* message;
};

class PhysicsSettingsBadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(PhysicsSettingsBadInput, IsReportedAndTheRestStillLoads) {
    const BadCase c = GetParam();
    std::string error;
    const PhysicsSettings s = PhysicsSettings::FromJson(nlohmann::json::parse(c.json), "test.json", &error);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test:
    // 0 means the file name leads the message.
    EXPECT_EQ(error.rfind("test.json: ", 0), 0u) << "names the file";
    EXPECT_EQ(s.layerNames[0], "Default");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSettingsBadInput,
    ::testing::Values(BadCase{R"({"gravitty": [0, -9.81, 0]})", "unknown key 'gravitty'"},
                      BadCase{R"({"gravity": [0, -9.81]})", "'gravity' must be an array of three numbers"},
                      BadCase{R"({"gravity": [0, -1e300, 0]})", "'gravity' must be an array of three numbers, each within"},
                      BadCase{R"({"solverIterations": 0})", "'solverIterations' must be a whole number from 1 to 1000"},
                      // 2^32 + 1 once read as an int was 1: accepted without a word.
                      BadCase{R"({"solverIterations": 4294967297})", "'solverIterations' must be a whole number from 1"},
                      BadCase{R"({"jointSolverIterations": -3})", "'jointSolverIterations' must be a whole number from 0"},
                      BadCase{R"({"jointSolverIterations": 2.5})", "'jointSolverIterations' must be a whole number from 0"},
                      BadCase{R"({"sleepTime": -1})", "'sleepTime' must be a number"},
                      BadCase{R"({"maxAngularVelocity": 1e300})", "'maxAngularVelocity' must be a number from"},
                      BadCase{R"({"layers": ["Default", "A", "A"]})", "layer name 'A' is used twice"},
                      BadCase{R"({"layers": ["Default", 3]})", "layer 1 must be a name"},
                      BadCase{R"({"ignoredLayerPairs": [["Default", "Nope"]]})", "names a layer that does not exist"},
                      BadCase{R"({"ignoredLayerPairs": [["Default"]]})", "must be [name, name]"},
                      BadCase{R"({"queriesHitTriggers": 1})", "must be true or false"}));

TEST(PhysicsSettingsTest, AMissingOrBrokenFileGivesTheDefaults) {
    std::string error;
    PhysicsSettings s = PhysicsSettings::LoadFile("/nonexistent/Physics.json", &error);
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    // Compared with a fresh object instead of a fixed number, so a changed default does not break
    // this test.
    EXPECT_EQ(s.solverIterations, PhysicsSettings().solverIterations);
}

TEST(PhysicsSettingsTest, ProjectSettingsNameTheLayersForTemplates) {
    // The reset comes first so that the lookups below rest on PublishLayerNames and not on names
    // left by an earlier test.
    LayerNames::Reset();
    PhysicsSettings::PublishLayerNames();
    EXPECT_EQ(LayerNames::NameToLayer("Wobblejack"), 9);
    EXPECT_EQ(LayerNames::NameToLayer("KillGround"), 13);
}

TEST(PhysicsSettingsTest, LayersAndPairsFromJson) {
    std::string error;
    // Pairs are given by name and resolved through the list. The empty entry still takes slot 2,
    // so Rider is 1 and Wall is 3, and the one pair switches off (1, 3) in both orders.
    const PhysicsSettings s = PhysicsSettings::FromJson(
        nlohmann::json::parse(R"({"layers": ["Default", "Rider", "", "Wall"], "ignoredLayerPairs": [["Rider", "Wall"]],
                                  "gravity": [0, -2, 0], "solverIterations": 30,
                                  "jointSolverIterations": 12})"),
        "t", &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(s.layerNames[1], "Rider");
    EXPECT_EQ(s.layerNames[4], "");  // unnamed past the list
    EXPECT_FALSE(s.LayersCollide(1, 3));
    EXPECT_FALSE(s.LayersCollide(3, 1));
    EXPECT_TRUE(s.LayersCollide(1, 1));
    EXPECT_EQ(s.gravity, Vector3(0, -2, 0));
    EXPECT_EQ(s.solverIterations, 30);
    EXPECT_EQ(s.jointSolverIterations, 12);
    EXPECT_EQ(PhysicsSettings().jointSolverIterations, 0);  // joints follow solverIterations
}

}  // namespace
}  // namespace engine
