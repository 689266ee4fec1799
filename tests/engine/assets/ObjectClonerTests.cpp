/*
 * Clones a live object tree with Instantiate and compares the copy with its original. Each test
 * loads the Rider template into the fixture's scene, changes or extends the result, then clones
 * it, so the expectations show that the copy follows the object as it stands and not the template
 * file. References are checked both to objects inside the tree and to one outside it, and the last
 * test checks that a refused clone leaves the scene's object count as it was.
 */
#include <gtest/gtest.h>

#include "TemplateTestTypes.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/LayerNames.h"
#include "engine/assets/ObjectCloner.h"
#include "engine/assets/Resources.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace assets_test;

namespace {
// A component that never registered its fields: it cannot be copied.
class UnregisteredPart : public Component {};
}  // namespace

class ObjectClonerTest : public ::testing::Test {
protected:
    // Resource roots, the cache, layer names and the Awake log are static and outlive a test, so
    // each one starts from a known state. Layer 8 is named before any template is compiled,
    // because compiling looks layer names up.
    void SetUp() override {
        Resources::ResetRoots();
        Resources::AddRoot(WOBBLE_TEST_DATA "/resources");
        Resources::ClearCache();
        LayerNames::Reset();
        LayerNames::SetName(8, "Wobblejack");
        AwakeLog().clear();
    }
    void TearDown() override {
        Resources::ClearCache();
        Resources::ResetRoots();
        LayerNames::Reset();
    }
    GameObject* Rider() {
        auto t = Resources::LoadTemplate("AssetsTest/Rider");
        return t ? t->Instantiate(nullptr, &scene) : nullptr;
    }
    static GameObject* Child(GameObject* go, const std::string& path) {
        Transform* t = go->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    Scene scene;
};

TEST_F(ObjectClonerTest, CopiesTheTreeAndItsDeclaredFields) {
    GameObject* original = Rider();
    Child(original, "Hips")->GetComponent<TplBody>()->mass = 42;  // changed after loading
    Child(original, "Board/Deck")->SetActive(false);
    GameObject* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->Name(), "Rider");
    EXPECT_EQ(copy->Tag(), "Player");
    // Six objects per tree, original and copy both in this scene.
    EXPECT_EQ(scene.ObjectCount(), 12);
    EXPECT_EQ(Child(copy, "Hips")->Layer(), 8);
    EXPECT_EQ(Child(copy, "Hips")->GetComponent<TplBody>()->mass, 42.0f);
    EXPECT_EQ(Child(copy, "Hips/Spine")->transform()->LocalRotation(), Quaternion::Euler(0, 0, 5));
    EXPECT_FALSE(Child(copy, "Board/Deck")->ActiveSelf());
    EXPECT_FALSE(Child(copy, "Board/Truck")->GetComponent<TplBody>()->Enabled());
    auto* r = copy->GetComponent<TplRider>();
    EXPECT_EQ(r->label, "ライダー");
    // Same pointer on both sides: the settings asset is shared, not cloned.
    EXPECT_EQ(r->settings, original->GetComponent<TplRider>()->settings);
    EXPECT_EQ(r->scaleSets, 1);  // the property was copied through its setter
}

TEST_F(ObjectClonerTest, ReferencesInsideTheTreePointAtTheCopies) {
    GameObject* original = Rider();
    GameObject* outsider = scene.CreateGameObject("Outsider");
    original->GetComponent<TplRider>()->board = outsider;  // a reference leaving the tree
    GameObject* copy = Instantiate(original);
    auto* joint = Child(copy, "Hips/Spine")->GetComponent<TplJoint>();
    EXPECT_EQ(joint->connected.Get(), Child(copy, "Hips")->GetComponent<TplBody>());
    auto* truck = Child(copy, "Board/Truck")->GetComponent<TplJoint>();
    EXPECT_EQ(truck->anchor.Get(), Child(copy, "Board")->transform());
    ASSERT_EQ(truck->chain.size(), 2u);
    EXPECT_EQ(truck->chain[1].Get(), Child(copy, "Hips/Spine")->GetComponent<TplBody>());
    EXPECT_EQ(copy->GetComponent<TplRider>()->board.Get(), outsider);
    // Awake saw the re-pointed reference.
    EXPECT_TRUE(joint->connectedAtAwake);
    EXPECT_EQ(joint->connectedMassAtAwake, 10.0f);
}

// With the holder at x = 10, local position (1, 2, 3) is kept as it is; it is not adjusted to hold
// the original's world position.
TEST_F(ObjectClonerTest, ACopyUnderAParentKeepsLocalPlacement) {
    GameObject* original = Rider();
    original->transform()->SetLocalPosition({1, 2, 3});
    GameObject* holder = scene.CreateGameObject("Holder");
    holder->transform()->SetLocalPosition({10, 0, 0});
    GameObject* copy = Instantiate(original, holder->transform());
    EXPECT_EQ(copy->Parent(), holder);
    EXPECT_EQ(copy->transform()->LocalPosition(), Vector3(1, 2, 3));
}

// The part sits on a child, so a cloner that checked each object while building it would already
// have made the root. The unchanged count shows the check covers the tree first.
TEST_F(ObjectClonerTest, AnUnregisteredComponentStopsTheCopyBeforeAnythingIsBuilt) {
    GameObject* original = Rider();
    Child(original, "Hips")->AddComponent<UnregisteredPart>();
    const int before = scene.ObjectCount();
    try {
        Instantiate(original);
        FAIL();
    } catch (const AssetError& e) {
        EXPECT_EQ(e.ObjectPath(), "Rider/Hips");
        EXPECT_NE(std::string(e.what()).find("not registered"), std::string::npos) << e.what();
    }
    EXPECT_EQ(scene.ObjectCount(), before);
}
