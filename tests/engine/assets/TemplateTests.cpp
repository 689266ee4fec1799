/*
 * Instantiates templates from resource files and inline JSON into a scene, then checks placement,
 * references, overrides, awake order and failure. The fixture first resets the roots, cache, layer
 * names and awake log, because that state is shared between tests. Tests then get a template from
 * Resources or TemplateCompiler and look up objects in the copy by path with Child.
 */
#include <gtest/gtest.h>

#include "TemplateTestTypes.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/LayerNames.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateCompiler.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace assets_test;

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::ResetRoots();
        Resources::AddRoot(WOBBLE_TEST_DATA "/resources");
        Resources::ClearCache();
        LayerNames::Reset();
        // Set after the reset and removed again in TearDown, so the name does not leak into other
        // tests. Hips is expected on this layer.
        LayerNames::SetName(8, "Wobblejack");
        AwakeLog().clear();
    }
    void TearDown() override {
        Resources::ClearCache();
        Resources::ResetRoots();
        LayerNames::Reset();
    }
    std::shared_ptr<const Template> Rider() {
        auto t = Resources::LoadTemplate("AssetsTest/Rider");
        // EXPECT rather than ASSERT: gtest's fatal assertions return without a value, so they do
        // not compile in a function that returns one.
        EXPECT_NE(t, nullptr);
        return t;
    }
    static GameObject* Child(GameObject* go, const std::string& path) {
        // The path is relative to go and does not include go's own name: "Hips/Spine" is looked up
        // from the rider. A path that leads nowhere gives null.
        Transform* t = go->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    Scene scene;
};

TEST_F(TemplateTest, BuildsTheExampleRiderWithItsFieldsAndPlacement) {
    GameObject* rider = Instantiate(*Rider(), nullptr, &scene);
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->Name(), "Rider");
    EXPECT_EQ(rider->Tag(), "Player");
    EXPECT_EQ(scene.ObjectCount(), 6);  // Rider, Hips, Spine, Board, Deck, Truck
    ASSERT_EQ(rider->ChildObjectCount(), 2);
    EXPECT_EQ(rider->ChildObject(0)->Name(), "Hips");
    EXPECT_EQ(rider->ChildObject(1)->Name(), "Board");

    GameObject* hips = Child(rider, "Hips");
    GameObject* spine = Child(rider, "Hips/Spine");
    ASSERT_TRUE(hips && spine);
    EXPECT_EQ(hips->Layer(), 8);
    EXPECT_EQ(hips->transform()->LocalPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(spine->transform()->LocalRotation(), Quaternion::Euler(0, 0, 5));
    EXPECT_EQ(hips->GetComponent<TplBody>()->mass, 10.0f);

    auto* r = rider->GetComponent<TplRider>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->label, "ライダー");
    EXPECT_EQ(r->tint, Color::FromBytes(255, 128, 0));
    ASSERT_NE(r->settings, nullptr);
    EXPECT_EQ(r->settings->speed, 2.5f);
    EXPECT_EQ(r->settings->lives, 3);  // not in the file: the code default
    // Shared pointers compare by address, so this shows that the field and a direct load share one
    // cached record, not just equal values.
    EXPECT_EQ(r->settings, Resources::Load<TplSettings>("AssetsTest/RiderSettings"));
}

TEST_F(TemplateTest, ReferencesPointIntoTheSameCopy) {
    GameObject* a = Instantiate(*Rider(), nullptr, &scene);
    GameObject* b = Instantiate(*Rider(), nullptr, &scene);
    // Both copies exist at once, so a reference that resolved into the other copy would fail for
    // one of them.
    for (GameObject* rider : {a, b}) {
        auto* joint = Child(rider, "Hips/Spine")->GetComponent<TplJoint>();
        EXPECT_EQ(joint->connected.Get(), Child(rider, "Hips")->GetComponent<TplBody>());
        EXPECT_EQ(rider->GetComponent<TplRider>()->board.Get(), Child(rider, "Board"));
    }
    EXPECT_NE(a->GetComponent<TplRider>()->board.Get(), b->GetComponent<TplRider>()->board.Get());
}

