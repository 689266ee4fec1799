// Physics facade: ray, sphere and box queries (distances, points, normals, masks,
// triggers, compounds, starting inside), gravity and the reset to project settings.
#include <cmath>

#include "PhysicsTestFixture.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine::test {
namespace {

// Checks the physics queries against a scene whose distances can be worked out by hand: ground
// with its top at y = 0, a solid 1 m cube and a 2 m trigger box. The table-driven suites derive
// from the same class, so each row runs in a freshly built scene. Queries run straight after the
// objects are made; only the layer-mask test steps the scene, after each change of the cube's
// layer. Global settings that a test alters are put back by the base fixture, which resets them
// before and after each test.
class PhysicsTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        CreateGround();
        // A 1 m cube on the ground at x = 5, and a trigger volume at x = 10.
        cube = CreateBox("Cube", {5, 0.5f, 0}, {1, 1, 1}, 0);
        zone = CreateBox("Zone", {10, 1, 0}, {2, 2, 2}, 0);
        zone->GetComponent<BoxCollider>()->SetTrigger(true);
    }
    GameObject* cube = nullptr;
    GameObject* zone = nullptr;
};

// One row of the ray table. The distance and collider are read only when a hit is expected, so
// rows that miss fill them with 0 and an empty name.
struct RayCase {
    Vector3 origin, direction;
    float maxDistance;
    bool hits;
    float distance;
    const char* collider;
};

class PhysicsRaycast : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsRaycast, ReportsTheNearestHitWithinTheDistance) {
    const RayCase c = GetParam();
    RaycastHit hit;
    // Stops the test on a mismatch, because the lines below read the collider, which has a meaning
    // only after a hit.
    ASSERT_EQ(Physics::Raycast(c.origin, c.direction, hit, c.maxDistance), c.hits);
    EXPECT_EQ(Physics::Raycast(c.origin, c.direction, c.maxDistance), c.hits);
    if (!c.hits) return;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_EQ(hit.collider->gameObject()->Name(), c.collider);
    // Distance is measured in metres along the ray, not in multiples of the given direction. From
    // y = 5 with direction {0, -3, 0} the hit is 5 m away at y = 0, while 5 times the raw vector
    // would end at y = -10.
    const Vector3 unit = c.direction.Normalized();
    const Vector3 expect = c.origin + unit * c.distance;
    EXPECT_LT(Vector3::Distance(hit.point, expect), 1e-3f);
    EXPECT_LT(Vector3::Dot(hit.normal, unit), 0.0f);  // faces the ray
    EXPECT_NEAR(hit.normal.Magnitude(), 1.0f, 1e-4f);
}

// The cube's top is at y = 1 and its near face at x = 4.5, which gives the distances 4 and 4.5.
// The row limited to 4.9 ends 0.1 m above the ground. The row from inside the cube ends at x = 8,
// short of the trigger's face at x = 9, so nothing else can answer it. A zero direction counts as
// a plain miss.
INSTANTIATE_TEST_SUITE_P(
    Rays, PhysicsRaycast,
    ::testing::Values(RayCase{{0, 5, 0}, {0, -1, 0}, Physics::Infinity, true, 5.0f, "Ground"},
                      RayCase{{0, 5, 0}, {0, -3, 0}, 10.0f, true, 5.0f, "Ground"},  // direction need not be unit
                      RayCase{{0, 5, 0}, {0, -1, 0}, 4.9f, false, 0, ""},
                      RayCase{{5, 5, 0}, {0, -1, 0}, 10.0f, true, 4.0f, "Cube"},
                      RayCase{{0, 0.5f, 0}, {1, 0, 0}, 10.0f, true, 4.5f, "Cube"},
                      RayCase{{5, 0.5f, 0}, {1, 0, 0}, 3.0f, false, 0, ""},  // starts inside the cube: not hit
                      RayCase{{0, 5, 0}, {0, 0, 0}, 10.0f, false, 0, ""},
                      RayCase{{0, 5, 0}, {0, 1, 0}, 10.0f, false, 0, ""}));

