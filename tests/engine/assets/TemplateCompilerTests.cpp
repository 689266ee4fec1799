/*
 * Feeds template JSON to the compiler and checks what comes out: a template with the right names
 * and object counts, or an AssetError that says where the content is wrong. Text given straight to
 * CompileText carries its own resource name and file name, while nested templates and the on-disk
 * case are found by name under the test resource root. A successful template can then be copied
 * into a Scene with Instantiate, which lets two tests inspect the built objects. Resource roots,
 * the template cache and layer names are shared by the whole process, so the fixture sets them
 * before each test and resets them after it.
 */
#include <gtest/gtest.h>

#include "TemplateTestTypes.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/LayerNames.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateCompiler.h"
#include "engine/scene/Scene.h"

using namespace engine;

// Every test here depends on this fixture, because names such as AssetsTest/Board resolve only
// while the test data root is registered.
class TemplateCompilerTest : public ::testing::Test {
protected:
    // Roots are reset before the test folder is added, so that folder is the only one added on top
    // of the reset state. The cache is cleared after the root change, so a template loaded earlier
    // under other roots cannot answer for a name used here.
    void SetUp() override {
        Resources::ResetRoots();
        Resources::AddRoot(WOBBLE_TEST_DATA "/resources");
        Resources::ClearCache();
        LayerNames::Reset();
        LayerNames::SetName(8, "Wobblejack");
    }
    // Undoes the setup in full, so tests of other fixtures in the same process do not inherit this
    // root, its cached templates or the layer name.
    void TearDown() override {
        Resources::ClearCache();
        Resources::ResetRoots();
        LayerNames::Reset();
    }
};

