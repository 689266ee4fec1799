// Transforms: placement through parents (rotation, non-uniform scale), re-parenting,
// child order and lookups by path.
#include <cmath>
#include <string>
#include <vector>

#include "engine/SceneFixture.h"
#include "engine/core/Assert.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// Compares axis by axis with an absolute tolerance, so one failing axis does not hide the others.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Judges by the angle between the two rotations instead of component by component, and prints the
// components of a on failure.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    EXPECT_LT(Quaternion::Angle(a, b), 0.01f) << a.x << " " << a.y << " " << a.z << " " << a.w;
}

// Holds the shared scene helpers. The parent and child pointers stay null until a test calls
// BuildPair, so tests that use them must call it first.
class TransformTest : public SceneFixture {
protected:
    // Without a parent the new object becomes a root of the fixture's scene.
    Transform* Make(const std::string& name, Transform* parent = nullptr) {
        return scene.CreateGameObject(name, parent)->transform();
    }
    // Parent at (1, 2, 3), turned 90 degrees about Y, scaled (2, 1, 0.5); child at local (1, 0, 2).
    void BuildPair() {
        parent = Make("Parent");
        parent->SetLocalPosition({1, 2, 3});
        parent->SetLocalRotation(Quaternion::Euler(0, 90, 0));
        parent->SetLocalScale({2, 1, 0.5f});
        child = Make("Child", parent);
        child->SetLocalPosition({1, 0, 2});
    }
    Transform* parent = nullptr;
    Transform* child = nullptr;
};

TEST_F(TransformTest, WorldPlacementThroughARotatedScaledParent) {
    BuildPair();
    // Local (1, 0, 2) scaled -> (2, 0, 1), turned 90 about Y (+Z goes to +X) -> (1, 0, -2), moved -> (2, 2, 1).
    ExpectNear(child->Position(), {2, 2, 1});
    ExpectNear(parent->TransformPoint({1, 0, 2}), {2, 2, 1});
    // The quarter turn about Y carries +Z onto +X, and Forward stays unit length despite the
    // parent's scale.
    ExpectNear(parent->Forward(), {1, 0, 0});
    child->SetLocalRotation(Quaternion::Euler(90, 0, 0));
    // The parent's rotation goes on the left: the child's own turn is applied first, then the
    // parent's.
    ExpectSameRotation(child->Rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0));
    // Scale multiplies down the chain.
    child->SetLocalScale({3, 3, 3});
    // Multiplied axis by axis: (2 * 3, 1 * 3, 0.5 * 3). The child's turn about X is ignored here;
    // lengths measured from the full matrix would swap the y and z values.
    ExpectNear(child->LossyScale(), {6, 3, 1.5f});
    // Vectors get rotation and scale, directions only rotation.
    ExpectNear(parent->TransformVector({0, 0, 2}), {1, 0, 0});
    // The same input through TransformVector shrinks to 2 * 0.5 = 1, while here the length of 2
    // survives.
    ExpectNear(parent->TransformDirection({0, 0, 2}), {2, 0, 0});
    // The inverse undoes the turn first, giving (0, 0, 1), then divides by the z scale of 0.5 to
    // reach 2.
    ExpectNear(parent->InverseTransformVector({1, 0, 0}), {0, 0, 2});
    ExpectNear(parent->InverseTransformDirection({2, 0, 0}), {0, 0, 2});
}

TEST_F(TransformTest, SettingWorldPlacementUnderAParent) {
    BuildPair();
    // The setter has to store a local value that leads back to this point: (5, 6, 7) less the
    // parent's position is (4, 4, 4), turned back it is (-4, 4, 4), and divided by the scale (-2,
    // 4, 8).
    child->SetPosition({5, 6, 7});
    ExpectNear(child->Position(), {5, 6, 7});
    ExpectNear(parent->TransformPoint(child->LocalPosition()), {5, 6, 7});
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    child->SetRotation(q);
    ExpectSameRotation(child->Rotation(), q);
    // World identity under a turned parent means the stored local rotation must cancel the
    // parent's 90 degrees.
    child->SetPositionAndRotation({0, 0, 0}, Quaternion::Identity());
    ExpectNear(child->Position(), {0, 0, 0});
    ExpectSameRotation(child->Rotation(), Quaternion::Identity());
}