TEST_F(PhysicsTest, LayerMasksChooseWhatRaysSee) {
    const int obstacle = LayerMask::NameToLayer("Obstacle");
    ASSERT_GE(obstacle, 0);
    cube->SetLayer(obstacle);
    // The world takes up a changed layer at the next step, so one is run before the query.
    StepFixed(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, Vector3::Down(), hit, 10, LayerMask::GetMask({"Obstacle"})));
    EXPECT_EQ(hit.collider->gameObject(), cube);
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, Vector3::Down(), hit, 10, LayerMask::GetMask({"Default"})));
    EXPECT_EQ(hit.collider->gameObject()->Name(), "Ground");
    // A mask of 0 selects no layer, so even the ground is passed over.
    EXPECT_FALSE(Physics::Raycast({5, 5, 0}, Vector3::Down(), hit, 10, 0));
    // "Ignore Raycast" is outside the default mask.
    cube->SetLayer(2);
    StepFixed(1);
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, Vector3::Down(), hit, 10));
    EXPECT_EQ(hit.collider->gameObject()->Name(), "Ground");
}

// Pairs what a single query asks for with the global switch, and tells whether the trigger should
// be hit.
struct TriggerCase {
    QueryTriggerInteraction mode;
    bool globalHits;
    bool expectZone;
};

class PhysicsQueryTriggers : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(PhysicsQueryTriggers, AreHitOrIgnoredAsAsked) {
    const TriggerCase c = GetParam();
    Physics::SetQueriesHitTriggers(c.globalHits);
    RaycastHit hit;
    // The zone stands directly on the ground, from y = 0 to 2, so a downward query at x = 10 finds
    // the ground when triggers are ignored. That is why a hit is required in both cases and only
    // the name differs.
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, Vector3::Down(), hit, 10, Physics::DefaultRaycastLayers, c.mode));
    EXPECT_EQ(hit.collider->gameObject()->Name(), c.expectZone ? "Zone" : "Ground");
    ASSERT_TRUE(Physics::SphereCast({10, 5, 0}, 0.2f, Vector3::Down(), hit, 10, Physics::DefaultRaycastLayers, c.mode));
    EXPECT_EQ(hit.collider->gameObject()->Name(), c.expectZone ? "Zone" : "Ground");
    ASSERT_TRUE(Physics::BoxCast({10, 5, 0}, {0.2f, 0.2f, 0.2f}, Vector3::Down(), hit, Quaternion::Identity(), 10,
                                 Physics::DefaultRaycastLayers, c.mode));
    EXPECT_EQ(hit.collider->gameObject()->Name(), c.expectZone ? "Zone" : "Ground");
}

// The global switch counts only under UseGlobal. The last two rows set it against the mode, to
// show that Ignore and Collide override it.
INSTANTIATE_TEST_SUITE_P(Modes, PhysicsQueryTriggers,
                         ::testing::Values(TriggerCase{QueryTriggerInteraction::UseGlobal, true, true},
                                           TriggerCase{QueryTriggerInteraction::UseGlobal, false, false},
                                           TriggerCase{QueryTriggerInteraction::Ignore, true, false},
                                           TriggerCase{QueryTriggerInteraction::Collide, false, true}));

TEST_F(PhysicsTest, RaycastAllReturnsEveryColliderNearestFirst) {
    // Created last although it lies between the cube and the zone, so creation order cannot pass
    // for distance order. The near faces are at x = 4.5, 7.5 and 9.
    CreateBox("Far", {8, 0.5f, 0}, {1, 1, 1}, 0);
    const auto hits = Physics::RaycastAll({0, 0.5f, 0}, {1, 0, 0}, 20.0f);
    ASSERT_EQ(hits.size(), 3u);  // cube, far box, trigger zone
    EXPECT_EQ(hits[0].collider->gameObject()->Name(), "Cube");
    EXPECT_EQ(hits[1].collider->gameObject()->Name(), "Far");
    EXPECT_EQ(hits[2].collider->gameObject()->Name(), "Zone");
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 7.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 9.0f, 1e-3f);
    EXPECT_EQ(Physics::RaycastAll({0, 0.5f, 0}, {1, 0, 0}, 20.0f, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore)
                  .size(),
              2u);
}

