// PhysicsWorld: stepping modes, contact reports (impulse, relative velocity, points,
// both sides, compounds), delivery safety, layer and pair switches, ragdoll-chain
// stability and determinism.
#include <chrono>
#include <cmath>
#include <cstring>

#include "PhysicsTestFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSampleScenes.h"
#include "engine/platform/FrameLoop.h"

namespace engine::test {
namespace {

// Drives the physics world through small scenes and checks what comes out: poses, contact reports,
// timings and state hashes. Most tests build bodies with the fixture's helpers, attach a recorder
// or a misbehaving handler, run a number of 0.02 s steps and then read the results. Stepping is
// automatic by default; tests that call Physics::Simulate themselves must switch that off first,
// or the call is refused. The hash tests also drop the fixture's scene, so that the scenes they
// create are stepped alone, and put a new one back at the end.
class PhysicsWorldTest : public PhysicsFixture {};

// ---- stepping ----

/// Holds the thread for a while in every contact stay it hears (a slow handler).
class SlowHandler : public Behaviour {
public:
    // A lower bound for each call: the handler spins until at least this much time has passed, so
    // the test can multiply it by calls.
    double microseconds = 3000.0;
    int calls = 0;
    void OnCollisionStay(const Collision&) override {
        ++calls;
        // The steady clock cannot be set back, so the wait cannot be cut short or stretched by a
        // change of the system time.
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() < microseconds) {
        }
    }
};

TEST_F(PhysicsWorldTest, ProfileTimesEachStageAndPutsHandlersUnderDelivery) {
    CreateGround();
    // The centre is at half the box's height, so it touches the ground from the start and contact
    // stays arrive within the ten steps.
    GameObject* box = CreateBox("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    auto* slow = box->AddComponent<SlowHandler>();
    StepFixed(10);
    ASSERT_GT(slow->calls, 0);
    const PhysicsProfile& p = World().Profile();
    EXPECT_EQ(p.steps, World().StepCount());
    for (double us : {p.total.syncUs, p.total.bulletUs, p.total.writeBackUs, p.total.contactsUs})
        EXPECT_GE(us, 0.0);
    // The handler's time is the delivery's, never the step's own stages.
    EXPECT_GE(p.total.deliveryUs, slow->calls * slow->microseconds);
    // The box is still resting in the tenth step, so that step alone must hold at least one full
    // wait of 3000 microseconds.
    EXPECT_GE(p.last.deliveryUs, slow->microseconds);
    // The small allowance absorbs rounding in the division by the step count.
    EXPECT_GE(p.PerStep().deliveryUs, p.total.deliveryUs / static_cast<double>(p.steps) - 1e-9);
    World().ResetProfile();
    EXPECT_EQ(World().Profile().steps, 0);
    EXPECT_EQ(World().Profile().total.TotalUs(), 0.0);
    // With no steps counted the mean must come out as 0, not as the result of dividing by zero.
    EXPECT_EQ(World().Profile().PerStep().TotalUs(), 0.0);
    StepFixed(1);
    EXPECT_EQ(World().Profile().steps, 1);
}

/// Steps the physics from its FixedUpdate, as the game driver does.
class Driver : public Behaviour {
public:
    int ExecutionOrder() const override { return 1000; }  // after everything else
    void FixedUpdate() override {
        // The two counts bracket Simulate. If they differ, a report was delivered inside the call
        // and not after the fixed updates.
        reportsBefore = recorder ? static_cast<int>(recorder->entries.size()) : 0;
        Physics::Simulate(Time::FixedDeltaTime());
        reportsAfterSimulate = recorder ? static_cast<int>(recorder->entries.size()) : 0;
    }
    ReportRecorder* recorder = nullptr;
    int reportsBefore = 0, reportsAfterSimulate = 0;
};

TEST_F(PhysicsWorldTest, AdvancesOnlyWhenSimulated) {
    Physics::SetAutoSimulation(false);
    Rigidbody* rb = CreateBox("Box", {0, 10, 0}, {1, 1, 1}, 1)->GetComponent<Rigidbody>();
    StepFixed(10);
    // Exact comparison is right here: ten fixed steps without simulation must leave the pose
    // untouched, not merely close.
    EXPECT_EQ(rb->Position(), Vector3(0, 10, 0));
    EXPECT_EQ(World().StepCount(), 0);
    Physics::Simulate(0.02f);
    EXPECT_EQ(World().StepCount(), 1);
    EXPECT_LT(rb->Position().y, 10.0f);
}

TEST_F(PhysicsWorldTest, DriverStepsAndReportsComeAfterTheFixedUpdates) {
    Physics::SetAutoSimulation(false);
    CreateGround();
    GameObject* box = CreateBox("Box", {0, 0.6f, 0}, {1, 1, 1}, 1);
    auto* rec = box->AddComponent<ReportRecorder>();
    auto* driver = Make("Main", {0, 0, 0})->AddComponent<Driver>();
    driver->recorder = rec;
    bool sawEnter = false;
    // The 0.1 m gap takes about 0.14 s, or 7 steps, to close, so 20 are plenty. The loop stops at
    // the step that brings the report because the driver overwrites its counts at each
    // FixedUpdate.
    for (int i = 0; i < 20 && !sawEnter; ++i) {
        StepFixed(1);
        if (rec->Count("CollisionEnter") == 1) {
            sawEnter = true;
            EXPECT_EQ(driver->reportsBefore, driver->reportsAfterSimulate) << "reports arrived inside Simulate";
        }
    }
    EXPECT_TRUE(sawEnter);
}

TEST_F(PhysicsWorldTest, SimulateWhileAutomaticIsRefused) {
    LogCapture log;
    Physics::Simulate(0.02f);
    EXPECT_EQ(World().StepCount(), 0);
    EXPECT_TRUE(log.Contains(LogType::Error, "automatic simulation is on"));
    // With automatic stepping off, the calls below get past the first refusal and reach the check
    // of the time step itself.
    Physics::SetAutoSimulation(false);
    // The counter has to exist before the bad calls, since it takes over the assert handler while
    // it lives and gives the old one back on destruction.
    AssertCounter asserts;
    Physics::Simulate(0.0f);
    Physics::Simulate(-1.0f);
    Physics::Simulate(std::nanf(""));
    EXPECT_EQ(asserts.count, 3);
    EXPECT_EQ(World().StepCount(), 0);
}

TEST_F(PhysicsWorldTest, InTheFrameLoopInterpolatedBodiesMoveSmoothlyOneStepBehind) {
    // 60 frames a second against 50 steps: without interpolation the shown position
    // stutters (0, 1 or 2 steps a frame); with it, it advances evenly.
    Physics::SetGravity(Vector3::Zero());
    Rigidbody* rb = AddBody(Make("Mover", {0, 0, 0}), 1);
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetDrag(0);
    // At 1 m/s without gravity or drag, the x position in metres equals the elapsed time in
    // seconds, so times can be compared with positions directly.
    rb->SetVelocity({1, 0, 0});
    FrameLoop loop;
    for (int frame = 1; frame <= 120; ++frame) {
        loop.Step(1.0f / 60.0f);
        const float shown = rb->transform()->Position().x;
        // At frame 3 the time is 0.05 s, so the shown x should be 0.03. At frame 1 it is 0.0167 s,
        // less than one step, and the clamp gives 0.
        const float expected = std::max(0.0f, Time::TimeSinceStart() - kDt);  // the pose one step ago
        if (frame > 2) {
            EXPECT_NEAR(shown, expected, 1e-3f) << "frame " << frame;
        }
    }
    // The body's own position is that of the latest step, ahead of the interpolated one shown by
    // the transform.
    EXPECT_NEAR(rb->Position().x, Time::FixedTime(), 1e-3f);
}

// ---- contact reports ----

class PhysicsWorldDrop : public PhysicsWorldTest, public ::testing::WithParamInterface<float> {};

TEST_P(PhysicsWorldDrop, ContactBeginImpulseIsMassTimesImpactSpeed) {
    const float height = GetParam();
    CreateGround();
    // The centre is half a box above the drop height, so the lower face falls exactly that
    // distance.
    GameObject* box = CreateBox("Box", {0, 0.5f + height, 0}, {1, 1, 1}, 1.0f);
    auto* rec = box->AddComponent<ReportRecorder>();
    // Fall time in steps plus 20 to spare. For 2 m the fall takes 0.639 s, 31 whole steps, so 51
    // are run.
    StepFixed(static_cast<int>(std::sqrt(2 * height / 9.81f) / kDt) + 20);
    const ReportEntry* e = rec->First("CollisionEnter");
    ASSERT_NE(e, nullptr);
    // Speed after a free fall. For 2 m it is 6.26 m/s, and with a mass of 1 kg the impulse has the
    // same number. The 15 percent margin allows for contact falling between steps, as gravity adds
    // about 0.2 m/s in each one.
    const float impact = std::sqrt(2 * 9.81f * height);
    EXPECT_NEAR(e->collision.impulse.Magnitude(), 1.0f * impact, 0.15f * impact);
    EXPECT_GT(e->collision.impulse.y, 0.0f);  // pushes the box up
    EXPECT_NEAR(e->collision.relativeVelocity.Magnitude(), impact, 0.15f * impact);
    EXPECT_LT(e->collision.relativeVelocity.y, 0.0f);  // the box moved down into the ground
    ASSERT_GE(e->collision.ContactCount(), 1);
    for (const ContactPoint& p : e->collision.contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the ground towards the box
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        EXPECT_LT(p.separation, 0.05f);
        EXPECT_EQ(p.thisCollider, box->GetComponent<BoxCollider>());
    }
    EXPECT_EQ(e->collision.gameObject->Name(), "Ground");
    // The ground is static and has no Rigidbody, so the report names its object but gives a null
    // body.
    EXPECT_EQ(e->collision.rigidbody, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Heights, PhysicsWorldDrop, ::testing::Values(0.5f, 1.0f, 2.0f, 5.0f));

TEST_F(PhysicsWorldTest, BothObjectsHearTheContactFromTheirSide) {
    GameObject* ground = CreateGround();
    auto* groundRec = ground->AddComponent<ReportRecorder>();
    GameObject* box = CreateBox("Box", {0, 1.5f, 0}, {1, 1, 1}, 1);
    auto* boxRec = box->AddComponent<ReportRecorder>();
    // The box falls 1 m, which takes about 23 steps, so 40 include the landing.
    StepFixed(40);
    const ReportEntry* g = groundRec->First("CollisionEnter");
    const ReportEntry* b = boxRec->First("CollisionEnter");
    ASSERT_TRUE(g && b);
    EXPECT_EQ(g->other, "Box");
    EXPECT_EQ(g->collision.rigidbody, box->GetComponent<Rigidbody>());
    // The two sides must be mirror images: impulses, and below them the relative velocities,
    // cancel when added, and the normal seen by the ground points down.
    EXPECT_NEAR((g->collision.impulse + b->collision.impulse).Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(g->collision.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR((g->collision.relativeVelocity + b->collision.relativeVelocity).Magnitude(), 0.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, ContactsBeginStayAndEnd) {
    CreateGround();
    GameObject* box = CreateBox("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    auto* rec = box->AddComponent<ReportRecorder>();
    auto* rb = box->GetComponent<Rigidbody>();
    // A sleeping pair sends no stay reports, so sleep is ruled out to keep the count below
    // dependable.
    rb->SetSleepThreshold(0);
    StepFixed(10);
    EXPECT_EQ(rec->Count("CollisionEnter"), 1);
    // Ten steps give one enter and at most nine stays; asking for eight leaves room for one step.
    EXPECT_GE(rec->Count("CollisionStay"), 8);
    const ReportEntry* stay = rec->First("CollisionStay");
    EXPECT_NEAR(stay->collision.impulse.y, 9.81f * kDt, 0.02f);  // resting: m g dt per step
    rb->SetVelocity({0, 5, 0});
    // Starting at 5 m/s upwards, the box rises about 0.44 m in five steps, clear of the ground and
    // not yet falling back.
    StepFixed(5);
    EXPECT_EQ(rec->Count("CollisionExit"), 1);
    // An exit report carries no contact points, so a handler must not read the first one without
    // checking.
    EXPECT_TRUE(rec->First("CollisionExit")->collision.contacts.empty());
}

TEST_F(PhysicsWorldTest, SleepingPairsStayQuietUntilWoken) {
    CreateGround();
    GameObject* box = CreateBox("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    auto* rec = box->AddComponent<ReportRecorder>();
    StepFixed(100);
    // Stops the test if the box is still awake, since the quiet checked below would then prove
    // nothing about sleep.
    ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
    const int stays = rec->Count("CollisionStay");
    StepFixed(20);
    EXPECT_EQ(rec->Count("CollisionStay"), stays);
    // Falling asleep does not count as parting: no exit is sent, and so no second enter either.
    EXPECT_EQ(rec->Count("CollisionExit"), 0);
    EXPECT_EQ(rec->Count("CollisionEnter"), 1);
}

class DestroyOnEnter : public Behaviour {
public:
    bool destroyOther = false, immediate = false;
    int calls = 0;
    void OnCollisionEnter(const Collision& c) override {
        ++calls;
        // The other object of the contact or this component's own object, so one handler serves
        // the cases for both sides.
        GameObject* target = destroyOther ? c.gameObject : gameObject();
        if (immediate) GameObject::DestroyImmediate(target);
        else GameObject::Destroy(target);
    }
};

struct DestroyCase {
    bool destroyOther;
    bool immediate;
};

class PhysicsWorldDestroyInReport : public PhysicsWorldTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(PhysicsWorldDestroyInReport, IsSafe) {
    const DestroyCase c = GetParam();
    GameObject* ground = CreateGround();
    auto* groundRec = ground->AddComponent<ReportRecorder>();
    GameObject* a = CreateBox("A", {0, 1, 0}, {1, 1, 1}, 1);
    auto* killer = a->AddComponent<DestroyOnEnter>();
    killer->destroyOther = c.destroyOther;
    killer->immediate = c.immediate;
    // The ground may be destroyed during the run together with its recorder, so a Ref is kept that
    // can be tested before the recorder is used.
    const Ref<ReportRecorder> groundRef(groundRec);
    // The box falls 0.5 m in about 16 steps, so the destroying report comes well inside these 60.
    StepFixed(60);
    // Destroy only requests removal, so the frame is ended here to have it carried out before the
    // scene is searched.
    scene->EndFrame();
    // If the ground is gone, these steps give the box more time to fall below the level where it
    // would have rested.
    StepFixed(30);
    if (c.destroyOther) {
        EXPECT_EQ(scene->Find("Ground"), nullptr);
        EXPECT_LT(a->transform()->Position().y, 0.0f);  // the ground went; the box fell on
        EXPECT_EQ(killer->calls, 1);
    } else {
        EXPECT_EQ(scene->Find("A"), nullptr);
        ASSERT_TRUE(groundRef);
        EXPECT_EQ(groundRec->Count("CollisionExit"), 1);  // the ground heard the box go
    }
}

// Destroying its own object at once inside its own hook is not allowed, so that case is absent.
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsWorldDestroyInReport,
                         ::testing::Values(DestroyCase{false, false}, DestroyCase{true, false}, DestroyCase{true, true}));

TEST_F(PhysicsWorldTest, ReportsNeverReachDisabledOrDestroyedComponents) {
    CreateGround();
    GameObject* box = CreateBox("Box", {0, 1, 0}, {1, 1, 1}, 1);
    auto* off = box->AddComponent<ReportRecorder>();
    off->SetEnabled(false);
    auto* first = box->AddComponent<ReportRecorder>();
    auto* second = box->AddComponent<ReportRecorder>();
    // The first recorder destroys the second inside its report.
    first->onReport = [&](const ReportEntry&) {
        // The callback runs for each report the first recorder gets. Clearing the captured pointer
        // makes the destruction happen once, at the enter report, and not again at the stays.
        if (second) GameObject::DestroyImmediate(second);
        second = nullptr;
    };
    StepFixed(40);
    EXPECT_TRUE(off->entries.empty());
    EXPECT_EQ(first->Count("CollisionEnter"), 1);
    // The disabled recorder and the first one remain: a disabled component hears nothing but still
    // belongs to the object.
    EXPECT_EQ(box->GetComponents<ReportRecorder>().size(), 2u);
    // An object whose destruction was requested hears nothing more this frame.
    GameObject::Destroy(box);
    // Counted after the request and before further steps, so a single late report would change the
    // size.
    const size_t seen = first->entries.size();
    StepFixed(3);
    EXPECT_EQ(first->entries.size(), seen);
}

// ---- layers and pairs ----

TEST_F(PhysicsWorldTest, LayerMatrixDecidesWhatCollides) {
    const int a = LayerMask::NameToLayer("Wobblejack");
    const int b = LayerMask::NameToLayer("SphereGuard");
    // The numbers are used as layers below, so a name without a layer has to stop the test here.
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    GameObject* ground = CreateGround();
    ground->SetLayer(b);
    GameObject* box = CreateBox("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    box->SetLayer(a);
    auto* rec = box->AddComponent<ReportRecorder>();
    StepFixed(20);
    EXPECT_NEAR(box->transform()->Position().y, 0.5f, 0.01f);
    // Switched off while resting: it falls through and hears the end.
    Physics::IgnoreLayerCollision(a, b);
    // Asked in the opposite order to the one it was set in, because the rule belongs to the pair.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(b, a));
    // In 20 steps the box falls about 0.8 m from its resting height of 0.5, so its centre ends
    // below the ground's top.
    StepFixed(20);
    EXPECT_LT(box->transform()->Position().y, 0.0f);
    EXPECT_EQ(rec->Count("CollisionExit"), 1);
    // Back on: placed above, it lands again.
    Physics::IgnoreLayerCollision(a, b, false);
    auto* rb = box->GetComponent<Rigidbody>();
    // The box is already below the surface, so it is lifted above it and its fall speed is
    // cleared; otherwise it would not make a fresh landing.
    rb->SetPosition({0, 1, 0});
    rb->SetVelocity(Vector3::Zero());
    StepFixed(40);
    EXPECT_NEAR(box->transform()->Position().y, 0.5f, 0.01f);
}

TEST_F(PhysicsWorldTest, ChangingAnObjectsLayerTakesEffectAtTheNextStep) {
    const int ghost = LayerMask::NameToLayer("UI");  // collides with nothing in the project matrix
    CreateGround();
    GameObject* box = CreateBox("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    StepFixed(10);
    box->SetLayer(ghost);
    // The box was resting on the ground when its layer changed, so the existing contact has to be
    // dropped as well, not just new ones prevented.
    StepFixed(20);
    EXPECT_LT(box->transform()->Position().y, 0.0f);
}

TEST_F(PhysicsWorldTest, IgnoreCollisionSwitchesOnePairEvenInsideCompounds) {
    GameObject* ground = CreateGround();
    // A body whose two child colliders each touch the ground.
    GameObject* root = Make("Sled", {0, 0.25f, 0});
    // The only body is on the root. The colliders on its children move with it as one compound,
    // which is why the pair rule must work for a single collider and not for the whole body.
    AddBody(root, 1);
    BoxCollider* runners[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* r = scene->CreateGameObject("Runner", root->transform());
        // Centres 1 m to either side at height 0.25, which is half a runner's size, so both start
        // out touching the ground.
        r->transform()->SetLocalPosition({i == 0 ? -1.0f : 1.0f, 0, 0});
        runners[i] = r->AddComponent<BoxCollider>();
        runners[i]->SetSize({0.5f, 0.5f, 0.5f});
    }
    auto* groundCollider = ground->GetComponent<BoxCollider>();
    Physics::IgnoreCollision(runners[0], groundCollider);
    EXPECT_TRUE(Physics::GetIgnoreCollision(groundCollider, runners[0]));
    EXPECT_FALSE(Physics::GetIgnoreCollision(groundCollider, runners[1]));
    StepFixed(100);
    // Only the right runner holds: the sled tips down on its left.
    const Vector3 left = runners[0]->transform()->Position();
    // A runner held by the ground would have its centre at 0.25; below 0.1 it has sunk into the
    // ground it ignores.
    EXPECT_LT(left.y, 0.1f);
    Physics::IgnoreCollision(runners[0], groundCollider, false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(groundCollider, runners[0]));
}

TEST_F(PhysicsWorldTest, IgnoredPairsSurviveDisablingAndEndWithTheCollider) {
    GameObject* ground = CreateGround();
    auto* gc = ground->GetComponent<BoxCollider>();
    GameObject* box = CreateBox("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    auto* bc = box->GetComponent<BoxCollider>();
    Physics::IgnoreCollision(bc, gc);
    // Switching the collider off and on must not lose the rule, which is tested both by the query
    // and by the box falling through.
    bc->SetEnabled(false);
    bc->SetEnabled(true);
    EXPECT_TRUE(Physics::GetIgnoreCollision(bc, gc));
    StepFixed(20);
    EXPECT_LT(box->transform()->Position().y, 0.0f);
    GameObject::DestroyImmediate(box);
    // A new box in the same place must start without the rule, even if it happens to reuse
    // something of the destroyed collider.
    GameObject* again = CreateBox("Again", {0, 0.5f, 0}, {1, 1, 1}, 1);
    EXPECT_FALSE(Physics::GetIgnoreCollision(again->GetComponent<BoxCollider>(), gc));
}

// ---- ragdoll-chain stability ----

float LargestSpin(const CapsuleChain& chain) {
    // Starts at zero, so a chain without bodies gives 0.
    float w = 0.0f;
    for (Rigidbody* rb : chain.bodies) w = std::max(w, rb->AngularVelocity().Magnitude());
    return w;
}

float WorstAnchorGap(const CapsuleChain& chain, float linkLength) {
    float worst = 0.0f;
    // Joint i ties body i to body i + 1, so there must be one more body than joints. Links lie
    // along their local z axis: the back end of the later link should meet the front end of the
    // earlier one.
    for (size_t i = 0; i < chain.joints.size(); ++i) {
        const Vector3 own = chain.bodies[i + 1]->transform()->TransformPoint({0, 0, -0.5f * linkLength});
        const Vector3 other = chain.bodies[i]->transform()->TransformPoint({0, 0, 0.5f * linkLength});
        worst = std::max(worst, Vector3::Distance(own, other));
    }
    return worst;
}

/// Lifts a chain 0.3 m off its slope and sets every link moving and spinning, so that it
/// has to land and settle.
void Disturb(const CapsuleChain& chain, float slopeDegrees) {
    // The slope's normal, so the lift is straight away from the surface and not vertical.
    const Vector3 n = PhysicsSampleScenes::SlopeRotation(slopeDegrees) * Vector3::Up();
    for (size_t i = 0; i < chain.bodies.size(); ++i) {
        Rigidbody* rb = chain.bodies[i];
        // Neighbours get opposite signs, so the links pull against each other and load the joints
        // instead of moving off as one piece.
        const float sign = i % 2 ? 1.0f : -1.0f;
        // The same offset for each link keeps the joint anchors together; different ones would
        // start the chain already torn.
        rb->transform()->SetPosition(rb->transform()->Position() + n * 0.3f);
        rb->SetAngularVelocity({0, 2.0f * sign, static_cast<float>(i % 3)});
        rb->SetVelocity({0.3f * sign, 0, 0.5f});
    }
}

TEST_F(PhysicsWorldTest, ChainOnASlopeComesToRestWithinThreeSecondsAndStays) {
    const CapsuleChainOptions o;
    PhysicsSampleScenes::CreateGround(*scene, 20.0f, 0.9f);
    const CapsuleChain chain = PhysicsSampleScenes::CreateChainOnSlope(*scene, 20.0f, 0.0f, 1.0f, o);
    Disturb(chain, 20.0f);
    StepFixed(150);  // 3 s
    // The rest position is taken only after the settling time, so the later comparison measures
    // creep and not the landing.
    const Vector3 rested = chain.bodies.front()->Position();
    float worst = 0.0f;
    for (int i = 0; i < 150; ++i) {  // and the next 3 s
        // One step at a time, so that a short twitch in any step is caught and not only the spin
        // at the end.
        StepFixed(1);
        worst = std::max(worst, LargestSpin(chain));
    }
    EXPECT_LT(worst, 0.05f);
    EXPECT_LT(Vector3::Distance(chain.bodies.front()->Position(), rested), 0.01f) << "creeps";
    EXPECT_LT(WorstAnchorGap(chain, o.linkLength), 0.02f);
}

TEST_F(PhysicsWorldTest, ChainKeptAwakeOnASlopeStillRests) {
    CapsuleChainOptions o;
    // Without sleep nothing freezes the chain, so the contacts and joints themselves have to hold
    // it still for the whole time.
    o.keepAwake = true;
    PhysicsSampleScenes::CreateGround(*scene, 20.0f, 0.9f);
    const CapsuleChain chain = PhysicsSampleScenes::CreateChainOnSlope(*scene, 20.0f, 0.0f, 1.0f, o);
    Disturb(chain, 20.0f);
    StepFixed(150);
    const Vector3 rested = chain.bodies.back()->Position();
    float worst = 0.0f;
    for (int i = 0; i < 500; ++i) {  // 10 s more, never asleep
        StepFixed(1);
        worst = std::max(worst, LargestSpin(chain));
    }
    EXPECT_LT(worst, 0.05f);
    EXPECT_LT(Vector3::Distance(chain.bodies.back()->Position(), rested), 0.005f) << "creeps";
}

TEST_F(PhysicsWorldTest, ChainDroppedFromFiveMetresKeepsEveryJoint) {
    const CapsuleChainOptions o;
    PhysicsSampleScenes::CreateGround(*scene, 0.0f, 0.9f);
    // Lying flat 5 m up, slightly turned so that it lands unevenly.
    const CapsuleChain chain = PhysicsSampleScenes::CreateCapsuleChain(
        *scene, {-2, 5, -2}, Quaternion::Euler(10, 35, 5), o);
    bool finite = true;
    for (int i = 0; i < 300; ++i) {
        StepFixed(1);
        // The flag can only go from true to false, so a single NaN or infinite value in any step
        // is remembered to the end.
        for (Rigidbody* rb : chain.bodies)
            finite = finite && rb->Position().IsFinite() && rb->Velocity().IsFinite() && rb->AngularVelocity().IsFinite();
    }
    EXPECT_TRUE(finite);
    EXPECT_LT(WorstAnchorGap(chain, o.linkLength), 0.02f);
    // A capsule lying flat has its centre one radius above the ground, so this shows that each
    // link has come down and lies on it.
    for (Rigidbody* rb : chain.bodies) EXPECT_NEAR(rb->Position().y, o.radius, 0.03f);
}

uint64_t HashRun() {
    // A fixed scene run twice must give bit-identical poses.
    Scene s("Determinism");
    s.MakeActive();
    PhysicsSampleScenes::CreateGround(s, 20.0f, 0.9f);
    const CapsuleChain chain = PhysicsSampleScenes::CreateChainOnSlope(s, 20.0f, 0.0f, 0.5f, CapsuleChainOptions{});
    uint64_t h = 1469598103934665603ull;
    for (int step = 0; step < 200; ++step) {
        Physics::Simulate(0.02f);
        // Steps 0, 10, 20 and so on up to 190 are hashed, which makes 20 samples of each body.
        if (step % 10 != 0) continue;
        for (Rigidbody* rb : chain.bodies) {
            const Vector3 p = rb->Position();
            const Quaternion q = rb->Rotation();
            const float v[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
            for (float f : v) {
                uint32_t bits;
                // The raw bits are hashed and not the values, so the smallest difference shows,
                // even between 0 and -0.
                std::memcpy(&bits, &f, sizeof bits);
                // Mixing by exclusive or and then multiplying makes the result depend on order, so
                // two bodies that swapped poses would change it.
                h = (h ^ bits) * 1099511628211ull;
            }
        }
    }
    return h;
}

TEST_F(PhysicsWorldTest, SameSceneSameResult) {
    Physics::SetAutoSimulation(false);
    // The fixture's scene is removed first, so that each run has only its own scene.
    scene.reset();
    const uint64_t first = HashRun();
    const uint64_t second = HashRun();
    EXPECT_EQ(first, second);
    scene = std::make_unique<Scene>("PhysicsTest");
}


// A heap of boxes in scene s, bodies and static steps made in turn, after a layer rule is
// set (as a level's ragdoll does when it wakes): the hash of the bodies' states over 150
// steps; then everything is taken away.
uint64_t HashRunIn(Scene& s) {
    s.MakeActive();
    Physics::IgnoreLayerCollision(30, 31, true);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i) {
        GameObject* box = s.CreateGameObject("Box");
        // For i = 5 this gives x 0.6, y 3.35 and z 0.2, turned by 35 and 55 degrees. The uneven
        // offsets make the boxes tumble and strike each other, so a small difference in solving
        // order would spread.
        box->transform()->SetPositionAndRotation({0.3f * static_cast<float>(i % 3), 0.6f + 0.55f * static_cast<float>(i), 0.2f * static_cast<float>(i % 4)},
                                                 Quaternion::Euler(7.0f * static_cast<float>(i), 11.0f * static_cast<float>(i), 0));
        box->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        bodies.push_back(box->AddComponent<Rigidbody>());
        // True for i = 0, 4 and 8, giving three steps at x -0.6, -0.2 and 0.2. Creating them
        // between the boxes mixes static and moving objects in the order of creation.
        if (i % 4 == 0) {
            GameObject* step = s.CreateGameObject("Step");
            step->transform()->SetPosition({-0.6f + 0.4f * static_cast<float>(i / 4), 0.1f, 0.0f});
            step->AddComponent<BoxCollider>()->SetSize({0.4f, 0.2f, 2.0f});
        }
    }
    PhysicsSampleScenes::CreateGround(s, 0.0f, 0.6f);
    uint64_t h = 1469598103934665603ull;
    for (int step = 0; step < 150; ++step) {
        Physics::Simulate(0.02f);
        for (Rigidbody* rb : bodies) {
            const Vector3 p = rb->Position(), v = rb->Velocity();
            const Quaternion q = rb->Rotation();
            // Velocity is hashed along with the pose, and after each step, so a difference is
            // caught even before it moves a body.
            const float f[10] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z};
            uint32_t bits[10];
            std::memcpy(bits, f, sizeof bits);
            for (uint32_t b : bits) h = (h ^ b) * 1099511628211ull;
        }
    }
    // A copy of the list, because destroying objects changes the scene's own roots while the loop
    // is running.
    const std::vector<Transform*> roots = s.Roots();
    for (Transform* r : roots) GameObject::DestroyImmediate(r->gameObject());
    return h;
}

// A retry builds its level again in the world the last run used: it must ride as it would
// in a new world, to the last bit, or a recorded run would not replay.
TEST_F(PhysicsWorldTest, ABuildTakenAwayAndMadeAgainRidesAsInANewWorld) {
    Physics::SetAutoSimulation(false);
    scene.reset();
    uint64_t fresh = 0;
    {
        // The inner block ends this scene's life before the reused one is made, so its result
        // comes from a world with no history.
        Scene s("New");
        fresh = HashRunIn(s);
    }
    // The run above set a layer rule, so the settings are put back before the comparison runs.
    Physics::ResetToProjectSettings();
    // Set again after the reset, because HashRunIn steps by hand and Simulate does nothing while
    // stepping is automatic.
    Physics::SetAutoSimulation(false);
    Scene reused("Reused");
    const uint64_t first = HashRunIn(reused);
    // The first run destroyed what it built but left the world in place, so this one shows whether
    // anything left behind in that world affects the result.
    const uint64_t again = HashRunIn(reused);
    EXPECT_EQ(first, fresh);
    EXPECT_EQ(again, fresh);
    scene = std::make_unique<Scene>("PhysicsTest");
}

}  // namespace
}  // namespace engine::test
