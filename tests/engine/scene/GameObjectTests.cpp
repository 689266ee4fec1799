// Game objects: components, lookups by type and by interface over the object, its
// children and its parents, and the active flags.
#include <string>
#include <vector>

#include "engine/SceneFixture.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/HookRecorder.h"

using engine::GameObject;
using engine::Transform;

namespace {

// An interface implemented by components, found by the same lookups as types.
struct IDamageable {
    virtual ~IDamageable() = default;
    virtual int Health() const = 0;
};

// Each crate in a test gets a different health, so a list of healths shows both which components a
// lookup found and in what order.
struct Crate : engine::Component, IDamageable {
    explicit Crate(int h = 1) : health(h) {}
    int health;
    int Health() const override { return health; }
};

// A Behaviour rather than a plain Component, which gives it the enabled switch that
// ActiveInHierarchyFollowsAncestors turns off and on. Its fixed 7 cannot be mistaken for one of
// the crates 1 to 5 in BuildTree().
struct Barrel : engine::Behaviour, IDamageable {
    int Health() const override { return 7; }
};

// Does not implement IDamageable, so interface lookups have to pass over it.
struct Tag : engine::Component {};

class GameObjectTest : public HookLogOwner, public SceneFixture {
protected:
    // Root(Crate 1, Tag) -> A(Crate 2) -> A1(Barrel)
    //                    -> B [inactive](Crate 3) -> B1(Crate 4)
    //                    -> C(Tag, Crate 5)
    void BuildTree() {
        root = scene.CreateGameObject("Root");
        rootCrate = root->AddComponent<Crate>(1);
        rootTag = root->AddComponent<Tag>();
        a = scene.CreateGameObject("A", root->transform());
        aCrate = a->AddComponent<Crate>(2);
        a1 = scene.CreateGameObject("A1", a->transform());
        a1Barrel = a1->AddComponent<Barrel>();
        b = scene.CreateGameObject("B", root->transform());
        bCrate = b->AddComponent<Crate>(3);
        b1 = scene.CreateGameObject("B1", b->transform());
        b1Crate = b1->AddComponent<Crate>(4);
        // B is switched off after B1 exists. B1's own flag stays on and only its ancestor makes it
        // inactive, a difference that the flag and lookup tests rely on.
        b->SetActive(false);
        c = scene.CreateGameObject("C", root->transform());
        // The Tag goes on before the Crate, so on C a lookup for IDamageable has to skip both the
        // Transform and the Tag before it reaches a match.
        cTag = c->AddComponent<Tag>();
        cCrate = c->AddComponent<Crate>(5);
    }
    // Plain observers of what the scene created. They stay null until BuildTree() runs, so a test
    // has to call it before using them.
    GameObject *root{}, *a{}, *a1{}, *b{}, *b1{}, *c{};
    Crate *rootCrate{}, *aCrate{}, *bCrate{}, *b1Crate{}, *cCrate{};
    Barrel* a1Barrel{};
    Tag *rootTag{}, *cTag{};
};

// Turns the found components into plain numbers, keeping their order, so that one EXPECT_EQ checks
// membership and order together. A null entry would be dereferenced, so the lookups must not
// return any.
std::vector<int> Healths(const std::vector<IDamageable*>& v) {
    std::vector<int> out;
    for (auto* d : v) out.push_back(d->Health());
    return out;
}

TEST_F(GameObjectTest, TransformIsAlwaysTheFirstComponent) {
    GameObject* go = scene.CreateGameObject("A");
    ASSERT_NE(go->transform(), nullptr);
    EXPECT_EQ(go->Components().front().get(), go->transform());
    EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
    EXPECT_EQ(go->transform()->gameObject(), go);
    EXPECT_EQ(go->scene(), &scene);
    // The object and its transform share one name: it reads the same from both, and a change made
    // through the transform shows on the object.
    EXPECT_EQ(go->transform()->Name(), "A");
    go->transform()->SetName("Renamed");
    EXPECT_EQ(go->Name(), "Renamed");
}

TEST_F(GameObjectTest, SecondTransformIsRefused) {
    GameObject* go = scene.CreateGameObject("A");
    Transform* first = go->transform();
    std::vector<std::string> asserts;
    // The handler writes to a local vector by reference, so the old one must be back before this
    // function returns. That is why it is restored before ASSERT_EQ, which leaves the test early
    // when it fails.
    auto old = engine::SetAssertHandler(
        [&](const char*, const std::string& message, const char*, int) { asserts.push_back(message); });
    Transform* second = go->AddComponent<Transform>();
    engine::SetAssertHandler(old);
    // A refusal has three visible effects: a null result, exactly one assert, and an unchanged
    // component list that still holds only the first Transform.
    EXPECT_EQ(second, nullptr);
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_EQ(go->transform(), first);
    EXPECT_EQ(go->Components().size(), 1u);
}

TEST_F(GameObjectTest, LookupsOnTheObjectByTypeAndInterface) {
    BuildTree();
    EXPECT_EQ(c->GetComponent<Crate>(), cCrate);
    EXPECT_EQ(c->GetComponent<Tag>(), cTag);
    EXPECT_EQ(c->GetComponent<Barrel>(), nullptr);
    EXPECT_EQ(c->GetComponent<IDamageable>(), static_cast<IDamageable*>(cCrate));
    EXPECT_EQ(a1->GetComponent<IDamageable>(), static_cast<IDamageable*>(a1Barrel));
    // A base class matches too: the Barrel is found as a Behaviour, though it was added under its
    // own type.
    EXPECT_EQ(a1->GetComponent<engine::Behaviour>(), a1Barrel);
    EXPECT_EQ(root->GetComponents<engine::Component>().size(), 3u);  // Transform, Crate, Tag
    EXPECT_EQ(cTag->GetComponent<Crate>(), cCrate);                  // through a component
    // An inactive object still answers for itself.
    EXPECT_EQ(b->GetComponent<Crate>(), bCrate);
}


// Lookups are remembered per object: asking again after a component came or went must
// see the new list, never a component that is gone.
TEST_F(GameObjectTest, LookupsFollowComponentsAddedAndDestroyed) {
    GameObject* go = scene.CreateGameObject("Go");
    // Asking while there is nothing to find matters here: a remembered "none" would make the same
    // questions fail after the Crate is added below.
    EXPECT_EQ(go->GetComponent<Crate>(), nullptr);
    EXPECT_EQ(go->GetComponent<IDamageable>(), nullptr);

    Crate* first = go->AddComponent<Crate>(1);
    EXPECT_EQ(go->GetComponent<Crate>(), first);
    EXPECT_EQ(go->GetComponent<IDamageable>(), static_cast<IDamageable*>(first));

    Barrel* barrel = go->AddComponent<Barrel>();
    // Results come in the order the components were added: the Crate with 1, then the Barrel with
    // 7.
    EXPECT_EQ(Healths(go->GetComponents<IDamageable>()), (std::vector<int>{1, 7}));
    EXPECT_EQ(go->GetComponent<engine::Behaviour>(), barrel);

    // Takes effect before the call returns, so from here on first may not be used and only the
    // object is asked.
    GameObject::DestroyImmediate(first);
    EXPECT_EQ(go->GetComponent<Crate>(), nullptr);
    EXPECT_EQ(go->GetComponent<IDamageable>(), static_cast<IDamageable*>(barrel));
    EXPECT_EQ(Healths(go->GetComponents<IDamageable>()), (std::vector<int>{7}));

    // Deferred destruction: the component answers until it is really gone.
    GameObject::Destroy(barrel);
    EXPECT_EQ(go->GetComponent<Barrel>(), barrel);
    // Carries out the pending destruction without running any of the frame's hook passes.
    scene.EndFrame();
    EXPECT_EQ(go->GetComponent<Barrel>(), nullptr);
    EXPECT_TRUE(go->GetComponents<IDamageable>().empty());
    EXPECT_EQ(go->GetComponents<engine::Component>().size(), 1u);  // the Transform
}
// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores. The expected list may not be empty, because the test reads its front().
struct ChildrenCase {
    const char* name;
    bool includeInactive;
    std::vector<int> expected;  // healths in hierarchy order
};

class GameObjectChildren : public GameObjectTest, public ::testing::WithParamInterface<ChildrenCase> {};

// The walk visits an object before its children and finishes one child's subtree before the next:
// Root 1, A 2, A1 7, B 3, B1 4, C 5. Without inactive objects, B's whole subtree drops out, B1
// included although its own flag is on, which leaves 1, 2, 7, 5.
TEST_P(GameObjectChildren, InHierarchyOrder) {
    BuildTree();
    const auto& p = GetParam();
    EXPECT_EQ(Healths(root->GetComponentsInChildren<IDamageable>(p.includeInactive)), p.expected);
    // The single lookup has to agree with the head of the list, since both follow the same order.
    IDamageable* first = root->GetComponentInChildren<IDamageable>(p.includeInactive);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Health(), p.expected.front());
}