TEST_F(TemplateTest, NestedTemplateKeepsItsOwnReferencesAndTakesOverrides) {
    GameObject* rider = Instantiate(*Rider(), nullptr, &scene);
    GameObject* board = Child(rider, "Board");
    GameObject* deck = Child(rider, "Board/Deck");
    GameObject* truck = Child(rider, "Board/Truck");
    ASSERT_TRUE(board && deck && truck);
    // From Board.json.
    EXPECT_EQ(board->Layer(), 3);
    EXPECT_EQ(deck->transform()->LocalPosition(), Vector3(0, 0.1f, 0));
    // From the nested entry and the overrides in Rider.json.
    EXPECT_EQ(board->transform()->LocalPosition(), Vector3(0, 0.05f, 0));
    EXPECT_EQ(board->GetComponent<TplBody>()->mass, 3.0f);
    EXPECT_EQ(deck->transform()->LocalScale(), Vector3(0.8f, 0.1f, 0.2f));

    auto* joint = truck->GetComponent<TplJoint>();
    // Paths written in Board.json start at the board's root...
    EXPECT_EQ(joint->connected.Get(), deck->GetComponent<TplBody>());
    EXPECT_EQ(joint->anchor.Get(), board->transform());
    // ...paths written in Rider.json's overrides at the rider's.
    ASSERT_EQ(joint->chain.size(), 2u);
    // Hips lies outside the board's subtree, so these paths can only resolve from the rider's
    // root.
    EXPECT_EQ(joint->chain[0].Get(), Child(rider, "Hips")->GetComponent<TplBody>());
    EXPECT_EQ(joint->chain[1].Get(), Child(rider, "Hips/Spine")->GetComponent<TplBody>());
    // A sub-field override keeps the other values of the record.
    EXPECT_EQ(joint->limit.low, -20.0f);
    // TplJoint's own default for high is 20, so 45 can only come from a file, while low still
    // reads -20 beside it.
    EXPECT_EQ(joint->limit.high, 45.0f);
    // The added component, disabled.
    auto* added = truck->GetComponent<TplBody>();
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->Enabled());
    EXPECT_FALSE(added->IsActiveAndEnabled());
}

TEST_F(TemplateTest, RecordFieldsArePatchedOverTheComponentDefaults) {
    GameObject* rider = Instantiate(*Rider(), nullptr, &scene);
    auto* joint = Child(rider, "Hips/Spine")->GetComponent<TplJoint>();
    EXPECT_EQ(joint->limit.low, -30.0f);   // from the file
    EXPECT_EQ(joint->limit.high, 20.0f);   // the component's own default, not TplLimit's 10
}

TEST_F(TemplateTest, ComponentsAwakeAfterTheWholeTreeIsBuiltInHierarchyOrder) {
    GameObject* rider = Instantiate(*Rider(), nullptr, &scene);
    auto* spineJoint = Child(rider, "Hips/Spine")->GetComponent<TplJoint>();
    EXPECT_TRUE(spineJoint->connectedAtAwake);
    // The connected body is the one on Hips, whose mass the file sets to 10. TplBody's default is
    // 1, so seeing 10 inside Awake shows that the target's fields were filled before any joint
    // woke.
    EXPECT_EQ(spineJoint->connectedMassAtAwake, 10.0f);
    // Depth first: a parent comes before its children, and components follow their order on the
    // object. Rider itself is absent because TplRider writes no log entry. TplBody:Truck is the
    // body added by the override; it is disabled and still awakes, after the joint that was
    // already there.
    const std::vector<std::string> expected = {"TplBody:Hips", "TplBody:Spine", "TplJoint:Spine", "TplBody:Board",
                                               "TplBody:Deck", "TplJoint:Truck", "TplBody:Truck"};
    EXPECT_EQ(AwakeLog(), expected);
}

TEST_F(TemplateTest, InactiveObjectsWaitToAwake) {
    auto t = TemplateCompiler::CompileText(R"({"name": "Root", "children": [
        {"name": "Off", "active": false, "children": [{"name": "Below", "components": [{"type": "TplBody"}]}]}]})",
                                           "Inline", "inline.json");
    GameObject* root = t->Instantiate(nullptr, &scene);
    GameObject* off = Child(root, "Off");
    EXPECT_FALSE(off->ActiveSelf());
    // Below does not set active itself. Its parent's false is enough to hold back Awake, and
    // activating the parent later releases it.
    EXPECT_TRUE(AwakeLog().empty());
    off->SetActive(true);
    EXPECT_EQ(AwakeLog(), std::vector<std::string>{"TplBody:Below"});
}

