// Colliders: resting heights, scale, compounds, triggers, the enabled switch,
// friction and bounciness, and bad sizes.
#include <cmath>

#include "PhysicsTestFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSampleScenes.h"

namespace engine::test {
namespace {

// Builds small worlds through the fixture's helpers, advances them with StepFixed and checks where
// bodies end up, which reports arrived and what raycasts hit. The fixture's scene and the global
// Physics settings are shared state, so a test creates its objects first, then steps, then
// measures. ReportRecorder components collect collision and trigger reports and must be attached
// before the steps whose reports are counted. Expected values come from free fall, slope friction
// or plain geometry at 0.02 s per step. The isolated trigger tests also compare whole runs bit for
// bit.
class ColliderTest : public PhysicsFixture {};

// The shape name picks the branch that creates the object and so fixes its unscaled size; the
// scale is applied on top of that.
struct RestCase {
    const char* shape;
    Vector3 scale;
    float restY;  // centre height at rest on ground at y = 0
};

class ColliderResting : public ColliderTest, public ::testing::WithParamInterface<RestCase> {};

// The box is 0.5 high, so it rests at 0.25, or at 0.5 with a Y scale of 2. The sphere's radius of
// 0.3 becomes 0.6 with the same scale. For the lying capsule an X scale of 2 stretches the length
// and must leave the radius, and so the rest height, at 0.2.
TEST_P(ColliderResting, ShapesRestOnTheirSurface) {
    const RestCase c = GetParam();
    CreateGround();
    GameObject* go = nullptr;
    const std::string shape = c.shape;
    if (shape == "box") go = CreateBox("Shape", {0, 2, 0}, {1, 0.5f, 2}, 1);
    else if (shape == "sphere") go = CreateSphere("Shape", {0, 2, 0}, 0.3f, 1);
    else go = CreateCapsule("Shape", {0, 2, 0}, 0.2f, 1.0f, 1, 0);  // lying along X
    // The scale is set after the collider exists, so the test also relies on the collider picking
    // up a later scale change.
    go->transform()->SetLocalScale(c.scale);
    StepFixed(150);
    EXPECT_NEAR(go->transform()->Position().y, c.restY, 0.01f) << c.shape;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ColliderResting,
                         ::testing::Values(RestCase{"box", {1, 1, 1}, 0.25f}, RestCase{"box", {1, 2, 1}, 0.5f},
                                           RestCase{"sphere", {1, 1, 1}, 0.3f}, RestCase{"sphere", {1, 2, 1}, 0.6f},
                                           RestCase{"capsule", {1, 1, 1}, 0.2f}, RestCase{"capsule", {2, 1, 1}, 0.2f}));

// With half height 0.5 and the centre moved up by 0.5, the lowest point is 0.5 - 0.5 = 0 in local
// space, so the origin itself sinks to ground level instead of stopping at 0.5.
TEST_F(ColliderTest, CentreOffsetsTheShape) {
    CreateGround();
    GameObject* go = CreateBox("Box", {0, 3, 0}, {1, 1, 1}, 1);
    go->GetComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
    StepFixed(120);
    EXPECT_NEAR(go->transform()->Position().y, 0.0f, 0.01f);  // the box's bottom is at the object's origin
}

TEST_F(ColliderTest, CollidersOfChildrenFormOneCompoundWithTheBody) {
    CreateGround();
    GameObject* root = Make("Table", {0, 2, 0});
    auto* rb = AddBody(root, 3.0f);
    auto* rec = root->AddComponent<ReportRecorder>();
    std::vector<ReportRecorder*> legRecs;
    for (float x : {-1.0f, 1.0f}) {
        GameObject* leg = scene->CreateGameObject("Leg", root->transform());
        // The leg is 1 m high and its centre sits 0.5 below the root, so its foot is at local y =
        // -1. That is why the root should come to rest at y = 1.
        leg->transform()->SetLocalPosition({x, -0.5f, 0});
        leg->AddComponent<BoxCollider>()->SetSize({0.2f, 1, 1});
        legRecs.push_back(leg->AddComponent<ReportRecorder>());
    }
    StepFixed(150);
    // Standing on both legs: the object's origin 1 m above the ground, level.
    EXPECT_NEAR(root->transform()->Position().y, 1.0f, 0.01f);
    EXPECT_LT(Quaternion::Angle(root->transform()->Rotation(), Quaternion::Identity()), 0.5f);
    // Each leg's contact reaches the leg and the body's object.
    EXPECT_EQ(rec->Count("CollisionEnter"), 2);
    for (auto* r : legRecs) EXPECT_EQ(r->Count("CollisionEnter"), 1);
    // The contact is described from the receiver's side: thisCollider is the leg's own box, not
    // the ground's.
    EXPECT_EQ(legRecs[0]->First("CollisionEnter")->collision.contacts.front().thisCollider,
              legRecs[0]->gameObject()->GetComponent<BoxCollider>());
    // The tolerance of zero demands the exact mass given to AddBody: adding child colliders must
    // not change it.
    EXPECT_NEAR(rb->Mass(), 3.0f, 0.0f);
}

TEST_F(ColliderTest, ObjectsWithoutABodyAreStatic) {
    Physics::SetGravity({0, -9.81f, 0});
    GameObject* box = CreateBox("Static", {0, 5, 0}, {1, 1, 1}, 0);
    StepFixed(20);
    EXPECT_EQ(box->transform()->Position(), Vector3(0, 5, 0));
    EXPECT_EQ(box->GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
}

// The ball's centre meets the zone at 6 + 0.25 = 6.25 and leaves it at 4 - 0.25 = 3.75. In free
// fall from 8 that is about 0.60 s to 0.93 s, some 16 steps, so at least three stay reports are a
// loose lower bound. After 60 steps the ball is near y = 0.8, well past the exit.
TEST_F(ColliderTest, TriggerReportsEnterStayExitToBothSidesAndPushesNothing) {
    GameObject* zone = CreateBox("Zone", {0, 5, 0}, {4, 2, 4}, 0);
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* zoneRec = zone->AddComponent<ReportRecorder>();
    GameObject* ball = CreateSphere("Ball", {0, 8, 0}, 0.25f, 1);
    auto* ballRec = ball->AddComponent<ReportRecorder>();
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetSleepThreshold(0);
    StepFixed(60);  // falls through the zone (y 4..6) in free fall
    EXPECT_LT(rb->Position().y, 3.0f);
    EXPECT_NEAR(rb->Velocity().y, -9.81f * 60 * kDt, 0.05f);  // never slowed
    for (ReportRecorder* r : {zoneRec, ballRec}) {
        EXPECT_EQ(r->Count("TriggerEnter"), 1);
        EXPECT_GE(r->Count("TriggerStay"), 3);
        EXPECT_EQ(r->Count("TriggerExit"), 1);
        EXPECT_EQ(r->Count("CollisionEnter"), 0);
        // Counts alone would accept an exit reported ahead of its enter, so the recorded step
        // numbers are compared as well.
        EXPECT_LT(r->First("TriggerEnter")->step, r->First("TriggerExit")->step);
    }
    EXPECT_EQ(zoneRec->First("TriggerEnter")->other, "Ball");
    EXPECT_EQ(ballRec->First("TriggerEnter")->other, "Zone");
}

// Both inner boxes overlap the zone from the start. A count of one, naming the kinematic box,
// shows that the pair of two bodiless colliders is silent while a kinematic body is enough to make
// a pair report.
TEST_F(ColliderTest, TriggerPairsNeedABodyOnOneSideKinematicIncluded) {
    GameObject* zone = CreateBox("Zone", {0, 0, 0}, {4, 4, 4}, 0);
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* rec = zone->AddComponent<ReportRecorder>();
    CreateBox("StaticInside", {0, 0, 0}, {1, 1, 1}, 0);
    GameObject* kin = CreateBox("KinematicInside", {1, 0, 0}, {1, 1, 1}, 1);
    kin->GetComponent<Rigidbody>()->SetKinematic(true);
    StepFixed(3);
    EXPECT_EQ(rec->Count("TriggerEnter"), 1);
    EXPECT_EQ(rec->First("TriggerEnter")->other, "KinematicInside");
}

// The post's underside is at 0.35 - 0.1 = 0.25 and the carrier's top at 0.1, so the solid boxes
// miss each other. The sensor of radius 0.5 touches the post while the carrier is between about x
// = 2.47 and 3.53, roughly 26 steps at 0.04 m each, and the ride ends beyond that at x = 4.
TEST_F(ColliderTest, TriggerOnABodyFollowsIt) {
    Physics::SetGravity(Vector3::Zero());
    GameObject* carrier = CreateBox("Carrier", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, 1);
    GameObject* sensor = scene->CreateGameObject("Sensor", carrier->transform());
    auto* s = sensor->AddComponent<SphereCollider>();
    s->SetRadius(0.5f);
    s->SetTrigger(true);
    // The recorder sits on the carrier rather than on the sensor's child object, so the counts
    // also prove that a child trigger's reports reach the body's object.
    auto* rec = carrier->AddComponent<ReportRecorder>();
    CreateBox("Post", {3, 0.35f, 0}, {0.2f, 0.2f, 0.2f}, 0);  // clear of the box, inside the sensor's reach
    auto* rb = carrier->GetComponent<Rigidbody>();
    rb->SetVelocity({2, 0, 0});
    StepFixed(100);  // 4 m: sweeps the sensor over the post
    EXPECT_EQ(rec->Count("TriggerEnter"), 1);
    EXPECT_EQ(rec->Count("TriggerExit"), 1);
    EXPECT_EQ(s->AttachedRigidbody(), rb);
    // The body's own compound never enters its own trigger, and the trigger did not slow it.
    EXPECT_NEAR(rb->Velocity().x, 2.0f, 1e-4f);
}

TEST_F(ColliderTest, DisabledColliderLeavesTheWorldAndTheOtherSideHearsAtOnce) {
    GameObject* ground = CreateGround();
    auto* groundCollider = ground->GetComponent<BoxCollider>();
    auto* groundRec = ground->AddComponent<ReportRecorder>();
    GameObject* box = CreateBox("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    auto* boxRec = box->AddComponent<ReportRecorder>();
    StepFixed(10);
    ASSERT_EQ(boxRec->Count("CollisionEnter"), 1);
    groundCollider->SetEnabled(false);
    EXPECT_EQ(boxRec->Count("CollisionExit"), 1);  // before any further step
    EXPECT_EQ(boxRec->First("CollisionExit")->other, "Ground");
    EXPECT_EQ(groundRec->Count("CollisionExit"), 0);
    // The number of entries is kept so that a report of whatever kind reaching the disabled ground
    // later would show up.
    const size_t groundSeen = groundRec->entries.size();
    // The length matters for the raycast below: in 30 steps the box falls about 1.8 m, which puts
    // its top near y = -0.8. The ray ends at 10 - 10.5 = -0.5, so it cannot hit the box in place
    // of the missing ground.
    StepFixed(30);
    EXPECT_LT(box->transform()->Position().y, 0.0f);  // falls through
    EXPECT_EQ(groundRec->entries.size(), groundSeen);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::Down(), 10.5f));
    // Enabled again, the ground is back.
    groundCollider->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::Down(), 10.5f));
}

