// The physics components made from a template: fields, references, layers by name.
#include "PhysicsTestFixture.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateCompiler.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/LayerMask.h"

namespace engine::test {
namespace {

// Takes physics components from template JSON to objects that simulate. One test loads a template
// from the test resource root, instantiates it into the fixture's scene, checks fields and
// references, then steps the world to see that the joint holds and the trigger reports. The other
// compiles inline JSON and inspects the AssetError it throws, so it needs no objects in the scene.
// Resource roots outlive a single test, so they are added in SetUp and reset in TearDown.
class PhysicsTemplateTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        Resources::AddRoot(WOBBLE_TEST_DATA "/resources");
    }
    void TearDown() override {
        // The roots are dropped before the base class takes the scene down, the reverse of the
        // order in SetUp.
        Resources::ResetRoots();
        PhysicsFixture::TearDown();
    }
};

TEST_F(PhysicsTemplateTest, BuildsARagdollPairThatSimulates) {
    auto t = Resources::LoadTemplate("PhysicsTest/TwoBones");
    ASSERT_TRUE(t);
    GameObject* root = Instantiate(*t, nullptr, scene.get());
    ASSERT_TRUE(root);
    GameObject* hips = root->transform()->Find("Hips")->gameObject();
    GameObject* spine = root->transform()->Find("Hips/Spine")->gameObject();
    EXPECT_EQ(hips->Layer(), LayerMask::NameToLayer("Wobblejack"));
    auto* hipsBody = hips->GetComponent<Rigidbody>();
    auto* spineBody = spine->GetComponent<Rigidbody>();
    auto* joint = spine->GetComponent<CharacterJoint>();
    ASSERT_TRUE(hipsBody && spineBody && joint);
    EXPECT_EQ(hipsBody->Mass(), 10.0f);
    EXPECT_EQ(hipsBody->Interpolation(), RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(hipsBody->CollisionDetection(), CollisionDetectionMode::Continuous);
    EXPECT_EQ(hips->GetComponent<CapsuleCollider>()->Direction(), 0);
    // The reference must lead to this instance's own hips, so the pointer is compared and not a
    // name.
    EXPECT_EQ(joint->ConnectedBody(), hipsBody);
    EXPECT_EQ(joint->LowTwistLimit(), -15.0f);
    EXPECT_EQ(joint->BreakForce(), 5000.0f);
    EXPECT_TRUE(std::isinf(joint->BreakTorque()));
    // Added before the first step, because a recorder hears only the reports sent while it exists.
    auto* sensorRec = root->transform()->Find("Sensor")->gameObject()->AddComponent<ReportRecorder>();
    // 100 steps of 0.02 s make 2 s, time for the pair to fall and settle.
    StepFixed(100);
    EXPECT_TRUE(joint->IsSimulated());
    // The pair rests on the ground with the spine still jointed to the hips.
    EXPECT_GT(hipsBody->Position().y, 0.09f);
    EXPECT_LT(hipsBody->Position().y, 0.4f);
    EXPECT_LT(hipsBody->Velocity().Magnitude(), 0.05f);
    // Each anchor is taken to world space through its own body, so the distance between the two
    // points is how far the joint has been pulled apart: it must stay under 2 cm.
    const Vector3 a = spine->transform()->TransformPoint(joint->Anchor());
    const Vector3 b = hips->transform()->TransformPoint(joint->ConnectedAnchor());
    EXPECT_LT(Vector3::Distance(a, b), 0.02f);
    EXPECT_GE(sensorRec->Count("TriggerEnter"), 1);  // the hips came down into the sensor
}

// Values that would stall the solver or break the broadphase (a 1e30 kg body, a box
// light-years wide) are refused when the template loads, naming the place.
TEST_F(PhysicsTemplateTest, PhysicalValuesOutOfRangeAreRefusedNamingTheField) {
    struct Case {
        const char* component;
        const char* fields;
        const char* field;
    };
    const Case cases[] = {
        {"Rigidbody", R"({"mass": 1e30})", "mass"},
        {"Rigidbody", R"({"mass": 0})", "mass"},
        {"Rigidbody", R"({"drag": -1})", "drag"},
        {"Rigidbody", R"({"maxAngularVelocity": 0})", "maxAngularVelocity"},
        {"BoxCollider", R"({"size": [1, 0, 1]})", "size"},
        {"BoxCollider", R"({"center": [0, 1e20, 0]})", "center"},
        {"SphereCollider", R"({"radius": 1e30})", "radius"},
        {"CapsuleCollider", R"({"height": -2})", "height"},
        {"FixedJoint", R"({"breakForce": 0})", "breakForce"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + " " + c.fields);
        // The component under test sits on a child, so the reported path has two parts. For the
        // SphereCollider case the child's list holds a plain Rigidbody, then a SphereCollider
        // whose fields set radius to 1e30.
        const std::string text = std::string(R"({"name": "Root", "children": [{"name": "Body", "components": [)") +
                                 R"({"type": "Rigidbody"}, {"type": ")" + c.component + R"(", "fields": )" + c.fields +
                                 "}]}]}";
        // The failure line is reached only when nothing was thrown. An exception of another type
        // is not caught here; it fails the test and skips the remaining cases.
        try {
            (void)TemplateCompiler::CompileText(text, "Inline", "level.json");
            ADD_FAILURE() << "loaded";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.File(), "level.json");
            EXPECT_EQ(e.ObjectPath(), "Root/Body");
            EXPECT_EQ(e.ComponentName(), c.component);
            EXPECT_EQ(e.Field(), c.field);
            EXPECT_NE(e.Detail().find("is out of range"), std::string::npos) << e.what();
        }
    }
    // The values the shipped content uses load as before.
    EXPECT_NO_THROW((void)TemplateCompiler::CompileText(
        R"({"name": "Root", "components": [{"type": "Rigidbody", "fields": {"mass": 9000, "drag": 0}},
            {"type": "BoxCollider", "fields": {"size": [384, 0.5, 300], "center": [0, -0.25, 0]}}]})",
        "Inline", "level.json"));
}

}  // namespace
}  // namespace engine::test
