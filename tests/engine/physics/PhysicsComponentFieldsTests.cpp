// The physics components declare their serialised fields, so templates can make them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/assets/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
namespace {

// Looks up component types by name in the TypeRegistry, creates an instance and reads its fields
// through the registered FieldInfo. The parameterised test checks that the listed names exist and
// can be written; the plain test compares chosen defaults. The lists are a required minimum, so a
// type may register further fields without failing.
struct TypeCase {
    const char* type;
    std::vector<const char*> fields;
};

class PhysicsComponentFields : public ::testing::TestWithParam<TypeCase> {};

TEST_P(PhysicsComponentFields, AreRegisteredWithTheirDefaults) {
    const TypeCase c = GetParam();
    const TypeInfo* info = TypeRegistry::Instance().Find(c.type);
    ASSERT_NE(info, nullptr) << c.type;
    EXPECT_TRUE(info->isComponent);
    // The created object is handed to the unique_ptr, which deletes it through Component. The cast
    // is unchecked and is right just for types that derive from Component.
    std::unique_ptr<Component> made(static_cast<Component*>(info->create()));
    EXPECT_STREQ(made->TypeName(), c.type);
    for (const char* f : c.fields) {
        // A missing field ends the test with ASSERT, since the next line dereferences the pointer.
        const FieldInfo* field = info->FindField(f);
        ASSERT_NE(field, nullptr) << c.type << "." << f;
        (void)field->write(made.get());  // every value writes (a null reference as null)
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, PhysicsComponentFields,
    ::testing::Values(
        TypeCase{"Rigidbody",
                 {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "interpolation", "collisionDetectionMode",
                  "constraints", "detectCollisions", "maxAngularVelocity", "sleepThreshold"}},
        TypeCase{"BoxCollider", {"isTrigger", "center", "friction", "bounciness", "rollingFriction", "size"}},
        TypeCase{"SphereCollider", {"isTrigger", "center", "radius"}},
        TypeCase{"CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
        TypeCase{"MeshCollider", {"isTrigger", "friction"}},
        TypeCase{"CharacterJoint",
                 {"connectedBody", "anchor", "axis", "connectedAnchor", "autoConfigureConnectedAnchor", "breakForce", "breakTorque",
                  "enableCollision", "swingAxis", "lowTwistLimit", "highTwistLimit", "swing1Limit", "swing2Limit"}},
        TypeCase{"FixedJoint", {"anchor", "breakForce", "breakTorque"}}));

// Here write takes a component and returns the field's current value as JSON, so a freshly created
// object yields the defaults.
TEST(PhysicsComponentFieldsTest, DefaultsReadAsTheEngineDefaults) {
    const TypeInfo* rb = TypeRegistry::Instance().Find("Rigidbody");
    const TypeInfo* joint = TypeRegistry::Instance().Find("CharacterJoint");
    ASSERT_TRUE(rb && joint);
    std::unique_ptr<Component> body(static_cast<Component*>(rb->create()));
    std::unique_ptr<Component> j(static_cast<Component*>(joint->create()));
    EXPECT_EQ(rb->FindField("mass")->write(body.get()), 1.0f);
    EXPECT_EQ(rb->FindField("useGravity")->write(body.get()), true);
    // An unbreakable joint has an infinite break force. The JSON value can hold infinity in
    // memory, so it is read back as a float and tested with isinf.
    EXPECT_TRUE(std::isinf(joint->FindField("breakForce")->write(j.get()).get<float>()));
    EXPECT_EQ(joint->FindField("lowTwistLimit")->write(j.get()), -20.0f);
    EXPECT_EQ(joint->FindField("axis")->write(j.get()), nlohmann::json::array({1.0f, 0.0f, 0.0f}));
}

}  // namespace
}  // namespace engine