// The exit has to arrive once EndFrame has run after Destroy, without waiting for a physics step.
// The two further steps then check that the same overlap is not reported as ended a second time.
TEST_F(ColliderTest, DestroyedColliderTellsWhatItTouched) {
    GameObject* zone = CreateBox("Zone", {0, 0, 0}, {4, 4, 4}, 0);
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* rec = zone->AddComponent<ReportRecorder>();
    GameObject* kin = CreateBox("Visitor", {0, 0, 0}, {1, 1, 1}, 1);
    kin->GetComponent<Rigidbody>()->SetKinematic(true);
    StepFixed(2);
    ASSERT_EQ(rec->Count("TriggerEnter"), 1);
    GameObject::Destroy(kin);
    scene->EndFrame();
    EXPECT_EQ(rec->Count("TriggerExit"), 1);
    StepFixed(2);
    EXPECT_EQ(rec->Count("TriggerExit"), 1);
}

// The box should slide when tan(slope) exceeds friction. With tan 20 = 0.36, friction 0.9 holds
// and 0.3 slides; with tan 30 = 0.58, 0.7 holds and 0.2 slides. Both colliders get the same value,
// so averaging the pair leaves it unchanged.
struct SlopeCase {
    float slope;     // degrees
    float friction;  // both colliders
    bool slides;
};