INSTANTIATE_TEST_SUITE_P(Cases, GameObjectChildren,
                         ::testing::Values(ChildrenCase{"ActiveOnly", false, {1, 2, 7, 5}},
                                           ChildrenCase{"IncludeInactive", true, {1, 2, 7, 3, 4, 5}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(GameObjectTest, ChildLookupsFromInsideAnInactiveSubtree) {
    BuildTree();
    // The filter applies to the starting object as well. B is inactive, so even its own Crate is
    // not returned, whereas the plain GetComponent() on B does find it.
    EXPECT_EQ(b->GetComponentInChildren<Crate>(), nullptr);
    EXPECT_EQ(b->GetComponentInChildren<Crate>(true), bCrate);
    EXPECT_TRUE(b->GetComponentsInChildren<Crate>().empty());
    EXPECT_EQ(b->GetComponentsInChildren<Crate>(true), (std::vector<Crate*>{bCrate, b1Crate}));
    // The first match is this object's own before any child's.
    EXPECT_EQ(a->GetComponentInChildren<IDamageable>(), static_cast<IDamageable*>(aCrate));
    // A has no Barrel, so the search goes down to A1; from the root, in the next check, it has to
    // go down two levels.
    EXPECT_EQ(a->GetComponentInChildren<Barrel>(), a1Barrel);
    EXPECT_EQ(root->GetComponentInChildren<Barrel>(), a1Barrel);
}

TEST_F(GameObjectTest, ParentLookups) {
    BuildTree();
    EXPECT_EQ(a1->GetComponentInParent<Crate>(), aCrate);
    EXPECT_EQ(a1->GetComponentInParent<Barrel>(), a1Barrel);  // itself first
    // Neither A1 nor A has a Tag, so the search climbs to the root.
    EXPECT_EQ(a1->GetComponentInParent<Tag>(), rootTag);
    // Parent lookups list the nearest object first: A1 itself with 7, then A with 2, then the root
    // with 1.
    EXPECT_EQ(Healths(a1->GetComponentsInParent<IDamageable>()), (std::vector<int>{7, 2, 1}));
    EXPECT_EQ(a1Barrel->GetComponentInParent<Tag>(), rootTag);
    // From inside the inactive subtree: inactive objects are skipped unless asked, the
    // active ancestors above still answer.
    EXPECT_EQ(b1->GetComponentInParent<Crate>(), rootCrate);
    EXPECT_EQ(Healths(b1->GetComponentsInParent<IDamageable>()), (std::vector<int>{1}));
    EXPECT_EQ(b1->GetComponentInParent<Crate>(true), b1Crate);
    EXPECT_EQ(Healths(b1->GetComponentsInParent<IDamageable>(true)), (std::vector<int>{4, 3, 1}));
    EXPECT_EQ(b1Crate->GetComponentsInParent<Crate>(true), (std::vector<Crate*>{b1Crate, bCrate, rootCrate}));
}

TEST_F(GameObjectTest, ActiveInHierarchyFollowsAncestors) {
    BuildTree();
    EXPECT_TRUE(b1->ActiveSelf());
    EXPECT_FALSE(b1->ActiveInHierarchy());
    root->SetActive(false);
    EXPECT_FALSE(a1->ActiveInHierarchy());
    EXPECT_TRUE(a1->ActiveSelf());
    // This changes only B's own flag. B1 becomes active in the hierarchy once each object above it
    // is on, which happens when the root is switched back on below.
    b->SetActive(true);
    EXPECT_FALSE(b1->ActiveInHierarchy());  // the root is still off
    root->SetActive(true);
    EXPECT_TRUE(b1->ActiveInHierarchy());
    EXPECT_TRUE(a1Barrel->IsActiveAndEnabled());
    a1Barrel->SetEnabled(false);
    EXPECT_FALSE(a1Barrel->IsActiveAndEnabled());
    EXPECT_FALSE(a1Barrel->IsEnabledSelf());
    EXPECT_FALSE(a1Barrel->Enabled());
    // The enabled switch and the object's active state are independent. The Barrel can be enabled
    // while its object is off; Enabled() then reports true, and IsActiveAndEnabled() waits for
    // both.
    root->SetActive(false);
    a1Barrel->SetEnabled(true);
    EXPECT_TRUE(a1Barrel->Enabled());
    EXPECT_FALSE(a1Barrel->IsActiveAndEnabled());  // its object is off
}

TEST_F(GameObjectTest, CreatedUnderAnInactiveParentIsInactiveInHierarchy) {
    BuildTree();
    GameObject* late = scene.CreateGameObject("Late", b1->transform());
    // A new object's own flag starts on whatever its parent's state is; only the combined state is
    // inherited.
    EXPECT_TRUE(late->ActiveSelf());
    EXPECT_FALSE(late->ActiveInHierarchy());
    EXPECT_EQ(b1->ChildObjectCount(), 1);
    EXPECT_EQ(b1->ChildObject(0), late);
    EXPECT_EQ(late->Parent(), b1);
}

TEST_F(GameObjectTest, LayerAndTag) {
    GameObject* go = scene.CreateGameObject("A");
    EXPECT_EQ(go->Tag(), "Untagged");
    go->SetTag("Player");
    EXPECT_TRUE(go->CompareTag("Player"));
    // 31 is the highest layer accepted here; 32 and -1 below are both out of range.
    go->SetLayer(31);
    EXPECT_EQ(go->Layer(), 31);
    int asserts = 0;
    auto old = engine::SetAssertHandler([&](const char*, const std::string&, const char*, int) { ++asserts; });
    go->SetLayer(32);
    go->SetLayer(-1);
    engine::SetAssertHandler(old);
    EXPECT_EQ(asserts, 2);
    // An out-of-range layer does not leave the previous 31 in place: the object ends up on layer
    // 0.
    EXPECT_EQ(go->Layer(), 0);
}

TEST_F(GameObjectTest, ComponentsOfAnInactiveObjectWaitForActivation) {
    GameObject* go = scene.CreateGameObject("A");
    go->SetActive(false);
    // The component is created and returned at once, but its Awake is held back because the object
    // is inactive, so the log stays empty until SetActive(true).
    auto* r = go->AddComponent<HookRecorder>(&log, "A");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(r->IsActiveAndEnabled());
    go->SetActive(true);
    EXPECT_EQ(log, (HookLog{"A.Awake", "A.OnEnable"}));
    go->SetActive(true);  // no change, no hooks
    EXPECT_EQ(log.size(), 2u);
}

}  // namespace
