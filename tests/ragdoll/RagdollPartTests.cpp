/*
 * Feeds hand-made contacts and joint breaks straight into a part's handlers and checks what comes
 * of them on the ragdoll, rigidbody, joint and class-wide events. A test builds a small body and a
 * wall, usually steps past the arming delay, then hits one bone. Arming comes after building
 * because it steps and queries the built ragdoll. Several causes of death can answer the same
 * contact, so a test switches off those it is not about. The parameter tables pin each limit with
 * a value on it and one just beside it.
 */
#include "ragdoll/RagdollPart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "common/CameraManager.h"
#include "common/CameraShaker.h"
#include "ragdoll/IForceMultiplierProvider.h"
#include "ragdoll/IGroundStateProvider.h"
#include "ragdoll/RagdollNullObject.h"
#include "ragdoll/RagdollPartV115.h"
#include "ragdoll/RagdollStabilizer.h"
#include "ragdoll/RiderWorld.h"

namespace {

using engine::Vector3;

/// Grounded or not, as the test says.
class TestGround : public IGroundStateProvider {
public:
    bool grounded = true;
    bool IsGrounded() const override { return grounded; }
    float TimeSinceGrounded() const override { return grounded ? 0.0f : 1.0f; }
    // In the air the last grounding counts as one second ago, in step with TimeSinceGrounded: a
    // grace of 0.5 gives false, a grace of 1.0 gives true.
    bool WasGroundedWithin(float grace) const override { return grounded || (grace > 0.0f && grace >= 1.0f); }
};

// A behaviour as well as a provider, so that it can be attached to a struck object as a component
// and found there.
class Multiplier : public engine::Behaviour, public IForceMultiplierProvider {
public:
    float value = 2.0f;
    float GetForceMultiplier() const override { return value; }
};

/// What the class-wide events reported during a test.
struct EventLog {
    int impacts = 0, suppressed = 0, broken = 0, nonLethal = 0;
    float lastImpulse = 0, lastThreshold = 0, lastAngle = 0;
    RagdollPart::CollisionInfo lastInfo;
    // The callbacks write into this object through this, so the log must stay where it was built.
    // The subscriptions stand after the counters, which are therefore ready before the first
    // callback and outlive the last one. The events belong to the class and not to one ragdoll, so
    // hits on a second body are counted as well.
    engine::EventSubscription<RagdollPart*, float, float> a, b;
    engine::EventSubscription<RagdollPart*> c;
    engine::EventSubscription<RagdollPart*, const RagdollPart::CollisionInfo&> d;
    EventLog()
        : a(RagdollPart::OnDeathBoneImpact, [this](RagdollPart*, float i, float t) { ++impacts; lastImpulse = i; lastThreshold = t; }),
          b(RagdollPart::OnImpulseDeathSuppressed, [this](RagdollPart*, float, float angle) { ++suppressed; lastAngle = angle; }),
          c(RagdollPart::OnPartBroken, [this](RagdollPart*) { ++broken; }),
          d(RagdollPart::OnNonLethalCollision, [this](RagdollPart*, const RagdollPart::CollisionInfo& i) { ++nonLethal; lastInfo = i; }) {}
};

class RagdollPartTests : public testsupport::RiderWorld {
protected:
    // The tweak runs before the settings are shared as const, so a test states its changes here
    // and not afterwards. Without a tweak the default settings apply. The order of the names fixes
    // the indices that tests use: bones[0] is Hips, bones[1] is Spine_1, bones[3] is Left_Arm. The
    // wall is on layer 0, which none of the tests here gives a threshold of its own.
    void Build(std::function<void(RagdollSettings&)> tweak = nullptr) {
        auto s = std::make_shared<RagdollSettings>();
        if (tweak) tweak(*s);
        settings = s;
        body = BuildRagdoll("Body", {"Hips", "Spine_1", "Head", "Left_Arm", "Left_Hand", "Left_Thigh"}, settings);
        wall = Obstacle("Wall", 0);
    }
    // Steps 1.1 s, just over the default arming delay. A failed ASSERT leaves this helper but not
    // the calling test, so the test's later lines still run. The steps simulate the world too,
    // which is why later velocity checks often start from a reading taken after this call.
    void Arm() { StepSeconds(1.1f); ASSERT_TRUE(body.ragdoll->IsDeathDetectionActive()); }
    // Calls the collision handler directly, without a physics step, so the impulse is exactly the
    // one given. With no other object named, the wall is the one struck. The pointer returned for
    // the bone is not checked, so the name must be one that the body was built with.
    void Hit(const std::string& bone, const Vector3& impulse, engine::GameObject* other = nullptr,
             const Vector3& normal = {0, 1, 0}) {
        body.Part(bone)->OnCollisionEnter(Contact(other ? other : wall, impulse, normal));
    }