// Three levels mix rotation with uneven scale, so an inverse that undoes the steps in the wrong
// order, or skips a level, fails to return the point.
TEST_F(TransformTest, PointRoundTripsThroughADeepChain) {
    BuildPair();
    Transform* grand = Make("Grand", child);
    grand->SetLocalPosition({-1, 4, 0.5f});
    grand->SetLocalRotation(Quaternion::Euler(30, -45, 10));
    grand->SetLocalScale({1.5f, 0.25f, 3});
    for (const Vector3& p : {Vector3{0, 0, 0}, Vector3{1, 2, 3}, Vector3{-7, 0.5f, 11}}) {
        ExpectNear(grand->InverseTransformPoint(grand->TransformPoint(p)), p);
        ExpectNear(grand->TransformPoint(grand->InverseTransformPoint(p)), p);
        // The matrices and the point methods must describe the same mapping, so callers can use
        // either one.
        ExpectNear(grand->LocalToWorldMatrix().MultiplyPoint3x4(p), grand->TransformPoint(p));
        ExpectNear(grand->WorldToLocalMatrix().MultiplyPoint3x4(grand->TransformPoint(p)), p, 1e-3f);
        ExpectNear(grand->InverseTransformVector(grand->TransformVector(p)), p);
    }
}

TEST_F(TransformTest, PositionAndRotationTogetherMatchTheTwoSettersBitForBit) {
    // The physics writes poses back through SetPositionAndRotation: it must land on the
    // very same local placement as SetPosition then SetRotation, at every depth.
    BuildPair();
    Transform* grand = Make("Grand", child);
    grand->SetLocalPosition({-1, 4, 0.5f});
    grand->SetLocalRotation(Quaternion::Euler(30, -45, 10));
    grand->SetLocalScale({1.5f, 0.25f, 3});
    // Goes from the top down, so each parent has already moved when its child is tested. The twin
    // is made inside the loop under the same parent, and therefore both setters work against
    // identical ancestors.
    for (Transform* t : {parent, child, grand}) {
        Transform* twin = Make("Twin", t->Parent());
        // The scale is matched so that the twin differs from t only in how its pose is set.
        twin->SetLocalScale(t->LocalScale());
        const Vector3 p{0.3f, -2.7f, 5.1f};
        const Quaternion q = Quaternion::Euler(12, 34, -56);
        t->SetPositionAndRotation(p, q);
        twin->SetPosition(p);
        twin->SetRotation(q);
        const Vector3 u = t->LocalPosition(), v = twin->LocalPosition();
        // Exact comparison is deliberate: a tolerance would hide a different order of float
        // operations between the two paths.
        EXPECT_TRUE(u.x == v.x && u.y == v.y && u.z == v.z) << t->Name();
        const Quaternion a = t->LocalRotation(), b = twin->LocalRotation();
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w) << t->Name();
        ExpectNear(t->Position(), p, 1e-3f);
        ExpectSameRotation(t->Rotation(), q);
    }
}

// Moves an object under a scaled, turned chain and back out, checking that its local values are
// recomputed to hold the world pose.
TEST_F(TransformTest, SetParentKeepsWorldPlacementWhenAsked) {
    BuildPair();
    Transform* t = Make("T");
    t->SetLocalPosition({4, -1, 2});
    t->SetLocalRotation(Quaternion::Euler(0, 30, 0));
    t->SetLocalScale({2, 2, 2});
    const Vector3 pos = t->Position();
    const Quaternion rot = t->Rotation();
    // Only position and rotation are checked while under child. The parent's uneven scale meets T
    // at an angle, which produces a shear that a per-axis local scale cannot cancel exactly.
    t->SetParent(child, true);
    EXPECT_EQ(t->Parent(), child);
    ExpectNear(t->Position(), pos);
    ExpectSameRotation(t->Rotation(), rot);
    // Back to the root: world placement again kept, local equals world.
    t->SetParent(nullptr);
    // The call above omits the flag, so these checks also pin down that keeping the world
    // placement is the default.
    EXPECT_EQ(t->Parent(), nullptr);
    ExpectNear(t->LocalPosition(), pos);
    ExpectSameRotation(t->LocalRotation(), rot);
    ExpectNear(t->LocalScale(), {2, 2, 2}, 1e-3f);
}

