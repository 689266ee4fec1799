/*
 * Registers two small component types and checks that the type registry finds them, that templates
 * can fill their fields, and that a name claimed by two types is refused. Lookup by text uses the
 * name the type's macro declares, so one declared with a prefix isn't found without it. The
 * registry is one shared instance, and nothing here takes out what the last test adds to it.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetError.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateCompiler.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class ReflBase : public Component {
public:
    float mass = 1.0f;
};

// Registers a base's member and a private one.
class ReflDerived : public ReflBase {
public:
    ENGINE_COMPONENT(ReflDerived)
    float Speed() const { return _speed; }

private:
    float _speed = 0.0f;
};

namespace inner {
class ReflNamed : public Component {
public:
    ENGINE_COMPONENT_NAMED(ReflNamed, "Inner.ReflNamed")
    int value = 0;
};
}  // namespace inner

}  // namespace

// mass comes from ReflBase, which has no registration of its own, and _speed is private, so this
// body relies on the access ENGINE_COMPONENT gives it. FieldNames lists them in this order.
ENGINE_REGISTER_COMPONENT(ReflDerived) {
    t.Field("mass", &ReflBase::mass);
    t.Field("_speed", &ReflDerived::_speed);
}

ENGINE_REGISTER_COMPONENT(inner::ReflNamed) { t.Field("value", &inner::ReflNamed::value); }

TEST(TypeRegistry, FindsTypesByNameAndByClass) {
    const TypeInfo* d = TypeRegistry::Instance().Find("ReflDerived");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d, TypeRegistry::Instance().Find<ReflDerived>());
    EXPECT_TRUE(d->isComponent);
    EXPECT_FALSE(d->isBehaviour);
    EXPECT_EQ(d->FieldNames(), "mass, _speed");
    EXPECT_NE(TypeRegistry::Instance().Find("Inner.ReflNamed"), nullptr);
    EXPECT_EQ(TypeRegistry::Instance().Find("ReflNamed"), nullptr);
    // One letter missing is near enough for a suggestion; a name with nothing close gives an empty
    // string.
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
    struct A {};
    struct B {};
    TypeInfo a;
    a.name = "ReflTwice";
    a.type = typeid(A);
    a.isComponent = true;
    // Copying a keeps the name and the next line changes only the type, which is what makes the
    // second Register a clash.
    TypeInfo b = a;
    b.type = typeid(B);
    TypeRegistry::Instance().Register(a);
    TypeRegistry::Instance().Register(b);
    EXPECT_TRUE(TypeRegistry::Instance().IsAmbiguous("ReflTwice"));
    EXPECT_EQ(TypeRegistry::Instance().Find("ReflTwice"), nullptr);
    try {
        auto t = TemplateCompiler::CompileText(R"({"components": [{"type": "ReflTwice"}]})", "Inline", "inline.json");
        FAIL();
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("registered by two types"), std::string::npos) << e.what();
    }
}