class ColliderFriction : public ColliderTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(ColliderFriction, BoxSlidesOnlyWhenTheSlopeBeatsFriction) {
    const SlopeCase c = GetParam();
    PhysicsSampleScenes::CreateGround(*scene, c.slope, c.friction);
    const Quaternion rot = PhysicsSampleScenes::SlopeRotation(c.slope);
    // Half the box's height, 0.25, is laid off along the slope's normal by rotating the offset,
    // and the box gets the same rotation. It therefore starts flat on the surface and does not
    // drop or tip first.
    GameObject* box = CreateBox("Box", rot * Vector3{0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, 1, rot);
    box->GetComponent<BoxCollider>()->SetFriction(c.friction);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetAngularDrag(0);
    // The first 25 steps let the contact settle. Position and speed are sampled afterwards, so the
    // start-up phase enters the check as v0 and not as an error in the distance.
    StepFixed(25);
    const Vector3 start = rb->Position();
    const float v0 = Vector3::Dot(rb->Velocity(), rot * Vector3::Forward());
    StepFixed(25);
    const float travelled = Vector3::Dot(rb->Position() - start, rot * Vector3::Forward());
    if (c.slides) {
        // a = g (sin θ - μ cos θ) along the slope.
        const float th = c.slope * Mathf::Deg2Rad;
        const float a = 9.81f * (std::sin(th) - c.friction * std::cos(th));
        const float t = 25 * kDt;
        // At 30 degrees and friction 0.2, a = 9.81 * (0.5 - 0.2 * 0.866) = 3.2. With v0 near 1.6
        // and t = 0.5 the distance is 0.8 + 0.4 = 1.2 m, and the tolerance 0.03 + 0.06 = 0.09 m.
        // The proportional part gives longer slides more room.
        EXPECT_NEAR(travelled, v0 * t + 0.5f * a * t * t, 0.03f + 0.05f * std::fabs(travelled));
    } else {
        EXPECT_LT(std::fabs(travelled), 0.002f);
    }
}

INSTANTIATE_TEST_SUITE_P(Slopes, ColliderFriction,
                         ::testing::Values(SlopeCase{20, 0.9f, false}, SlopeCase{20, 0.3f, true}, SlopeCase{30, 0.7f, false},
                                           SlopeCase{30, 0.2f, true}, SlopeCase{10, 0.0f, true}));

// The ball's centre falls from 2 to 0.25, a drop of 1.75 m. The elastic case must regain 85
// percent of it, which means a peak above 0.25 + 1.4875 = 1.7375. The dead case may rise at most 5
// cm over the rest height.
TEST_F(ColliderTest, BouncinessDecidesTheRebound) {
    for (float bounce : {0.0f, 1.0f}) {
        SetUp();
        GameObject* ground = CreateGround();
        ground->GetComponent<BoxCollider>()->SetBounciness(bounce);
        GameObject* ball = CreateSphere("Ball", {0, 2, 0}, 0.25f, 1);
        ball->GetComponent<SphereCollider>()->SetBounciness(bounce);
        auto* rb = ball->GetComponent<Rigidbody>();
        rb->SetAngularDrag(0);
        float peak = 0.0f;
        bool landed = false;
        for (int i = 0; i < 150; ++i) {
            StepFixed(1);
            // The first upward velocity marks the landing. Without this flag the peak would be the
            // starting height of 2 and say nothing about the rebound. A ball that does not move up
            // at all leaves the peak at 0, which satisfies the dead case.
            if (rb->Velocity().y > 0.0f) landed = true;
            if (landed) peak = std::max(peak, rb->Position().y);
        }
        if (bounce == 0.0f) EXPECT_LT(peak, 0.3f) << "no rebound expected";
        else EXPECT_GT(peak, 0.25f + 0.85f * 1.75f) << "elastic rebound expected";
        TearDown();
    }
    // The framework tears the fixture down once more after the test body, so a fresh world is set
    // up to match that last TearDown.
    SetUp();
}

struct SledCase {
    float firstFriction, secondFriction;
    bool slides;
};

class ColliderCompoundMaterials : public ColliderTest, public ::testing::WithParamInterface<SledCase> {};

TEST_P(ColliderCompoundMaterials, EachColliderOfACompoundKeepsItsOwnFriction) {
    // A sled on two runners on a 20 degree slope of frictionless ground: pair friction is
    // the average, so a 0.9 runner gives 0.45 and a 0 runner nothing; it holds when the
    // runners' mean beats tan 20 = 0.36.
    const SledCase c = GetParam();
    PhysicsSampleScenes::CreateGround(*scene, 20.0f, 0.0f);
    const Quaternion rot = PhysicsSampleScenes::SlopeRotation(20.0f);
    GameObject* sled = Make("Sled", rot * Vector3{0, 0.25f, 0}, rot);
    auto* rb = AddBody(sled, 2);
    const float friction[2] = {c.firstFriction, c.secondFriction};
    for (int i = 0; i < 2; ++i) {
        GameObject* runner = scene->CreateGameObject("Runner", sled->transform());
        // The runners lie side by side across the slope, half a metre to the left and right. Their
        // half height of 0.25 equals the sled's offset from the surface, so both touch it from the
        // start.
        runner->transform()->SetLocalPosition({i == 0 ? -0.5f : 0.5f, 0, 0});
        auto* box = runner->AddComponent<BoxCollider>();
        box->SetSize({0.2f, 0.5f, 1.0f});
        box->SetFriction(friction[i]);
    }
    StepFixed(50);
    // With a single 0.9 runner and an even load the mean pair friction is (0.45 + 0) / 2 = 0.225.
    // The acceleration is then about 9.81 * (0.342 - 0.225 * 0.940) = 1.3, so one second of
    // sliding clears the 0.5 limit easily.
    const float speed = rb->Velocity().Magnitude();
    if (c.slides) EXPECT_GT(speed, 0.5f);
    else EXPECT_LT(speed, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Runners, ColliderCompoundMaterials,
                         ::testing::Values(SledCase{0.9f, 0.9f, false}, SledCase{0.9f, 0.0f, true},
                                           SledCase{0.0f, 0.9f, true}, SledCase{0.0f, 0.0f, true}));

// The contact has to exist before the switch, hence the first steps and the ASSERT. After it the
// box falls freely and leaves the overlap once its centre is below -1 - 0.5 = -1.5; the 41 steps
// carry it to about -2.9.
TEST_F(ColliderTest, SwitchingToATriggerEndsTheContactAndStartsAnOverlap) {
    CreateGround();
    GameObject* box = CreateBox("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    auto* rec = box->AddComponent<ReportRecorder>();
    box->GetComponent<Rigidbody>()->SetSleepThreshold(0);
    StepFixed(5);
    ASSERT_EQ(rec->Count("CollisionEnter"), 1);
    box->GetComponent<BoxCollider>()->SetTrigger(true);
    EXPECT_EQ(rec->Count("CollisionExit"), 0);  // the leaving collider itself hears nothing
    StepFixed(1);
    EXPECT_EQ(rec->Count("TriggerEnter"), 1);  // still overlapping the ground, now as a trigger
    StepFixed(40);  // through the 1 m thick ground
    EXPECT_LT(box->transform()->Position().y, -1.5f);  // no longer held up
    EXPECT_EQ(rec->Count("TriggerExit"), 1);
}

// The colliders are built without a game object, so the values read are the constructors'
// defaults.
TEST_F(ColliderTest, CapsulesDefaultToRollingFriction) {
    CapsuleCollider c;
    EXPECT_GT(c.RollingFriction(), 0.0f);
    BoxCollider b;
    EXPECT_EQ(b.RollingFriction(), 0.0f);
}

// A refused setter keeps the former value: the box stays at (1, 2, 3) and the sphere at its
// default radius of 0.5. Zero and negative sizes are logged as errors, while a NaN centre is
// caught by an assert. LogCapture and AssertCounter must be alive before the calls they observe.
TEST_F(ColliderTest, BadSizesAreRefusedWithAMessage) {
    GameObject* go = CreateBox("Box", {0, 0, 0}, {1, 2, 3}, 0);
    auto* box = go->GetComponent<BoxCollider>();
    auto* sphere = go->AddComponent<SphereCollider>();
    LogCapture log;
    box->SetSize({1, 0, 1});
    sphere->SetRadius(-1);
    EXPECT_EQ(box->Size(), Vector3(1, 2, 3));
    EXPECT_EQ(sphere->Radius(), 0.5f);
    EXPECT_EQ(log.Count(LogType::Error), 2);
    EXPECT_TRUE(log.Contains(LogType::Error, "size.y must be positive"));
    AssertCounter asserts;
    box->SetCenter({std::nanf(""), 0, 0});
    EXPECT_EQ(asserts.count, 1);
    EXPECT_EQ(box->Center(), Vector3::Zero());
}

// No step runs between SetSize and the second ray, so queries must see the new shape at once: the
// top face moves from 1 / 2 = 0.5 to 3 / 2 = 1.5.
TEST_F(ColliderTest, ChangingTheSizeRebuildsTheShape) {
    GameObject* go = CreateBox("Box", {0, 0, 0}, {1, 1, 1}, 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    go->GetComponent<BoxCollider>()->SetSize({1, 3, 1});
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

class IsolatedTriggerTest : public PhysicsFixture {
protected:
    /// A pile of boxes tumbling down a ramp onto the ground: enough contacts that any change
    /// to the world's pair bookkeeping would show in the result.
    std::vector<Rigidbody*> BuildPile() {
        CreateGround();
        CreateBox("Ramp", {0, 1, 0}, {4, 0.2f, 4}, 0, Quaternion::Euler(0, 0, 25));
        std::vector<Rigidbody*> bodies;
        // Neighbouring boxes are 0.5 apart in height but just 0.3 tall, so none overlap at the
        // start. The positions come from the index alone, which lets separate runs begin from
        // identical states.
        for (int i = 0; i < 6; ++i)
            bodies.push_back(CreateBox("Box" + std::to_string(i), {-1.0f + 0.4f * i, 3.0f + 0.5f * i, 0.3f * (i % 3)},
                                       {0.3f, 0.3f, 0.3f}, 1)
                                 ->GetComponent<Rigidbody>());
        return bodies;
    }
    // The sensor hangs on a child of the carrier and has no body of its own, so it belongs to the
    // carrier's body. With a radius of 0.3 it reaches beyond the 0.3 m boxes of the pile.
    SphereCollider* AddSensor(GameObject* carrier, bool isolated) {
        GameObject* sensor = scene->CreateGameObject("Sensor", carrier->transform());
        auto* s = sensor->AddComponent<SphereCollider>();
        s->SetRadius(0.3f);
        s->SetTrigger(true);
        s->SetIsolated(isolated);
        return s;
    }
};

TEST_F(IsolatedTriggerTest, ReportsEnterStayAndExitLikeAnyTrigger) {
    GameObject* zone = CreateBox("Zone", {0, 5, 0}, {4, 2, 4}, 0);
    auto* zoneCollider = zone->GetComponent<BoxCollider>();
    zoneCollider->SetTrigger(true);
    zoneCollider->SetIsolated(true);
    auto* rec = zone->AddComponent<ReportRecorder>();
    GameObject* ball = CreateSphere("Ball", {0, 8, 0}, 0.25f, 1);
    ball->GetComponent<Rigidbody>()->SetSleepThreshold(0);
    StepFixed(60);
    EXPECT_EQ(rec->Count("TriggerEnter"), 1);
    EXPECT_GE(rec->Count("TriggerStay"), 3);
    EXPECT_EQ(rec->Count("TriggerExit"), 1);
    EXPECT_EQ(rec->First("TriggerEnter")->other, "Ball");
    // Queries do not see it.
    RaycastHit hit;
    // The ray runs from y = 9 to y = 4, straight through the zone, with a full layer mask and
    // triggers asked for. Neither the mask nor the trigger option can therefore explain the miss,
    // and the ball has already fallen below the ray's end.
    EXPECT_FALSE(Physics::Raycast({0, 9, 0}, Vector3::Down(), hit, 5.0f, ~0, QueryTriggerInteraction::Collide));
}

TEST_F(IsolatedTriggerTest, FollowsItsBodyAndSeesStaticGround) {
    CreateGround();
    GameObject* carrier = CreateBox("Carrier", {0, 2, 0}, {0.4f, 0.2f, 0.4f}, 1);
    SphereCollider* sensor = AddSensor(carrier, true);
    // At rest the carrier's centre is at 0.1, so the sensor's centre is at ground level and its
    // lower half stays in the ground. The overlap lasts as long as the carrier lies there, which
    // is why no exit may arrive.
    sensor->transform()->SetLocalPosition({0, -0.1f, 0});
    auto* rec = sensor->gameObject()->AddComponent<ReportRecorder>();
    StepFixed(100);  // falls and comes to rest on the ground
    EXPECT_EQ(rec->Count("TriggerEnter"), 1);
    EXPECT_EQ(rec->First("TriggerEnter")->other, "Ground");
    EXPECT_EQ(rec->Count("TriggerExit"), 0);
    EXPECT_EQ(sensor->AttachedRigidbody(), carrier->GetComponent<Rigidbody>());
    carrier->GetComponent<Rigidbody>()->SetVelocity({0, 8, 0});
    // Ten steps at 8 m/s lift the carrier by about 1.4 m, well clear of the ground.
    StepFixed(10);
    EXPECT_EQ(rec->Count("TriggerExit"), 1);
    // Switched off and on again: out of the world, then back, as any collider.
    sensor->SetEnabled(false);
    sensor->SetEnabled(true);
    StepFixed(120);
    EXPECT_EQ(rec->Count("TriggerEnter"), 2);
}

TEST_F(IsolatedTriggerTest, AddingOneLeavesTheSimulationUnchangedBitForBit) {
    struct Run {
        std::vector<Vector3> positions;
    };
    // A ride builds its own world, creates the pile in the same order and takes the same 120
    // steps, so the sensors are the one difference between runs.
    auto ride = [&](int sensors) {
        SetUp();
        std::vector<Rigidbody*> bodies = BuildPile();
        for (int i = 0; i < sensors; ++i) AddSensor(bodies[static_cast<size_t>(i)]->gameObject(), true);
        StepFixed(40);
        // Sensors come and go while the pile tumbles.
        if (sensors > 0) AddSensor(bodies.back()->gameObject(), true);
        StepFixed(40);
        // The pile consists of boxes, so the sphere colliders found here are exactly the sensors;
        // the plain run finds none.
        for (SphereCollider* s : scene->FindObjectsOfType<SphereCollider>()) GameObject::DestroyImmediate(s);
        StepFixed(40);
        Run r;
        // Positions are copied out by value because the bodies belong to the world that TearDown
        // ends.
        for (Rigidbody* b : bodies) r.positions.push_back(b->Position());
        TearDown();
        return r;
    };
    const Run plain = ride(0);
    const Run sensed = ride(4);
    ASSERT_EQ(plain.positions.size(), sensed.positions.size());
    // Equality is exact on purpose: a tolerance would hide a changed contact order that shifts the
    // result by a single rounding.
    for (size_t i = 0; i < plain.positions.size(); ++i) EXPECT_EQ(plain.positions[i], sensed.positions[i]) << i;
}

}  // namespace
}  // namespace engine::test