TEST_F(TransformTest, SetParentKeepsLocalPlacementOtherwise) {
    BuildPair();
    Transform* t = Make("T");
    t->SetLocalPosition({1, 0, 2});
    t->SetParent(parent, false);
    ExpectNear(t->LocalPosition(), {1, 0, 2});
    // T has the same local position as the child in BuildPair, so it lands on the same world
    // point.
    ExpectNear(t->Position(), {2, 2, 1});
    // T has left the root list, which leaves just the parent there.
    EXPECT_EQ(scene.Roots().size(), 1u);
}

TEST_F(TransformTest, ChildrenOrderAndSiblingIndex) {
    Transform* p = Make("P");
    Transform* a = Make("A", p);
    Transform* b = Make("B", p);
    Transform* c = Make("C", p);
    EXPECT_EQ(p->Children(), (std::vector<Transform*>{a, b, c}));
    EXPECT_EQ(c->GetSiblingIndex(), 2);
    // Moving a child shifts the others along and keeps their relative order.
    c->SetSiblingIndex(0);
    EXPECT_EQ(p->Children(), (std::vector<Transform*>{c, a, b}));
    a->SetSiblingIndex(99);  // clamped to the end
    EXPECT_EQ(p->Children(), (std::vector<Transform*>{c, b, a}));
    // A negative index is clamped to the front.
    b->SetSiblingIndex(-3);
    EXPECT_EQ(p->Children(), (std::vector<Transform*>{b, c, a}));
    EXPECT_EQ(p->GetChild(1), c);
    // Re-parenting appends at the end of the new parent.
    Transform* q = Make("Q");
    b->SetParent(q);
    // Leaving a parent closes the gap in its list without reordering those that remain.
    EXPECT_EQ(p->Children(), (std::vector<Transform*>{c, a}));
    a->SetParent(q);
    EXPECT_EQ(q->Children(), (std::vector<Transform*>{b, a}));
    // Roots have an order too.
    EXPECT_EQ(scene.Roots(), (std::vector<Transform*>{p, q}));
    EXPECT_EQ(q->GetSiblingIndex(), 1);
    q->SetSiblingIndex(0);
    EXPECT_EQ(scene.Roots(), (std::vector<Transform*>{q, p}));
    EXPECT_EQ(p->GetSiblingIndex(), 1);
}

TEST_F(TransformTest, FindByPathRootAndIsChildOf) {
    Transform* body = Make("Body");
    Transform* arm = Make("Arm", body);
    Transform* hand = Make("Hand", arm);
    Transform* leg = Make("Leg", body);
    // A second Hand on another branch makes the lookups prove which one they pick.
    Make("Hand", leg);
    EXPECT_EQ(body->Find("Arm"), arm);
    // A slash steps down one level, so each part of the path is matched among the direct children
    // of the previous match.
    EXPECT_EQ(body->Find("Arm/Hand"), hand);
    EXPECT_EQ(body->Find("Hand"), nullptr);  // direct children only, without a path
    EXPECT_EQ(body->Find("Arm/Foot"), nullptr);
    EXPECT_EQ(body->Find(""), nullptr);
    EXPECT_EQ(body->FindDeep("Hand"), hand);  // depth first: under Arm before under Leg
    EXPECT_EQ(hand->Root(), body);
    EXPECT_EQ(body->Root(), body);
    EXPECT_TRUE(hand->IsChildOf(body));
    EXPECT_TRUE(hand->IsChildOf(arm));
    // A transform counts as a child of itself, so callers wanting strict descendants must exclude
    // that case.
    EXPECT_TRUE(hand->IsChildOf(hand));
    EXPECT_FALSE(hand->IsChildOf(leg));
    EXPECT_FALSE(body->IsChildOf(hand));
}

// Either move would close a loop in the hierarchy, so SetParent must report an assert and leave
// the tree as it was.
TEST_F(TransformTest, ReparentingUnderItselfOrADescendantIsRefused) {
    Transform* a = Make("A");
    Transform* b = Make("B", a);
    Transform* c = Make("C", b);
    std::vector<std::string> asserts;
    // The handler collects messages in a local vector by reference, so the old handler has to be
    // put back before the test ends.
    auto old = engine::SetAssertHandler(
        [&](const char*, const std::string& message, const char*, int) { asserts.push_back(message); });
    a->SetParent(c);
    a->SetParent(a);
    engine::SetAssertHandler(old);
    // Fatal on purpose: the next line indexes the vector.
    ASSERT_EQ(asserts.size(), 2u);
    EXPECT_NE(asserts[0].find("'A'"), std::string::npos) << asserts[0];
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(c->Parent(), b);
    EXPECT_EQ(scene.Roots(), (std::vector<Transform*>{a}));
}