namespace {
// A root with an arm (a body) and a leg (a joint whose fields are the case's).
std::string WithJointFields(const std::string& fields) {
    // The fields text is pasted in unescaped and must be a complete JSON object, braces included.
    // The shape of the tree matters to the expected messages: Arm holds exactly one TplBody, so
    // index 1 is past the end, and Leg holds only a TplJoint, so a reference to Leg finds no
    // TplBody.
    return R"({"name": "Root", "children": [
        {"name": "Arm", "components": [{"type": "TplBody"}]},
        {"name": "Leg", "components": [{"type": "TplJoint", "fields": )" +
           fields + "}]}]}";
}
// A root with a chain of children `depth` deep below it.
std::string Chain(int depth) {
    // Each pass of the first loop opens a child and leaves it open, the second loop closes them
    // all, and the last brace closes the root. A depth of 1 gives {"name": "Root", "children":
    // [{"name": "n"}]}, so the result holds depth + 1 objects, and a depth of 0 is the root alone.
    std::string text = R"({"name": "Root")";
    for (int i = 0; i < depth; ++i) text += R"(, "children": [{"name": "n")";
    for (int i = 0; i < depth; ++i) text += "}]";
    return text + "}";
}
}  // namespace

// Runs a table of faulty templates through the compiler. A new kind of content error needs only a
// new row.
TEST_F(TemplateCompilerTest, EveryContentErrorNamesFileObjectAndField) {
    using namespace std::string_literals;
    // The label appears in the failure trace. Each expected entry is a separate fragment that must
    // occur somewhere in the message, in whatever order.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> expected;
    };
    // A closing quote in a fragment is significant: "object 'Root'" does not match 'Root/Arm',
    // while the too-deep case leaves its quote open so that a longer path still matches. Limits
    // such as 128 and 512 are written out in the fragments, so changing a limit means changing its
    // row too. The row with 600 brackets puts them in a plain value, so it meets the JSON nesting
    // limit without nesting any objects.
    const std::vector<Case> cases = {
        {"bad JSON", R"({"name": "Root",
                         "children": [}])",
         {"inline.json: invalid JSON", "line 2"}},
        {"unknown component type",
         R"({"name": "Root", "children": [{"name": "Arm", "components": [{"type": "TplBdy"}]}]})",
         {"object 'Root/Arm'", "component 'TplBdy'", "unknown component type 'TplBdy'", "did you mean 'TplBody'"}},
        {"unknown field",
         R"({"name": "Root", "children": [{"name": "Arm", "components": [{"type": "TplBody", "fields": {"mas": 1}}]}]})",
         {"object 'Root/Arm'", "component 'TplBody'", "field 'mas'", "unknown field 'mas' of TplBody (fields: mass)"}},
        {"wrong value type",
         R"({"name": "Root", "components": [{"type": "TplBody", "fields": {"mass": "heavy"}}]})",
         {"object 'Root'", "component 'TplBody'", "field 'mass'", "expected a number, got string \"heavy\""}},
        {"dangling reference", WithJointFields(R"({"connected": "Nope/Hips"})"),
         {"object 'Root/Leg'", "component 'TplJoint'", "field 'connected'", "reference \"Nope/Hips\" points at no object",
          "'Root' has no child 'Nope'"}},
        {"dangling reference deeper", WithJointFields(R"({"connected": "Arm/Hand"})"), {"'Root/Arm' has no child 'Hand'"}},
        {"reference to a component of another type", WithJointFields(R"({"connected": {"ref": "Leg", "component": "TplJoint"}})"),
         {"field 'connected'", "component 'TplJoint' on 'Root/Leg' is not a TplBody"}},
        {"reference to an object without that component", WithJointFields(R"({"connected": "Leg"})"),
         {"'Root/Leg' has no component that is a TplBody"}},
        {"reference index past the end", WithJointFields(R"({"connected": {"ref": "Arm", "component": "TplBody", "index": 1}})"),
         {"'Root/Arm' has only 1 component 'TplBody'"}},
        {"reference key", WithJointFields(R"({"connected": {"ref": "Arm", "kind": "TplBody"}})"), {"unknown key \"kind\" in a reference"}},
        {"dangling reference in a list", WithJointFields(R"({"chain": ["Arm", "Leg/Foot"]})"),
         {"field 'chain[1]'", "'Root/Leg' has no child 'Foot'"}},
        {"dangling reference in a record", WithJointFields(R"({"limit": {"anchor": "Tail"}})"),
         {"field 'limit.anchor'", "'Root' has no child 'Tail'"}},
        {"unknown sub-field", WithJointFields(R"({"limit.lo": 1})"), {"field 'limit.lo'", "unknown field 'lo' of TplLimit"}},
        {"sub-field of a plain value", WithJointFields(R"({"chain.x": 1})"), {"has no sub-fields"}},
        {"unknown object key", R"({"name": "Root", "positon": [0, 0, 0]})", {"object 'Root'", "unknown key \"positon\" in an object"}},
        {"position type", R"({"name": "Root", "position": [0, 0]})", {"object 'Root'", "field 'position'", "expected a Vector3"}},
        {"unknown layer name", R"({"name": "Root", "layer": "NoSuchLayer"})", {"field 'layer'", "unknown layer \"NoSuchLayer\""}},
        {"layer out of range", R"({"name": "Root", "layer": 40})", {"field 'layer'", "out of range"}},
        {"name with a slash", R"({"name": "Root", "children": [{"name": "A/B"}]})", {"cannot contain '/'"}},
        {"Transform as a component", R"({"name": "Root", "components": [{"type": "Transform"}]})",
         {"every object has a Transform"}},
        {"record as a component", R"({"name": "Root", "components": [{"type": "TplSettings"}]})", {"is a record type"}},
        {"disabling a plain component", R"({"name": "Root", "components": [{"type": "TplJoint", "enabled": false}]})",
         {"component 'TplJoint'", "not a Behaviour"}},
        {"component without type", R"({"name": "Root", "components": [{"fields": {}}]})", {"needs \"type\""}},
        {"fields not an object", R"({"name": "Root", "components": [{"type": "TplBody", "fields": [1]}]})",
         {"field 'components[0].fields'", "expected an object of field values"}},
        {"children not a list", R"({"name": "Root", "children": {}})", {"field 'children'", "expected a list of objects"}},
        {"settings file used as a template", R"({"type": "TplSettings", "fields": {}})", {"settings asset of type 'TplSettings'"}},
        {"missing nested template", R"({"name": "Root", "children": [{"template": "AssetsTest/Missing"}]})",
         {"object 'Root'", "template 'AssetsTest/Missing' not found"}},
        {"override of a missing object",
         R"({"name": "Root", "children": [{"template": "AssetsTest/Board", "overrides": {"Dekc": {}}}]})",
         {"object 'Root/Board'", "override \"Dekc\" targets no object of 'AssetsTest/Board'", "'Root/Board' has no child 'Dekc'"}},
        {"override of a missing component",
         R"({"name": "Root", "children": [{"template": "AssetsTest/Board",
             "overrides": {"Deck": {"components": {"TplJoint": {"fields": {}}}}}}]})",
         {"object 'Root/Board/Deck'", "has no component 'TplJoint'"}},
        {"override with a bad field value",
         R"({"name": "Root", "children": [{"template": "AssetsTest/Board", "name": "Skate",
             "overrides": {"Deck": {"components": {"TplBody": {"fields": {"mass": true}}}}}}]})",
         {"inline.json: object 'Root/Skate/Deck'", "component 'TplBody'", "field 'mass'", "expected a number, got true"}},
        // Found by the template fuzzer: the index used to escape as std::out_of_range.
        {"override of a component index beyond an int",
         R"({"name": "Root", "children": [{"template": "AssetsTest/Board",
             "overrides": {"Deck": {"components": {"TplBody[99999999999]": {"fields": {}}}}}}]})",
         {"object 'Root/Board/Deck'", "must be \"Type\" or \"Type[index]\" (index 0..999999)"}},
        {"override key", R"({"name": "Root", "children": [{"template": "AssetsTest/Board", "overrides": {"Deck": {"mass": 1}}}]})",
         {"unknown key \"mass\" in an override"}},
        {"unknown settings asset", R"({"name": "Root", "components": [{"type": "TplRider", "fields": {"settings": "AssetsTest/NoSettings"}}]})",
         {"field 'settings'", "no TplSettings asset named 'AssetsTest/NoSettings'"}},
        {"template used as settings", R"({"name": "Root", "components": [{"type": "TplRider", "fields": {"settings": "AssetsTest/Board"}}]})",
         {"field 'settings'", "this is a template, not a settings asset"}},
        {"cycle of templates", R"({"name": "Root", "children": [{"template": "AssetsTest/CycleA"}]})",
         {"CycleB.json", "template 'AssetsTest/CycleA' includes itself",
          "AssetsTest/CycleA -> AssetsTest/CycleB -> AssetsTest/CycleA)"}},
        {"error inside a nested file", R"({"name": "Root", "children": [{"template": "AssetsTest/BadField"}]})",
         {"BadField.json: object 'BadField/Arm'", "field 'mas'", "included from inline.json: object 'Root'"}},
        {"number beyond a double", R"({"name": "Root", "position": [0, 1e400, 0]})",
         {"inline.json: invalid JSON", "number overflow"}},
        // The parser would stop at the NUL and never see the broken rest.
        {"NUL byte", "{\"name\": \"Root\"}\n"s + '\0' + "{\"children\": 5}", {"inline.json: a NUL byte at line 2"}},
        {"position far off", R"({"name": "Root", "children": [{"name": "Far", "position": [0, 1e30, 0]}]})",
         {"inline.json: object 'Root/Far'", "field 'position'", "value 1e+30 is out of range"}},
        {"scale far too big", R"({"name": "Root", "scale": 1e30})", {"object 'Root'", "field 'scale'", "out of range"}},
        {"objects nested too deep", Chain(TemplateCompiler::MaxDepth + 1),
         {"inline.json: object 'Root/n/n", "objects nested more than 128 levels deep"}},
        {"JSON nested too deep",
         "{\"name\": \"Root\", \"tag\": " + std::string(600, '[') + std::string(600, ']') + "}",
         {"inline.json: JSON nested more than 512 levels deep"}},
    };
    // One scene outlives the whole loop, so its count must still be zero after every failed
    // compile, not just after the first.
    Scene scene;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Several rows use the same nested templates, and clearing here keeps a row from depending
        // on what an earlier one loaded.
        Resources::ClearCache();
        // Only AssetError is caught. An exception of another type leaves the loop and fails the
        // test, so a standard library error escaping from the compiler does not pass as a content
        // error.
        try {
            auto t = TemplateCompiler::CompileText(c.text, "Inline", "inline.json");
            // ADD_FAILURE records the failure without returning, so the remaining rows still run.
            ADD_FAILURE() << "compiled without an error";
        } catch (const AssetError& e) {
            for (const auto& part : c.expected) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
        EXPECT_EQ(scene.ObjectCount(), 0);
    }
}