TEST_F(PhysicsTest, HitsNameTheChildColliderAndItsBody) {
    Physics::SetGravity(Vector3::Zero());
    GameObject* root = Make("Body", {0, 5, 5});
    auto* rb = AddBody(root, 1);
    // The parts carry colliders but no body of their own. A hit must therefore name the part as
    // its collider, and the root as its rigidbody and transform.
    GameObject* left = scene->CreateGameObject("LeftPart", root->transform());
    left->transform()->SetLocalPosition({-1, 0, 0});
    left->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    GameObject* right = scene->CreateGameObject("RightPart", root->transform());
    right->transform()->SetLocalPosition({1, 0, 0});
    right->AddComponent<SphereCollider>()->SetRadius(0.25f);
    right->SetLayer(LayerMask::NameToLayer("Obstacle"));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 10, 5}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider->gameObject(), right);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform(), root->transform());
    ASSERT_TRUE(Physics::Raycast({-1, 10, 5}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider->gameObject(), left);
    // The child's own layer counts, not the body's.
    ASSERT_TRUE(Physics::Raycast({1, 10, 5}, Vector3::Down(), hit, 20, LayerMask::GetMask({"Default"})));
    EXPECT_EQ(hit.collider->gameObject()->Name(), "Ground");
    ASSERT_TRUE(Physics::SphereCast({-1, 10, 5}, 0.1f, Vector3::Down(), hit, 20));
    EXPECT_EQ(hit.collider->gameObject(), left);
}