// Both ways of attaching to a foreign parent are tried, SetParent and creation, and each must
// raise one assert.
TEST_F(TransformTest, ParentingAcrossScenesIsRefused) {
    engine::Scene other("Other");
    Transform* here = Make("Here");
    Transform* there = other.CreateGameObject("There")->transform();
    std::vector<std::string> asserts;
    auto old = engine::SetAssertHandler(
        [&](const char*, const std::string& message, const char*, int) { asserts.push_back(message); });
    here->SetParent(there);
    // Creation still succeeds when the parent is refused; only the attachment is dropped.
    GameObject* made = scene.CreateGameObject("Made", there);
    engine::SetAssertHandler(old);
    ASSERT_EQ(asserts.size(), 2u);
    EXPECT_NE(asserts[1].find("another scene"), std::string::npos) << asserts[1];
    EXPECT_EQ(here->Parent(), nullptr);
    EXPECT_EQ(there->ChildCount(), 0);
    EXPECT_EQ(made->transform()->Parent(), nullptr);  // made at the root of its own scene
    EXPECT_EQ(scene.Roots(), (std::vector<Transform*>{here, made->transform()}));
}

// T's own active flag is not touched. ActiveInHierarchy follows the ancestors, so it turns false
// under Off and true again at the root.
TEST_F(TransformTest, ReparentingChangesActivity) {
    Transform* off = Make("Off");
    off->gameObject()->SetActive(false);
    Transform* t = Make("T");
    t->SetParent(off);
    EXPECT_FALSE(t->gameObject()->ActiveInHierarchy());
    t->SetParent(nullptr);
    EXPECT_TRUE(t->gameObject()->ActiveInHierarchy());
}

TEST_F(TransformTest, MotionHelpers) {
    Transform* t = Make("T");
    t->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    // The true flag moves along the object's own axes.
    t->Translate({0, 0, 1}, true);  // forward is +X
    ExpectNear(t->Position(), {1, 0, 0});
    t->Translate({0, 2, 0});
    ExpectNear(t->Position(), {1, 2, 0});
    t->SetPosition({0, 0, 0});
    t->SetRotation(Quaternion::Identity());
    t->LookAt({0, 0, -5});
    ExpectNear(t->Forward(), {0, 0, -1});
    t->LookAt(t->Position());  // no direction: unchanged
    ExpectNear(t->Forward(), {0, 0, -1});
    t->SetRotation(Quaternion::Identity());
    t->SetPosition({1, 0, 0});
    // Both the place and the facing turn: 90 degrees about Y takes the position from +X to -Z and
    // the forward from +Z to +X.
    t->RotateAround({0, 0, 0}, Vector3::Up(), 90);
    ExpectNear(t->Position(), {0, 0, -1});
    ExpectNear(t->Forward(), {1, 0, 0});
    const uint64_t before = t->ChangeCount();
    t->SetLocalScale({1, 2, 1});
    // Checks only that the counter grew, leaving open by how much one change raises it.
    EXPECT_GT(t->ChangeCount(), before);
}

// One bad component rejects the entire value, so NaN cannot spread from here to children through
// their world placement.
TEST_F(TransformTest, NonFinitePlacementAssertsAndKeepsTheLastGoodOne) {
    Transform* t = Make("T");
    t->SetLocalPosition({1, 2, 3});
    t->SetLocalScale({2, 2, 2});
    int asserts = 0;
    auto old = engine::SetAssertHandler([&](const char*, const std::string&, const char*, int) { ++asserts; });
    const float nan = std::nanf("");
    t->SetLocalPosition({nan, 0, 0});
    t->SetLocalRotation({0, 0, 0, nan});
    // The zeros are finite but must not be applied either; the scale stays (2, 2, 2) on all axes.
    t->SetLocalScale({0, nan, 0});
    engine::SetAssertHandler(old);
    // One assert for each refused setter call.
    EXPECT_EQ(asserts, 3);
    ExpectNear(t->LocalPosition(), {1, 2, 3});
    ExpectSameRotation(t->LocalRotation(), Quaternion::Identity());
    ExpectNear(t->LocalScale(), {2, 2, 2});
}

}  // namespace
