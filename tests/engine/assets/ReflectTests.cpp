/*
 * Exercises the type registry: finding types by name or class, filling their registered members
 * from JSON, and refusing clashing names and numbers outside declared ranges. The registrations
 * tie JSON keys to members; component templates and ReadRecord then reach the members through
 * those keys. The tests share the single TypeRegistry instance, so names registered here must not
 * collide with others, apart from the one clash a test creates on purpose.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetError.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateCompiler.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Has no component macro or registration of its own; mass becomes a JSON field only because
// ReflDerived registers it.
class ReflBase : public Component {
public:
    float mass = 1.0f;
};

// Registers a base's member and a private one.
class ReflDerived : public ReflBase {
public:
    // The registration outside the class names the private _speed, so this macro has to provide
    // the access.
    ENGINE_COMPONENT(ReflDerived)
    float Speed() const { return _speed; }

private:
    float _speed = 0.0f;
};

namespace inner {
class ReflNamed : public Component {
public:
    // The given name replaces the class name for lookup: "Inner.ReflNamed" is found, plain
    // "ReflNamed" is not.
    ENGINE_COMPONENT_NAMED(ReflNamed, "Inner.ReflNamed")
    int value = 0;
};
}  // namespace inner

// A settings record with ranged fields of each shape a range can cover.
struct ReflRanged {
    ENGINE_RECORD(ReflRanged)
    float delay = 3.0f;        ///< s
    int count = 1;
    Vector3 offset;
    std::vector<float> steps;
    float Rate() const { return _rate; }
    void SetRate(float r) { _rate = r; }

private:
    // Registered as a property, so JSON values go in through SetRate and not straight into the
    // member.
    float _rate = 1.0f;
};

}  // namespace

ENGINE_REGISTER_RECORD(ReflRanged) {
    // Both ends are allowed: 0 and 3600 pass, -0.5 does not.
    t.Field("delay", &ReflRanged::delay, FieldRange::AtLeastZero(3600));
    t.Field("count", &ReflRanged::count, FieldRange::Between(1, 10));
    // The range holds for each component, so [0, 0, 101] is refused because of its last number.
    t.Field("offset", &ReflRanged::offset, FieldRange::Between(-100, 100));
    // Checked per element, with 0 itself excluded and no upper limit: 1e9 passes, and in [0.5, 0]
    // the error points at steps[1].
    t.Field("steps", &ReflRanged::steps, FieldRange::AboveZero());
    t.Property("rate", &ReflRanged::Rate, &ReflRanged::SetRate, FieldRange::AboveZero(50));
}

ENGINE_REGISTER_COMPONENT(ReflDerived) {
    // The pointer's type is float ReflBase::*, so Field must accept members of a base class as
    // well as the component's own.
    t.Field("mass", &ReflBase::mass);
    t.Field("_speed", &ReflDerived::_speed);
}

ENGINE_REGISTER_COMPONENT(inner::ReflNamed) { t.Field("value", &inner::ReflNamed::value); }

TEST(TypeRegistry, FindsTypesByNameAndByClass) {
    const TypeInfo* d = TypeRegistry::Instance().Find("ReflDerived");
    ASSERT_NE(d, nullptr);
    // Compares addresses: both lookups must return the same TypeInfo, not equal copies.
    EXPECT_EQ(d, TypeRegistry::Instance().Find<ReflDerived>());
    EXPECT_TRUE(d->isComponent);
    EXPECT_FALSE(d->isBehaviour);
    // Names come in the order of the Field calls.
    EXPECT_EQ(d->FieldNames(), "mass, _speed");
    EXPECT_NE(TypeRegistry::Instance().Find("Inner.ReflNamed"), nullptr);
    EXPECT_EQ(TypeRegistry::Instance().Find("ReflNamed"), nullptr);
    EXPECT_EQ(TypeRegistry::Instance().Suggest("ReflDerivd", true), "ReflDerived");
    EXPECT_EQ(TypeRegistry::Instance().Suggest("Completely different", true), "");
}

TEST(TypeRegistry, BaseAndPrivateMembersAreSetFromTemplates) {
    auto t = TemplateCompiler::CompileText(
        R"({"name": "R", "components": [{"type": "ReflDerived", "fields": {"mass": 4, "_speed": 7}},
                                          {"type": "Inner.ReflNamed", "fields": {"value": 3}}]})",
        "Inline", "inline.json");
    Scene scene;
    GameObject* go = t->Instantiate(nullptr, &scene);
    EXPECT_EQ(go->GetComponent<ReflDerived>()->mass, 4.0f);
    EXPECT_EQ(go->GetComponent<ReflDerived>()->Speed(), 7.0f);
    EXPECT_EQ(go->GetComponent<inner::ReflNamed>()->value, 3);
    EXPECT_STREQ(go->GetComponent<inner::ReflNamed>()->TypeName(), "Inner.ReflNamed");
}

TEST(TypeRegistry, ANameTakenTwiceIsRefusedWithTheFix) {
    // Empty types that serve only to supply two different typeids.
    struct A {};
    struct B {};
    TypeInfo a;
    a.name = "ReflTwice";
    a.type = typeid(A);
    a.isComponent = true;
    // Copies the name and the component flag, so the two entries differ in type alone.
    TypeInfo b = a;
    b.type = typeid(B);
    TypeRegistry::Instance().Register(a);
    TypeRegistry::Instance().Register(b);
    EXPECT_TRUE(TypeRegistry::Instance().IsAmbiguous("ReflTwice"));
    // An ambiguous name resolves to nothing; neither the first nor the second registration wins.
    EXPECT_EQ(TypeRegistry::Instance().Find("ReflTwice"), nullptr);
    try {
        auto t = TemplateCompiler::CompileText(R"({"components": [{"type": "ReflTwice"}]})", "Inline", "inline.json");
        // Reached only if compiling raised no error, and it ends the test.
        FAIL();
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("registered by two types"), std::string::npos) << e.what();
    }
}

// A settings file's numbers are checked against the ranges their fields declare; the
// message names the file and the field (with the element of a list), and says the range.
TEST(FieldRange, ValuesOutsideADeclaredRangeAreRefusedNamingFileAndField) {
    struct Case {
        const char* json;
        const char* field;
        const char* detail;
    };
    const Case cases[] = {
        {R"({"delay": 1e30})", "delay", "value 1e+30 is out of range: it must be at least 0 and at most 3600"},
        {R"({"delay": -0.5})", "delay", "at least 0"},
        {R"({"count": 0})", "count", "at least 1 and at most 10"},
        {R"({"offset": [0, 0, 101]})", "offset", "value 101 is out of range"},
        {R"({"steps": [0.5, 0]})", "steps[1]", "it must be above 0"},
        {R"({"rate": 0})", "rate", "above 0 and at most 50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new record for each case, so nothing read earlier carries over.
        ReflRanged r;
        try {
            ReadRecord(nlohmann::json::parse(c.json), r, "Ranged.json");
            ADD_FAILURE() << "accepted";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.File(), "Ranged.json");
            // The path must match exactly, while the detail below is only searched for a fragment.
            EXPECT_EQ(e.Field(), c.field);
            EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << e.what();
        }
    }
    // The accepting side of the same ranges: apart from the step of 1e9, the numbers sit on or
    // inside the ends, which must be let through.
    ReflRanged r;
    ReadRecord(nlohmann::json::parse(R"({"delay": 0, "count": 10, "offset": [-100, 0, 100], "steps": [1e9], "rate": 50})"),
               r, "Ranged.json");
    EXPECT_EQ(r.count, 10);
    EXPECT_EQ(r.Rate(), 50.0f);
}