TEST_F(PhysicsTest, SphereCastStopsWhereTheSphereTouches) {
    RaycastHit hit;
    // Down onto the cube top (y = 1): the 0.3 m sphere stops with its centre at 1.3.
    ASSERT_TRUE(Physics::SphereCast({5, 5, 0}, 0.3f, Vector3::Down(), hit, 10));
    // The distance is how far the centre travels, 5 - 1.3 = 3.7, while the hit point lies on the
    // touched surface.
    EXPECT_NEAR(hit.distance, 3.7f, 2e-3f);
    EXPECT_NEAR(hit.point.y, 1.0f, 2e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // Grazing past the cube's side edge: a ray misses, the sphere does not.
    EXPECT_FALSE(Physics::Raycast({5.7f, 5, 0}, Vector3::Down(), 4.5f));
    // The cube's side is at x = 5.5 and the sphere reaches in to 5.7 - 0.3 = 5.4, an overlap of
    // 0.1 m. The 4.5 m limit keeps the ray of the line before from reaching the ground and hitting
    // that instead.
    ASSERT_TRUE(Physics::SphereCast({5.7f, 5, 0}, 0.3f, Vector3::Down(), hit, 4.5f));
    EXPECT_EQ(hit.collider->gameObject(), cube);
    // Contact comes after 3.7 m, so a limit of 3.6 m ends the cast just before it.
    EXPECT_FALSE(Physics::SphereCast({5, 5, 0}, 0.3f, Vector3::Down(), hit, 3.6f));
}

TEST_F(PhysicsTest, CastsStartingInsideAColliderIgnoreIt) {
    RaycastHit hit;
    // From the cube's centre: the cube is not reported, the ground below is.
    ASSERT_TRUE(Physics::SphereCast({5, 0.5f, 0}, 0.2f, Vector3::Down(), hit, 5));
    EXPECT_EQ(hit.collider->gameObject()->Name(), "Ground");
    ASSERT_TRUE(Physics::BoxCast({5, 0.5f, 0}, {0.2f, 0.2f, 0.2f}, Vector3::Down(), hit, Quaternion::Identity(), 5));
    EXPECT_EQ(hit.collider->gameObject()->Name(), "Ground");
    // Nothing stands above the cube, so an upward cast that ignores it finds nothing.
    EXPECT_FALSE(Physics::BoxCast({5, 0.5f, 0}, {0.2f, 0.2f, 0.2f}, Vector3::Up(), hit, Quaternion::Identity(), 5));
}

TEST_F(PhysicsTest, BoxCastTakesItsOrientation) {
    RaycastHit hit;
    // A flat box (2 x 0.2 x 0.2 m) cast down next to the cube: level it misses, turned
    // upright... it is narrow enough to pass; turned along X it reaches over the cube.
    const Vector3 half{1.0f, 0.1f, 0.1f};
    // Level, the box spans x = 2.8 to 4.8 and so overlaps the cube, which begins at 4.5.
    ASSERT_TRUE(Physics::BoxCast({3.8f, 5, 0}, half, Vector3::Down(), hit, Quaternion::Identity(), 10));
    EXPECT_EQ(hit.collider->gameObject(), cube);
    EXPECT_NEAR(hit.distance, 3.9f, 5e-3f);  // the box's bottom at 4.9 meets the top at 1
    // A quarter turn about z stands the long side upright. The box then spans only x = 3.7 to 3.9
    // and falls past the cube to the ground.
    ASSERT_TRUE(Physics::BoxCast({3.8f, 5, 0}, half, Vector3::Down(), hit, Quaternion::Euler(0, 0, 90), 10));
    EXPECT_EQ(hit.collider->gameObject()->Name(), "Ground");
}

TEST_F(PhysicsTest, QueriesWithBadInputAssertAndMiss) {
    AssertCounter asserts;
    RaycastHit hit;
    // A NaN origin, a negative radius and a box with a zero half extent are each refused with a
    // failed assertion and return false, one for each call.
    EXPECT_FALSE(Physics::Raycast({std::nanf(""), 0, 0}, Vector3::Down(), hit));
    EXPECT_FALSE(Physics::SphereCast({0, 5, 0}, -1.0f, Vector3::Down(), hit));
    EXPECT_FALSE(Physics::BoxCast({0, 5, 0}, {0, 1, 1}, Vector3::Down(), hit));
    EXPECT_EQ(asserts.count, 3);
}

TEST_F(PhysicsTest, QueriesWithoutAnActiveSceneFindNothing) {
    scene.reset();
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::Down(), hit));
    EXPECT_TRUE(Physics::RaycastAll({0, 5, 0}, Vector3::Down()).empty());
    // Switched off first because Simulate is refused with a logged error while automatic stepping
    // is on, and here only the lack of a scene should matter.
    Physics::SetAutoSimulation(false);
    Physics::Simulate(0.02f);  // nothing to step, nothing happens
    scene = std::make_unique<Scene>("PhysicsTest");
}

TEST_F(PhysicsTest, ResetReturnsToTheProjectSettings) {
    // Everything is moved away from the project settings first, including one layer pair and one
    // collider pair, so that the reset has something to undo.
    Physics::SetGravity({1, 2, 3});
    Physics::SetQueriesHitTriggers(false);
    Physics::IgnoreLayerCollision(0, 0);
    Physics::IgnoreCollision(cube->GetComponent<BoxCollider>(), zone->GetComponent<BoxCollider>());
    Physics::ResetToProjectSettings();
    EXPECT_EQ(Physics::Gravity(), PhysicsSettings::Project().gravity);
    EXPECT_TRUE(Physics::QueriesHitTriggers());
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 0));
    EXPECT_FALSE(Physics::GetIgnoreCollision(cube->GetComponent<BoxCollider>(), zone->GetComponent<BoxCollider>()));
    // The reset also leaves automatic stepping off, which is why the fixture turns it on again
    // after its own reset.
    EXPECT_FALSE(Physics::AutoSimulation());
    AssertCounter asserts;
    // Infinite gravity and layer numbers out of range assert once each, and the refused gravity
    // must leave the old value in place.
    Physics::SetGravity({Mathf::Infinity, 0, 0});
    Physics::IgnoreLayerCollision(-1, 40);
    EXPECT_EQ(asserts.count, 2);
    EXPECT_EQ(Physics::Gravity(), PhysicsSettings::Project().gravity);
}

}  // namespace
}  // namespace engine::test