TEST_F(TemplateTest, PlacementUnderAParentAndInTheWorld) {
    GameObject* holder = scene.CreateGameObject("Holder");
    holder->transform()->SetLocalPosition({10, 0, 0});
    // Without a given pose the copy keeps the template's local placement under the holder. Hips at
    // local (0, 1, 0) therefore lands at (10, 1, 0) in the world.
    GameObject* under = Instantiate(*Rider(), holder->transform());
    EXPECT_EQ(under->Parent(), holder);
    EXPECT_EQ(under->transform()->LocalPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(Child(under, "Hips")->transform()->Position(), Vector3(10, 1, 0));

    // This overload takes a world pose, so the holder's offset must be cancelled: with the holder
    // at x = 10, the copy's local position works out as (-10, 0, 5).
    GameObject* placed = Instantiate(*Rider(), Vector3(0, 0, 5), Quaternion::Euler(0, 90, 0), holder->transform());
    EXPECT_EQ(placed->transform()->Position(), Vector3(0, 0, 5));
    EXPECT_EQ(placed->transform()->Rotation(), Quaternion::Euler(0, 90, 0));
}

TEST_F(TemplateTest, TypedInstantiateReturnsTheRootsComponent) {
    TplRider* r = Instantiate<TplRider>(*Rider(), nullptr, &scene);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->gameObject()->Name(), "Rider");
    // Only the root is searched. The rider's joints sit on Spine and Truck, so asking for a
    // TplJoint gives null even though the tree contains two.
    EXPECT_EQ(Instantiate<TplJoint>(*Rider(), nullptr, &scene), nullptr);
}

TEST_F(TemplateTest, PropertiesGoThroughTheirSetter) {
    auto t = TemplateCompiler::CompileText(
        R"({"name": "Root", "components": [{"type": "TplRider", "fields": {"scale": 2.5, "spawn": "AssetsTest/Board"}}]})",
        "Inline", "inline.json");
    auto* r = Instantiate<TplRider>(*t, nullptr, &scene);
    EXPECT_EQ(r->Scale(), 2.5f);
    // A count of 1 shows that the setter ran once, for the file's value; the default scale of 1
    // never passes through it.
    EXPECT_EQ(r->scaleSets, 1);
    // The path in the field loads through the same cache, so both pointers name one template.
    EXPECT_EQ(r->spawn, Resources::LoadTemplate("AssetsTest/Board"));
}

TEST_F(TemplateTest, AFailingSetterLeavesNothingInTheScene) {
    auto t = TemplateCompiler::CompileText(R"({"name": "Root", "children": [
        {"name": "Ok", "components": [{"type": "TplBody"}]},
        {"name": "Bomb", "components": [{"type": "TplThrowing", "fields": {"explode": true}}]}]})",
                                           "Inline", "inline.json");
    // This object must survive the failed instantiation. The final count of 1 is the bystander
    // alone; Root, Ok or Bomb would raise it if any were left behind.
    scene.CreateGameObject("Bystander");
    try {
        t->Instantiate(nullptr, &scene);
        FAIL();
    } catch (const AssetError& e) {
        // The error carries the file name given to CompileText, an object path that starts at the
        // template's root, and the setter's own message inside what().
        EXPECT_EQ(e.File(), "inline.json");
        EXPECT_EQ(e.ObjectPath(), "Root/Bomb");
        EXPECT_EQ(e.ComponentName(), "TplThrowing");
        EXPECT_EQ(e.Field(), "explode");
        EXPECT_NE(std::string(e.what()).find("boom"), std::string::npos);
    }
    EXPECT_EQ(scene.ObjectCount(), 1);
    EXPECT_TRUE(AwakeLog().empty());  // nothing of the copy ever woke
}

TEST_F(TemplateTest, AVariantFileStartsFromANestedTemplateAndRenamesKeepReferences) {
    // Override keys use the names from Board, Deck and Truck, even though the same overrides
    // rename those objects. In the finished copy they are found only as Plank and Axle.
    auto t = TemplateCompiler::CompileText(R"({"template": "AssetsTest/Board", "name": "Variant",
        "overrides": {"Deck": {"name": "Plank", "active": false}, "Truck": {"name": "Axle"}}})",
                                           "Variant", "variant.json");
    GameObject* root = t->Instantiate(nullptr, &scene);
    EXPECT_EQ(root->Name(), "Variant");
    GameObject* plank = Child(root, "Plank");
    ASSERT_NE(plank, nullptr);
    EXPECT_FALSE(plank->ActiveSelf());
    // The joint was connected to Deck by path, and it must still reach that object's body after
    // the rename.
    EXPECT_EQ(Child(root, "Axle")->GetComponent<TplJoint>()->connected.Get(), plank->GetComponent<TplBody>());
}

TEST_F(TemplateTest, AnAssetFieldMayNameItsOwnTemplate) {
    auto t = Resources::LoadTemplate("AssetsTest/SelfSpawner");
    ASSERT_NE(t, nullptr);
    auto* spawner = Instantiate<TplRider>(*t, nullptr, &scene);
    // The field only holds the template. Instantiating does not follow it, since otherwise a
    // template that names itself would never finish building; the second copy exists because the
    // test asks for it.
    EXPECT_EQ(spawner->spawn, t);
    auto* second = Instantiate<TplRider>(*spawner->spawn, nullptr, &scene);
    EXPECT_EQ(second->spawn, t);
}