// The limits are generous for real content: a tree as deep as allowed loads, and a
// copy of it is as deep as the file.
TEST_F(TemplateCompilerTest, ATreeAsDeepAsAllowedLoads) {
    // This is the deepest chain accepted. The table above refuses one with a single level more,
    // and together they pin the limit from both sides.
    auto t = TemplateCompiler::CompileText(Chain(TemplateCompiler::MaxDepth), "Inline", "inline.json");
    // The extra one is the root, which the depth does not count.
    EXPECT_EQ(t->ObjectCount(), TemplateCompiler::MaxDepth + 1);
    Scene scene;
    int depth = 0;
    // Every object in the chain has at most one child, so following child 0 visits them all. The
    // loop counts steps between objects rather than objects, which is why the result is MaxDepth
    // without the extra one.
    for (Transform* tr = t->Instantiate(nullptr, &scene)->transform(); tr->ChildCount() > 0; tr = tr->GetChild(0)) ++depth;
    EXPECT_EQ(depth, TemplateCompiler::MaxDepth);
}

// Objects are counted as a copy would build them, nested templates included, so a small
// file cannot multiply itself past the limit.
TEST_F(TemplateCompilerTest, TheObjectLimitCountsNestedTemplatesToo) {
    const auto board = Resources::LoadTemplate("AssetsTest/Board");
    // The next line dereferences the board, so a null result has to end the test here.
    ASSERT_TRUE(board);
    // Integer division rounds down and the added one carries the total past the limit whatever the
    // board's size. If a board had 7 objects, 100000 / 7 + 1 would be 14286 copies, or 100002
    // objects before counting the root.
    const int copies = TemplateCompiler::MaxObjects / board->ObjectCount() + 1;
    std::string text = R"({"name": "Root", "children": [)";
    // The comma goes before every entry except the first, since JSON allows no trailing comma.
    for (int i = 0; i < copies; ++i) text += std::string(i ? "," : "") + R"({"template": "AssetsTest/Board"})";
    text += "]}";
    try {
        (void)TemplateCompiler::CompileText(text, "Inline", "inline.json");
        FAIL() << "compiled " << copies << " boards";
    } catch (const AssetError& e) {
        // The closing quote ties the error to the root that lists the boards, not to an object
        // inside one of them.
        EXPECT_NE(std::string(e.what()).find("inline.json: object 'Root'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("more than 100000 objects in one template"), std::string::npos) << e.what();
    }
}

TEST_F(TemplateCompilerTest, AnOversizedFileIsRefusedBeforeItIsParsed) {
    // Trailing spaces are valid JSON, so size is the only reason to refuse this text. The object
    // itself takes 16 bytes, which puts the total 16 bytes over the limit.
    const std::string text = "{\"name\": \"Root\"}" + std::string(TemplateCompiler::MaxFileBytes, ' ');
    try {
        (void)TemplateCompiler::CompileText(text, "Inline", "inline.json");
        FAIL();
    } catch (const AssetError& e) {
        EXPECT_EQ(e.File(), "inline.json");
        EXPECT_NE(e.Detail().find("over the limit of 16777216"), std::string::npos) << e.what();
    }
}

// Callers can read the file, object, component and field from the exception without taking the
// message apart.
TEST_F(TemplateCompilerTest, ErrorPartsAreAlsoSeparate) {
    try {
        auto t = TemplateCompiler::CompileText(WithJointFields(R"({"connected": "Arm/Hand"})"), "Inline", "inline.json");
        FAIL();
    } catch (const AssetError& e) {
        EXPECT_EQ(e.File(), "inline.json");
        // The path is that of the object holding the reference, not of Root/Arm, where the lookup
        // for Hand stopped.
        EXPECT_EQ(e.ObjectPath(), "Root/Leg");
        EXPECT_EQ(e.ComponentName(), "TplJoint");
        EXPECT_EQ(e.Field(), "connected");
    }
}

// Goes through LoadTemplate instead of CompileText, so the file name in the message comes from
// resolving the resource name.
TEST_F(TemplateCompilerTest, BrokenFileOnDiskNamesTheFileAndLine) {
    try {
        auto t = Resources::LoadTemplate("AssetsTest/Broken");
        FAIL();
    } catch (const AssetError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("AssetsTest/Broken.json: invalid JSON"), std::string::npos) << msg;
        EXPECT_NE(msg.find("line 4"), std::string::npos) << msg;
    }
    // A failed load must not leave an entry behind, or a later request could be answered from the
    // cache instead of reporting the error again.
    EXPECT_FALSE(Resources::IsLoaded("AssetsTest/Broken"));
}

TEST_F(TemplateCompilerTest, CommentsAreAllowed) {
    // The line comment ends at the newline and the block comment sits inside the object, so both
    // styles are covered, before and within the JSON value.
    auto t = TemplateCompiler::CompileText("// a comment\n{\"name\": \"Root\" /* inline */}", "Inline", "inline.json");
    EXPECT_EQ(t->RootName(), "Root");
    EXPECT_EQ(t->ObjectCount(), 1);
}

TEST_F(TemplateCompilerTest, RootNameDefaultsToTheLastPartOfTheResourceName) {
    // Neither object has a name, and the two defaults differ: the root takes Spark from
    // Folder/Spark, while the child becomes GameObject.
    auto t = TemplateCompiler::CompileText(R"({"children": [{}]})", "Folder/Spark", "Spark.json");
    EXPECT_EQ(t->RootName(), "Spark");
    Scene scene;
    GameObject* go = t->Instantiate(nullptr, &scene);
    // The child's default is read from an instantiated copy, since the template is only asked for
    // its root name.
    EXPECT_EQ(go->ChildObject(0)->Name(), "GameObject");
}