    std::shared_ptr<const RagdollSettings> settings;
    MiniRagdoll body;
    engine::GameObject* wall = nullptr;
    EventLog events;
};

// ---- impulse death -----------------------------------------------------------------

struct ImpactCase {
    const char* name;
    const char* bone;
    // Size of the impulse; the test sends it along -z, so a rule that looked at the signed
    // component instead of the magnitude would fail.
    float impulse;
    bool armed;
    bool dies;
    // Counted apart from death: a death bone reports its impact even when the blow is too weak or
    // the ragdoll is not armed yet.
    int impactEvents;
};

class RagdollPartImpactTests : public RagdollPartTests, public ::testing::WithParamInterface<ImpactCase> {};

// Contact death is off, as otherwise the mere touch of the wall would kill an armed body and hide
// the threshold.
TEST_P(RagdollPartImpactTests, DecidesByThresholdBoneAndArming) {
    const ImpactCase& c = GetParam();
    Build([](RagdollSettings& s) { s.contactDeathEnabled = false; });
    if (c.armed) Arm();
    Hit(c.bone, {0.0f, 0.0f, -c.impulse});
    EXPECT_EQ(body.ragdoll->IsDead(), c.dies);
    if (c.dies) {
        EXPECT_EQ(body.ragdoll->LastDeathCause(), DeathCause::ImpulseDeathBone);
    }
    EXPECT_EQ(events.impacts, c.impactEvents);
    if (c.impactEvents) {
        EXPECT_FLOAT_EQ(events.lastImpulse, c.impulse);
        EXPECT_FLOAT_EQ(events.lastThreshold, 5.0f);
    }
    // A living body tells the listeners how the contact was.
    EXPECT_EQ(events.nonLethal, c.dies ? 0 : 1);
}

// 5.0 kills and 4.99 does not, so the threshold itself belongs to the deadly side, while both are
// reported. The thigh takes 50 without a report because it is no death bone. The unarmed head
// takes the same 50, is reported once and lives. The lambda turns each case's name into the test's
// suffix, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, RagdollPartImpactTests,
    ::testing::Values(ImpactCase{"ExactlyAtThresholdKills", "Head", 5.0f, true, true, 1},
                      ImpactCase{"JustBelowLives", "Head", 4.99f, true, false, 1},
                      ImpactCase{"SpineIsADeathBone", "Spine_1", 8.0f, true, true, 1},
                      ImpactCase{"HipsIsADeathBone", "Hips", 8.0f, true, true, 1},
                      ImpactCase{"ThighIsNot", "Left_Thigh", 50.0f, true, false, 0},
                      ImpactCase{"UnarmedNeverKills", "Head", 50.0f, false, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The second hit, of size 1, is below the threshold and comes after death, yet it is reported with
// its own impulse. The non-lethal event stays silent for both: the first hit killed, and the
// second found a dead body.
TEST_F(RagdollPartTests, ImpactIsReportedAfterDeathToo) {
    Build([](RagdollSettings& s) { s.contactDeathEnabled = false; });
    Arm();
    Hit("Head", {0, 0, 9});
    ASSERT_TRUE(body.ragdoll->IsDead());
    Hit("Head", {0, 0, 1});
    EXPECT_EQ(events.impacts, 2);
    EXPECT_FLOAT_EQ(events.lastImpulse, 1.0f);
    EXPECT_EQ(events.nonLethal, 0);
}

// The switch silences the report along with the death, even for ten times the threshold.
TEST_F(RagdollPartTests, ImpulseDeathSwitchedOffReportsNothingAndKillsNot) {
    Build([](RagdollSettings& s) {
        s.contactDeathEnabled = false;
        s.impulseDeathEnabled = false;
    });
    Arm();
    Hit("Head", {0, 0, 50});
    EXPECT_FALSE(body.ragdoll->IsDead());
    EXPECT_EQ(events.impacts, 0);
}

// ---- landing suppression ----------------------------------------------------------

struct LandingCase {
    const char* name;
    // 0 points straight up and 180 straight down; the table goes up to 170 to cover the lower
    // half.
    float degreesFromVertical;
    bool grounded;
    // Strikes with a pillar on layer 6, which has a threshold of its own in this test, in place of
    // the wall.
    bool overrideLayer;
    bool dies;
};

class RagdollPartLandingTests : public RagdollPartTests, public ::testing::WithParamInterface<LandingCase> {};

// The impulse of 30 is above both the usual threshold of 5 and the layer's 20, so a body that
// lives was spared by the landing rule and not by a weak blow.
TEST_P(RagdollPartLandingTests, ExcusesNearVerticalHitsJustAfterGrounding) {
    const LandingCase& c = GetParam();
    Build([](RagdollSettings& s) {
        s.contactDeathEnabled = false;
        s.layerDeathThresholdOverrideEnabled = true;
        s.layerDeathThresholdOverrides = {{1u << 6, 20.0f}};  // "Obstacle"
    });
    TestGround ground;
    ground.grounded = c.grounded;
    body.ragdoll->SetGroundStateProvider(&ground);
    Arm();
    const float a = c.degreesFromVertical * engine::Mathf::Deg2Rad;
    // Tilts the impulse from the y axis towards x and keeps its length at 30. For 50 degrees it is
    // about (22.98, 19.28, 0).
    const Vector3 impulse = Vector3{std::sin(a), std::cos(a), 0.0f} * 30.0f;
    engine::GameObject* other = c.overrideLayer ? Obstacle("Pillar", 6) : wall;
    Hit("Head", impulse, other);
    EXPECT_EQ(body.ragdoll->IsDead(), c.dies);
    EXPECT_EQ(events.suppressed, c.dies ? 0 : 1);
    // A line has no up or down, so 170 degrees is reported as min(170, 10) = 10, well inside the
    // limit.
    if (!c.dies) {
        // The line of the impulse, folded into 0..90.
        EXPECT_NEAR(events.lastAngle, std::min(c.degreesFromVertical, 180.0f - c.degreesFromVertical), 0.01f);
    }
    // The provider is a local of this test, while the ragdoll belongs to the fixture and outlives
    // it. Without this reset the ragdoll would keep a pointer to a destroyed object.
    body.ragdoll->SetGroundStateProvider(nullptr);
}

// Exactly 50 degrees is still excused and 50.5 is not, so the limit is inclusive. The last two
// cases hit straight along the vertical and kill all the same: one because the body is not
// grounded, the other because a layer with its own threshold gets no landing excuse.
INSTANTIATE_TEST_SUITE_P(
    Table, RagdollPartLandingTests,
    ::testing::Values(LandingCase{"StraightDownIsALanding", 0.0f, true, false, false},
                      LandingCase{"ExactlyAtTheLimitIsALanding", 50.0f, true, false, false},
                      LandingCase{"UpsideDownLineCountsToo", 170.0f, true, false, false},
                      LandingCase{"BeyondTheLimitKills", 50.5f, true, false, true},
                      LandingCase{"NotGroundedKills", 0.0f, false, false, true},
                      LandingCase{"LayerOverrideKillsEvenOnALanding", 0.0f, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The same vertical blow of 30 that a grounded rider survives is deadly here, since nothing
// vouches for a landing.
TEST_F(RagdollPartTests, NoProviderMeansNoLanding) {
    Build([](RagdollSettings& s) { s.contactDeathEnabled = false; });
    Arm();
    Hit("Head", {0, 30, 0});
    EXPECT_TRUE(body.ragdoll->IsDead());
    EXPECT_EQ(events.suppressed, 0);
}

// An impulse of 0.0009 is too small to have a usable direction. It gets 90 degrees, the angle
// farthest from vertical, so it cannot pass for a landing although it points straight up. The
// other lines show that the sign does not matter: (0, -3, 0) gives 0. The functions are static and
// need no world.
TEST(RagdollPartImpulseGeometry, TinyImpulseIsNoLandingAndNinetyDegrees) {
    EXPECT_FALSE(RagdollPart::IsVerticalImpulse({0.0f, 0.0009f, 0.0f}, 50.0f));
    EXPECT_FLOAT_EQ(RagdollPart::ImpulseAngleFromVerticalDeg({0.0f, 0.0009f, 0.0f}), 90.0f);
    EXPECT_NEAR(RagdollPart::ImpulseAngleFromVerticalDeg({0.0f, -3.0f, 0.0f}), 0.0f, 1e-3f);
    EXPECT_NEAR(RagdollPart::ImpulseAngleFromVerticalDeg({2.0f, 0.0f, 0.0f}), 90.0f, 1e-3f);
    EXPECT_NEAR(RagdollPart::ImpulseAngleFromVerticalDeg({1.0f, 1.0f, 0.0f}), 45.0f, 1e-3f);
}

// ---- contact death ----------------------------------------------------------------

TEST_F(RagdollPartTests, TouchingAnythingOutsideTheOwnRagdollKills) {
    Build();
    MiniRagdoll other = BuildRagdoll("Other", {"Hips", "Head"}, settings, {3, 5, 0});
    // A child of the body's root without a ragdoll part of its own, so it counts as belonging to
    // the rider by its place in the hierarchy.
    engine::GameObject* board = scene->CreateGameObject("Board", body.root->transform());
    Arm();
    // An impulse of 0.1 on a thigh is far from any impulse death, which leaves the contact rule as
    // the one that can kill. The harmless touches come first because a death could not be undone
    // for the later checks.
    Hit("Left_Thigh", {0, 0, 0.1f}, body.bones[1]);  // own part
    Hit("Left_Thigh", {0, 0, 0.1f}, board);          // board below the root
    EXPECT_FALSE(body.ragdoll->IsDead());
    Hit("Left_Thigh", {0, 0, 0.1f}, other.bones[1]);  // another rider's part
    EXPECT_TRUE(body.ragdoll->IsDead());
    EXPECT_EQ(body.ragdoll->LastDeathCause(), DeathCause::Contact);
}

// The same touch is made twice, before and after arming. The first is passed on as a non-lethal
// collision instead of being dropped.
TEST_F(RagdollPartTests, ContactWithAnObjectOfNoRagdollKillsOnlyWhenArmed) {
    Build();
    Hit("Left_Thigh", {0, 0, 0.1f});
    EXPECT_FALSE(body.ragdoll->IsDead());
    EXPECT_EQ(events.nonLethal, 1);
    Arm();
    Hit("Left_Thigh", {0, 0, 0.1f});
    EXPECT_TRUE(body.ragdoll->IsDead());
    EXPECT_EQ(body.ragdoll->LastDeathCause(), DeathCause::Contact);
}

// The report holds magnitudes, not vectors: (0, 3, 4) has length 5 and the relative velocity (0,
// -6, 8) has length 10. The numbers differ so that swapped fields would show.
TEST_F(RagdollPartTests, NonLethalReportCarriesTheContact) {
    Build([](RagdollSettings& s) { s.contactDeathEnabled = false; });
    engine::GameObject* rail = Obstacle("Rail", 7);
    body.Part("Left_Thigh")->OnCollisionEnter(Contact(rail, {0, 3, 4}, {1, 0, 0}, {0, -6, 8}));
    ASSERT_EQ(events.nonLethal, 1);
    EXPECT_FLOAT_EQ(events.lastInfo.impulse, 5.0f);
    EXPECT_FLOAT_EQ(events.lastInfo.relativeSpeed, 10.0f);
    EXPECT_EQ(events.lastInfo.otherLayer, 7);
    EXPECT_EQ(events.lastInfo.normal, Vector3(1, 0, 0));
    body.Part("Left_Thigh")->OnCollisionEnter(Contact(rail, {0, 1, 0}, Vector3::Zero()));
    EXPECT_EQ(events.lastInfo.normal, Vector3::Zero());  // no contact points
}

// ---- blow-away and arm breaks ------------------------------------------------------

struct BreakCase {
    const char* name;
    const char* bone;
    int layer;          // of the struck object
    float impulse;
    bool forcedBreak;   // joint break force set to 1
    bool blownAway;
};

class RagdollPartBreakTests : public RagdollPartTests, public ::testing::WithParamInterface<BreakCase> {};

// Both ways of dying from a hit are off, so the body stays alive and what the part does can be
// seen by itself.
TEST_P(RagdollPartBreakTests, HardHitsBlowPartsAwayAndTearArmsOff) {
    const BreakCase& c = GetParam();
    Build([](RagdollSettings& s) { s.contactDeathEnabled = false; s.impulseDeathEnabled = false; });
    Arm();
    engine::GameObject* other = Obstacle("Thing", c.layer);
    RagdollPart* part = body.Part(c.bone);
    auto* rb = part->GetComponent<engine::Rigidbody>();
    auto* joint = part->GetComponent<engine::CharacterJoint>();
    ASSERT_NE(joint, nullptr);
    // The steps taken while arming may have left the body moving, so the push is measured as a
    // change against this value.
    const Vector3 before = rb->Velocity();
    part->OnCollisionEnter(Contact(other, {0, 0, c.impulse}, {0, 0, 1}));
    // The forced break writes exactly 1, so comparing floats with == is sound here.
    EXPECT_EQ(joint->BreakForce() == 1.0f, c.forcedBreak);
    // Blow-away: -normal x ragdollPartBreakForce (10) on a 1 kg body.
    const Vector3 dv = rb->Velocity() - before;
    if (c.blownAway)
        EXPECT_NEAR(dv.z, -10.0f, 1e-3f);
    else
        EXPECT_NEAR(dv.Magnitude(), 0.0f, 1e-4f);
}

// Arms give way from an impulse of 1, and the blow-away comes with it. Against layer 9 the arm
// rule is skipped and the limit of 3 for other parts applies: 2.0 does nothing, while 3.0 throws
// the arm but leaves its joint limit alone. Both limits are inclusive, as 0.99 and 2.99 show.
INSTANTIATE_TEST_SUITE_P(
    Table, RagdollPartBreakTests,
    ::testing::Values(BreakCase{"ArmAtItsThreshold", "Left_Arm", 0, 1.0f, true, true},
                      BreakCase{"HandBelowItsThreshold", "Left_Hand", 0, 0.99f, false, false},
                      BreakCase{"ArmHitByIgnoredLayerUsesThePartThreshold", "Left_Arm", 9, 2.0f, false, false},
                      BreakCase{"ArmHitByIgnoredLayerHardEnough", "Left_Arm", 9, 3.0f, false, true},
                      BreakCase{"OtherPartAtTheBreakThreshold", "Left_Thigh", 0, 3.0f, false, true},
                      BreakCase{"OtherPartBelow", "Left_Thigh", 0, 2.99f, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The bones are told by name, here once in lower and once in upper case. An arm bone is not a
// death bone, so the two groups must not run together.
TEST_F(RagdollPartTests, ArmBoneNamesIgnoreCase) {
    Build();
    MiniRagdoll lower = BuildRagdoll("Lower", {"root", "left_forearm", "HAND_R"}, settings, {6, 5, 0});
    EXPECT_TRUE(lower.Part("left_forearm")->IsArmBone());
    EXPECT_TRUE(lower.Part("HAND_R")->IsArmBone());
    EXPECT_FALSE(lower.Part("root")->IsArmBone());
    EXPECT_FALSE(lower.Part("left_forearm")->IsDeathBone());
}

TEST_F(RagdollPartTests, ForceMultiplierOfTheStruckObjectScalesTheBlowAway) {
    Build([](RagdollSettings& s) { s.contactDeathEnabled = false; s.impulseDeathEnabled = false; });
    Arm();
    engine::GameObject* bumper = Obstacle("Bumper", 0);
    // The contact names this child while the multiplier sits on its parent, so the lookup has to
    // climb the hierarchy.
    engine::GameObject* face = scene->CreateGameObject("Face", bumper->transform());
    bumper->AddComponent<Multiplier>()->value = 3.0f;
    auto* rb = body.Part("Left_Thigh")->GetComponent<engine::Rigidbody>();
    body.Part("Left_Thigh")->OnCollisionEnter(Contact(face, {0, 0, 4}, {1, 0, 0}));
    // A push of 10 against the normal (1, 0, 0), times 3, on a 1 kg body gives -30 along x.
    EXPECT_NEAR(rb->Velocity().x, -30.0f, 1e-3f);
}

// An impulse of 20 is far over both the arm's limit of 1 and the general limit of 3, so arming
// alone holds the effects back. The joint keeps its infinite break force.
TEST_F(RagdollPartTests, UnarmedPartsNeitherBlowAwayNorBreakArms) {
    Build();
    auto* arm = body.Part("Left_Arm");
    arm->OnCollisionEnter(Contact(wall, {0, 0, 20}, {0, 0, 1}));
    EXPECT_NEAR(arm->GetComponent<engine::Rigidbody>()->Velocity().Magnitude(), 0.0f, 1e-5f);
    EXPECT_TRUE(std::isinf(arm->GetComponent<engine::CharacterJoint>()->BreakForce()));
}

TEST_F(RagdollPartTests, DeadBodyPartsAreStillBlownAway) {
    Build();
    Arm();
    body.ragdoll->OnDeath(body.Part("Head"), DeathCause::ForceKill);
    auto* thigh = body.Part("Left_Thigh");
    // Read after the death, because dying can itself throw the parts; the difference then holds
    // the push of this contact alone.
    const Vector3 before = thigh->GetComponent<engine::Rigidbody>()->Velocity();
    thigh->OnCollisionEnter(Contact(wall, {0, 0, 4}, {0, 0, 1}));
    EXPECT_NEAR((thigh->GetComponent<engine::Rigidbody>()->Velocity() - before).z, -10.0f, 1e-3f);
}

// ---- without settings or ragdoll -----------------------------------------------------

TEST_F(RagdollPartTests, PartWithoutSettingsIgnoresContacts) {
    Build();
    Arm();
    // Taken away after arming, and from this one part: the ragdoll stays armed, so the silence
    // comes from the part's missing settings.
    body.Part("Head")->ragdollSettings = nullptr;
    Hit("Head", {0, 0, 100});
    EXPECT_FALSE(body.ragdoll->IsDead());
    EXPECT_EQ(events.impacts + events.nonLethal, 0);
}

// The part is named Head, so it counts as a death bone and its impact is reported even without a
// ragdoll. Everything that needs a living, armed ragdoll stays out: no non-lethal report, no push,
// and no effect on the other body in the scene.
TEST_F(RagdollPartTests, PartWithoutRagdollUsesTheNullRagdoll) {
    Build();
    Arm();
    engine::GameObject* loose = scene->CreateGameObject("Head");
    loose->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    auto* part = loose->AddComponent<RagdollPart>();
    part->ragdollSettings = settings;
    EXPECT_EQ(part->Ragdoll(), RagdollNullObject::Instance());
    part->OnCollisionEnter(Contact(wall, {0, 0, 100}, {0, 0, 1}));
    EXPECT_EQ(events.impacts, 1);  // still reported
    EXPECT_EQ(events.nonLethal, 0);
    EXPECT_NEAR(loose->GetComponent<engine::Rigidbody>()->Velocity().Magnitude(), 0.0f, 1e-5f);
    EXPECT_FALSE(body.ragdoll->IsDead());
}

// ---- joint breaks -------------------------------------------------------------------

TEST_F(RagdollPartTests, BrokenLimbDetachesAndIsSlowedForAWhile) {
    Build();
    auto* stabilizer = body.root->AddComponent<RagdollStabilizer>();
    stabilizer->hipsRigidbody = body.bones[0]->GetComponent<engine::Rigidbody>();
    Step(1);
    Arm();
    RagdollPart* hand = body.Part("Left_Hand");
    auto* rb = hand->GetComponent<engine::Rigidbody>();
    auto* footJoint = hand->gameObject()->AddComponent<engine::FixedJoint>();
    // Turns false once the joint is destroyed, which the raw pointer could not tell.
    engine::Ref<engine::FixedJoint> footRef(footJoint);
    // The value to come back to; it must be read before the break raises the drag.
    const float drag = rb->Drag();
    hand->OnJointBreak(500.0f);
    EXPECT_EQ(events.broken, 1);
    EXPECT_EQ(hand->transform()->Parent(), nullptr);  // unparented
    // The parent is gone at once, but the joint's removal is checked only after a step.
    Step(1);
    EXPECT_FALSE(footRef);  // its fixed joints go with it
    // The stabilizer must let go of the body too, or it would go on steering a limb that has come
    // off.
    for (const auto& b : stabilizer->BoneStates()) EXPECT_NE(b.rigidbody.Get(), rb);
    EXPECT_FLOAT_EQ(rb->Drag(), settings->detachSlowLinearDrag);
    EXPECT_FLOAT_EQ(rb->AngularDrag(), settings->detachSlowAngularDrag);
    // The extra 0.1 s keeps the check clear of the moment at which the slowing ends.
    StepSeconds(settings->detachSlowDuration + 0.1f);
    EXPECT_FLOAT_EQ(rb->Drag(), drag);
    // A hand is no vital part; the limb's ragdoll lives on.
    EXPECT_FALSE(body.ragdoll->IsDead());
}

// The unarmed break comes first, since a death would stand and the second half could not show the
// difference. The cause is PartBreak, not one of the collision causes.
TEST_F(RagdollPartTests, VitalPartBreakKillsOnlyWhenArmed) {
    Build();
    body.Part("Spine_1")->OnJointBreak(100.0f);
    EXPECT_FALSE(body.ragdoll->IsDead());
    Arm();
    body.Part("Head")->OnJointBreak(100.0f);
    EXPECT_TRUE(body.ragdoll->IsDead());
    EXPECT_EQ(body.ragdoll->LastDeathCause(), DeathCause::PartBreak);
}

// This variant reports the break like the base part but keeps its parent and its fixed joint. The
// step after the break gives a delayed removal time to show itself.
TEST_F(RagdollPartTests, V115PartStaysAttachedWhenBroken) {
    Build();
    engine::GameObject* elbow = scene->CreateGameObject("Left_ForeArm", body.bones[3]->transform());
    elbow->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    auto* part = elbow->AddComponent<RagdollPartV115>();
    part->ragdollSettings = settings;
    elbow->AddComponent<engine::FixedJoint>();
    Step(1);
    part->OnJointBreak(10.0f);
    Step(1);
    EXPECT_EQ(events.broken, 1);
    EXPECT_EQ(elbow->transform()->Parent(), body.bones[3]->transform());
    EXPECT_NE(elbow->GetComponent<engine::FixedJoint>(), nullptr);
}

TEST_F(RagdollPartTests, PartBreakRecoloursAndShakesOnlyWithADeathMaterial) {
    auto material = std::make_shared<engine::Material>();
    Build();
    // Camera registry with a shaking camera 10 m from the part.
    engine::GameObject* cam = scene->CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    auto* shaker = cam->AddComponent<CameraShaker>();
    scene->CreateGameObject("Cameras")->AddComponent<CameraManager>();
    RagdollPart* hand = body.Part("Left_Hand");
    cam->transform()->SetPosition(hand->transform()->Position() + Vector3{10, 0, 0});
    auto* look = hand->gameObject()->AddComponent<engine::MeshRenderer>();
    // Two different materials, so that a change to the first slot can be told from the original.
    look->SetSharedMaterials({std::make_shared<engine::Material>(), std::make_shared<engine::Material>()});

    hand->OnJointBreak(1.0f);  // no death material: no shake, no paint
    EXPECT_EQ(shaker->ActiveShakeCount(), 0);
    EXPECT_NE(look->SharedMaterials()[0].get(), material.get());

    // The shared settings are const and in use by the other parts, so the arm gets a changed copy
    // of its own. The hand has already broken without a death material by then.
    auto withMaterial = std::make_shared<RagdollSettings>(*settings);
    withMaterial->ragdollDeathMaterial = material;
    RagdollPart* arm = body.Part("Left_Arm");
    arm->ragdollSettings = withMaterial;
    auto* armLook = arm->gameObject()->AddComponent<engine::MeshRenderer>();
    // Empty slots are painted as well, and their number must stay at three.
    armLook->SetSharedMaterials({nullptr, nullptr, nullptr});
    engine::GameObject* sleeve = scene->CreateGameObject("Sleeve", arm->transform());
    sleeve->SetActive(false);  // inactive ones too
    auto* sleeveLook = sleeve->AddComponent<engine::MeshRenderer>();
    sleeveLook->SetSharedMaterials({std::make_shared<engine::Material>()});
    // Puts the camera 15 m away at the moment of the break, where half of the base magnitude 0.05
    // is left: 0.025.
    cam->transform()->SetPosition(arm->transform()->Position() + Vector3{15, 0, 0});
    arm->OnJointBreak(1.0f);
    ASSERT_EQ(armLook->SharedMaterials().size(), 3u);
    for (const auto& m : armLook->SharedMaterials()) EXPECT_EQ(m.get(), material.get());
    // Everything below the arm is part of the limb.
    for (const auto& m : sleeveLook->SharedMaterials()) EXPECT_EQ(m.get(), material.get());
    // One shake in total, so the hand's earlier break added none.
    EXPECT_EQ(shaker->ActiveShakeCount(), 1);
    EXPECT_NEAR(shaker->AccumulatedMagnitude(), 0.5f * 0.05f, 1e-4f);  // curve(15 m) = 0.5
}

}  // namespace
