// Rigidbody: forces in each mode, drag, gravity, kinematic moves, constraints, mass
// properties, explosions, sleeping, interpolation and continuous detection, checked
// against closed-form answers for one 0.02 s step of semi-implicit Euler.
#include <cmath>

#include "PhysicsTestFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/FixedJoint.h"

namespace engine::test {
namespace {

// Cases build bodies through the inherited fixture, step the simulation and compare what the body
// reports with a value worked out beside the check. Gravity is zeroed here and drag in FreeBox, so
// a free box changes velocity only by what the case applies; a case that wants gravity sets it
// before stepping. Many cases take one step before acting, so that they test a body already in the
// simulation, not one still holding its initial settings. The parameterised suites derive from
// this class to get the same start, and read their inputs and expected answers from small structs.
class RigidbodyTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        Physics::SetGravity(Vector3::Zero());
    }
    /// A 2 kg box of 1 x 2 x 3 m floating free (no gravity in this suite unless a case sets it).
    Rigidbody* FreeBox(const Vector3& pos = {0, 10, 0}) {
        // Three different sides give three different moments of inertia (about 2.17, 1.67 and 0.83
        // for x, y and z), so a result that mixes up axes cannot pass by symmetry.
        auto* rb = CreateBox("Box", pos, {1, 2, 3}, 2.0f)->GetComponent<Rigidbody>();
        rb->SetDrag(0);
        // Angular drag is not zero by default, so leaving it in place would shave a little off
        // each spin that the cases expect to be exact.
        rb->SetAngularDrag(0);
        return rb;
    }
};

// Checks each component on its own with an absolute tolerance, so a failure names the axis. These
// are EXPECT checks: the calling test carries on after a miss.
void ExpectVec(const Vector3& got, const Vector3& want, float tol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(RigidbodyTest, FallsAsSemiImplicitEulerPredicts) {
    Physics::SetGravity({0, -9.81f, 0});
    Rigidbody* rb = FreeBox({0, 100, 0});
    const int n = 50;
    StepFixed(n);
    // v_n = g n dt, y_n = y0 + g dt² n (n + 1) / 2
    EXPECT_NEAR(rb->Velocity().y, -9.81f * kDt * n, 1e-4f);
    // The factor is n (n + 1) rather than n² because each step updates the velocity first and
    // moves with the new value. For 50 steps that gives 100 - 9.81 * 0.0004 * 1275 = 94.997, while
    // the continuous formula gives 95.095, far outside the tolerance.
    EXPECT_NEAR(rb->Position().y, 100.0f - 9.81f * kDt * kDt * n * (n + 1) / 2.0f, 1e-3f);
    // The step must also write the pose back to the transform, which is what the rest of the scene
    // reads.
    EXPECT_NEAR(rb->transform()->Position().y, rb->Position().y, 1e-5f);
}

TEST_F(RigidbodyTest, GravityIsSettableAndCanBeSwitchedOffPerBody) {
    Physics::SetGravity({0, -2.0f, 0});
    Rigidbody* a = FreeBox({0, 10, 0});
    Rigidbody* b = FreeBox({10, 10, 0});
    b->SetUseGravity(false);
    StepFixed(10);
    EXPECT_NEAR(a->Velocity().y, -2.0f * 10 * kDt, 1e-5f);
    EXPECT_EQ(b->Velocity(), Vector3::Zero());
    // Switching gravity back on must not make up for the ten steps missed: b gains one step's
    // worth, -0.04 m/s, while a had already reached -0.4 m/s.
    b->SetUseGravity(true);
    StepFixed(1);
    EXPECT_NEAR(b->Velocity().y, -2.0f * kDt, 1e-5f);
}

// The rows serve both the force and the torque suite. expectedDv is worked out for the linear
// case, so the torque suite has to convert the modes that divide by mass.
struct ForceCase {
    ForceMode mode;
    float expectedDv;  // for a push of 2 (N, m/s², N s or m/s) on 2 kg over one step
    bool atOnce;       // visible before the step
};

class RigidbodyForceModes : public RigidbodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(RigidbodyForceModes, ChangeVelocityByTheirRule) {
    const ForceCase c = GetParam();
    Rigidbody* rb = FreeBox();
    StepFixed(1);  // built and simulated
    rb->AddForce({2, 0, 0}, c.mode);
    // Impulse and VelocityChange alter the velocity inside the call, while Force and Acceleration
    // are only accumulated and must still read zero here.
    EXPECT_NEAR(rb->Velocity().x, c.atOnce ? c.expectedDv : 0.0f, 1e-5f);
    StepFixed(1);
    EXPECT_NEAR(rb->Velocity().x, c.expectedDv, 1e-5f);
    StepFixed(1);  // accumulated forces last one step only
    EXPECT_NEAR(rb->Velocity().x, c.expectedDv, 1e-5f);
}

// A push of 2 on 2 kg gives F dt / m = 0.02, a dt = 0.04, J / m = 1 and a plain 2 m/s. Only Force
// and Impulse depend on the mass.
INSTANTIATE_TEST_SUITE_P(Modes, RigidbodyForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 2.0f * 0.02f / 2.0f, false},
                                           ForceCase{ForceMode::Acceleration, 2.0f * 0.02f, false},
                                           ForceCase{ForceMode::Impulse, 2.0f / 2.0f, true},
                                           ForceCase{ForceMode::VelocityChange, 2.0f, true}));

class RigidbodyTorqueModes : public RigidbodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(RigidbodyTorqueModes, ChangeSpinByTheirRule) {
    // Box 1 x 2 x 3, 2 kg: I_x = m (h² + d²) / 12 = 2 (4 + 9) / 12.
    const float ix = 2.0f * (4.0f + 9.0f) / 12.0f;
    const ForceCase c = GetParam();
    Rigidbody* rb = FreeBox();
    StepFixed(1);
    // Confirms the moment first, so that a wrong inertia is reported as such and not only as a
    // wrong spin below.
    EXPECT_NEAR(rb->InertiaTensor().x, ix, 1e-4f);
    rb->AddTorque({2, 0, 0}, c.mode);
    StepFixed(1);
    // Multiplying by 2 kg undoes the division by mass in expectedDv, and dividing by ix puts the
    // moment of inertia in its place. Force gives 0.04 / 2.167 = 0.0185 rad/s and Impulse 2 /
    // 2.167 = 0.923 rad/s; the other two modes ignore inertia and stay as listed.
    const float want = c.mode == ForceMode::Force || c.mode == ForceMode::Impulse ? c.expectedDv * 2.0f / ix : c.expectedDv;
    EXPECT_NEAR(rb->AngularVelocity().x, want, 1e-4f);
    // The torque lies along a principal axis of a box that was not spinning, so nothing may leak
    // into another axis.
    EXPECT_NEAR(rb->AngularVelocity().y, 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Modes, RigidbodyTorqueModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 2.0f * 0.02f / 2.0f, false},
                                           ForceCase{ForceMode::Acceleration, 2.0f * 0.02f, false},
                                           ForceCase{ForceMode::Impulse, 2.0f / 2.0f, true},
                                           ForceCase{ForceMode::VelocityChange, 2.0f, true}));

TEST_F(RigidbodyTest, ForceAtPositionAlsoTurns) {
    Rigidbody* rb = FreeBox();
    StepFixed(1);
    // An impulse J = (0, 0, 1) at 1 m along +X of the centre: dv = J / m, dw = I^-1 (r x J).
    rb->AddForceAtPosition({0, 0, 1}, rb->WorldCenterOfMass() + Vector3{1, 0, 0}, ForceMode::Impulse);
    // r x J = (1, 0, 0) x (0, 0, 1) = (0, -1, 0), so only the moment about y matters: 1.667,
    // giving -0.6 rad/s. The checks follow without a step because an impulse acts at once.
    const float iy = 2.0f * (1.0f + 9.0f) / 12.0f;
    ExpectVec(rb->Velocity(), {0, 0, 0.5f}, 1e-5f);
    ExpectVec(rb->AngularVelocity(), {0, -1.0f / iy, 0}, 1e-4f);
}

TEST_F(RigidbodyTest, RelativeForcesUseTheBodyAxes) {
    // The quarter turn about y makes local and world axes differ; with an unturned body a mix-up
    // of the two would go unnoticed. VelocityChange keeps mass and inertia out of the answer.
    GameObject* go = CreateBox("Turned", {0, 10, 0}, {1, 1, 1}, 1.0f, Quaternion::Euler(0, 90, 0));
    auto* rb = go->GetComponent<Rigidbody>();
    StepFixed(1);
    rb->AddRelativeForce({0, 0, 1}, ForceMode::VelocityChange);  // local forward is world +X
    ExpectVec(rb->Velocity(), {1, 0, 0}, 1e-5f);
    rb->AddRelativeTorque({0, 0, 1}, ForceMode::VelocityChange);
    ExpectVec(rb->AngularVelocity(), {1, 0, 0}, 1e-5f);
}

struct DragCase {
    float drag;
    int steps;
};

class RigidbodyDrag : public RigidbodyTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(RigidbodyDrag, ScalesVelocitiesByOneMinusDragDtEachStep) {
    const DragCase c = GetParam();
    Rigidbody* rb = FreeBox();
    rb->SetDrag(c.drag);
    rb->SetAngularDrag(c.drag);
    rb->SetVelocity({4, 0, 0});
    rb->SetAngularVelocity({0, 3, 0});
    StepFixed(c.steps);
    // The clamp matters once drag * dt exceeds 1: a drag of 100 would give a factor of -1 and
    // reverse the motion, where the body must simply stop. Drag 50 lands exactly on zero, and drag
    // 10 over five steps leaves 0.8^5 = 0.328 of both velocities.
    const float factor = std::pow(std::max(0.0f, 1.0f - c.drag * kDt), static_cast<float>(c.steps));
    EXPECT_NEAR(rb->Velocity().x, 4.0f * factor, 1e-4f);
    EXPECT_NEAR(rb->AngularVelocity().y, 3.0f * factor, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Values, RigidbodyDrag,
                         ::testing::Values(DragCase{0.0f, 10}, DragCase{1.0f, 10}, DragCase{10.0f, 5},
                                           DragCase{49.0f, 2}, DragCase{50.0f, 1}, DragCase{100.0f, 1}));

TEST_F(RigidbodyTest, KinematicBodyIgnoresForcesAndGravityAndMovesWhereTold) {
    Physics::SetGravity({0, -9.81f, 0});
    Rigidbody* rb = FreeBox({0, 5, 0});
    rb->SetKinematic(true);
    // This step lets the kinematic state take effect before any force is applied.
    StepFixed(1);
    rb->AddForce({100, 0, 0});
    rb->AddForce({100, 0, 0}, ForceMode::Impulse);
    rb->AddTorque({0, 100, 0}, ForceMode::VelocityChange);
    StepFixed(5);
    // Covers both kinds of push: the accumulated force, and the impulse and spin change that would
    // act at once on a dynamic body. Gravity over these steps must not show either.
    ExpectVec(rb->Position(), {0, 5, 0}, 1e-6f);
    rb->MovePosition({1, 5, 0});
    rb->MoveRotation(Quaternion::Euler(0, 30, 0));
    EXPECT_NEAR(rb->Position().x, 0.0f, 1e-6f);  // the move happens in the step
    StepFixed(1);
    ExpectVec(rb->Position(), {1, 5, 0}, 1e-5f);
    ExpectVec(rb->transform()->Position(), {1, 5, 0}, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(rb->Rotation(), Quaternion::Euler(0, 30, 0)), 0.0f, 0.01f);
}

TEST_F(RigidbodyTest, KinematicMovePushesDynamicBodiesWithItsSpeed) {
    // The pusher's front face is at x = 0.5 and the ball, of radius 0.5 at x = 1, just touches it,
    // so pushing starts with the first move.
    Rigidbody* pusher = CreateBox("Pusher", {0, 0, 0}, {1, 1, 1}, 1.0f)->GetComponent<Rigidbody>();
    pusher->SetKinematic(true);
    Rigidbody* ball = CreateSphere("Ball", {1.0f, 0, 0}, 0.5f, 1.0f)->GetComponent<Rigidbody>();
    StepFixed(1);
    // 2 m/s: 0.04 m per step.
    for (int i = 1; i <= 10; ++i) {
        // The targets are absolute and 0.04 m apart, so the solver can derive a steady 2 m/s from
        // them. A pusher that merely jumped to each target would separate the overlap without
        // handing on that speed.
        pusher->MovePosition({0.04f * i, 0, 0});
        StepFixed(1);
    }
    // The bounds leave room for contact softness: the face ends at x = 0.9, so a ball that kept up
    // is near 1.4 and moving at about 2 m/s.
    EXPECT_GT(ball->Velocity().x, 1.5f);
    EXPECT_GT(ball->Position().x, 1.2f);
}

TEST_F(RigidbodyTest, MovePositionPlacesDynamicBodiesKeepingTheirVelocity) {
    Rigidbody* rb = FreeBox();
    rb->SetVelocity({0, 0, 1});
    StepFixed(1);
    // The first step has already carried the box to z = 0.02. The placement puts it back to z = 0,
    // so the result below holds one step of motion and not two.
    rb->MovePosition({5, 10, 0});
    StepFixed(1);
    ExpectVec(rb->Position(), {5, 10, kDt}, 1e-4f);  // placed, then one step of motion
    ExpectVec(rb->Velocity(), {0, 0, 1}, 1e-5f);
}

TEST_F(RigidbodyTest, SettingThePoseTeleportsAtOnce) {
    Rigidbody* rb = FreeBox();
    StepFixed(1);
    rb->SetPosition({3, 4, 5});
    rb->SetRotation(Quaternion::Euler(0, 0, 90));
    ExpectVec(rb->Position(), {3, 4, 5}, 1e-5f);
    ExpectVec(rb->transform()->Position(), {3, 4, 5}, 1e-5f);
    // The ray runs down through the new position and well clear of the old one at the origin's
    // column, so it hits only if the query structures were updated by the setters.
    EXPECT_TRUE(Physics::Raycast({3, 20, 5}, Vector3::Down()));  // queries see it before any step
}

TEST_F(RigidbodyTest, MovingTheTransformByHandTeleportsAtTheNextStep) {
    Rigidbody* rb = FreeBox();
    rb->SetVelocity({1, 0, 0});
    StepFixed(1);
    // Writing the transform bypasses the body, which has to notice the change when the next step
    // begins. It takes the new pose and keeps its velocity, hence the extra 0.02 m in x.
    rb->transform()->SetPosition({-7, 3, 0});
    StepFixed(1);
    ExpectVec(rb->Position(), {-7 + kDt, 3, 0}, 1e-4f);
}

TEST_F(RigidbodyTest, ConstraintsFreezeWorldAxes) {
    Rigidbody* rb = FreeBox();
    // Only x movement and all rotation are frozen. The same push along y must still give 10 * 0.02
    // = 0.2 m/s, which shows the constraint does not block the whole body.
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    StepFixed(1);
    rb->AddForce({10, 10, 0}, ForceMode::Acceleration);
    rb->AddTorque({5, 5, 5}, ForceMode::Acceleration);
    StepFixed(1);
    EXPECT_NEAR(rb->Velocity().x, 0.0f, 1e-6f);
    EXPECT_NEAR(rb->Velocity().y, 10.0f * kDt, 1e-5f);
    ExpectVec(rb->AngularVelocity(), Vector3::Zero(), 1e-6f);
}

TEST_F(RigidbodyTest, InertiaOfEachShapeMatchesItsFormula) {
    auto* sphere = CreateSphere("S", {0, 10, 0}, 0.5f, 3.0f)->GetComponent<Rigidbody>();
    auto* capsule = CreateCapsule("C", {5, 10, 0}, 0.1f, 0.6f, 2.0f)->GetComponent<Rigidbody>();
    StepFixed(1);
    // A solid sphere has 2/5 m r² about every axis: 0.4 * 3 * 0.25 = 0.3.
    ExpectVec(sphere->InertiaTensor(), Vector3::One() * (0.4f * 3.0f * 0.25f), 1e-5f);
    // Capsule along Y, r = 0.1, cylinder h = 0.4: masses split by volume.
    const float pi = Mathf::PI, r = 0.1f, h = 0.4f;
    const float vc = pi * r * r * h, vs = 4.0f / 3.0f * pi * r * r * r;
    // The total height of 0.6 less two caps of 0.1 leaves the 0.4 cylinder. The volumes stand at 3
    // to 1, so the cylinder takes 1.5 kg and the two caps together 0.5 kg.
    const float mc = 2.0f * vc / (vc + vs), ms = 2.0f * vs / (vc + vs);
    const float along = mc * r * r / 2 + ms * 0.4f * r * r;
    // The caps' last two terms come from moving each hemisphere out to the end of the cylinder,
    // with its own centre of mass 3r/8 beyond the flat face. The result is about 0.05325 across
    // against 0.0095 along the axis.
    const float across = mc * (h * h / 12 + r * r / 4) + ms * (0.4f * r * r + h * h / 4 + 3 * h * r / 8);
    ExpectVec(capsule->InertiaTensor(), {across, along, across}, 1e-6f);
}

TEST_F(RigidbodyTest, CentreOfMassFollowsTheCollidersUnlessSet) {
    // Two boxes on child objects: 1 m³ at x = -1 and 3 m³ at x = +1 share 4 kg by volume.
    GameObject* root = Make("Compound", {0, 10, 0});
    auto* rb = AddBody(root, 4.0f);
    GameObject* left = scene->CreateGameObject("Left", root->transform());
    left->transform()->SetLocalPosition({-1, 0, 0});
    left->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    GameObject* right = scene->CreateGameObject("Right", root->transform());
    right->transform()->SetLocalPosition({1, 0, 0});
    right->AddComponent<BoxCollider>()->SetSize({1, 1, 3});
    // A collider on a child belongs to the body on its parent. The values below are read without
    // any step, so the mass properties must be brought up to date when asked for.
    EXPECT_EQ(left->GetComponent<BoxCollider>()->AttachedRigidbody(), rb);
    // (1 * -1 + 3 * 1) / 4 = 0.5: the larger box pulls the centre towards itself.
    ExpectVec(rb->CenterOfMass(), {0.5f, 0, 0}, 1e-5f);
    ExpectVec(rb->WorldCenterOfMass(), {0.5f, 10, 0}, 1e-5f);
    // I_y about the centre: each box's own moment plus m d² (1 kg at 1.5 m, 3 kg at 0.5 m).
    const float iy = 1.0f * (1 + 1) / 12 + 1.0f * 1.5f * 1.5f + 3.0f * (1 + 9) / 12 + 3.0f * 0.5f * 0.5f;
    EXPECT_NEAR(rb->InertiaTensor().y, iy, 1e-4f);
    // An explicit centre overrides the computed one until it is reset. It is given in local space,
    // so the world value is 10 - 1 = 9 in y.
    rb->SetCenterOfMass({0, -1, 0});
    ExpectVec(rb->WorldCenterOfMass(), {0, 9, 0}, 1e-5f);
    rb->ResetCenterOfMass();
    ExpectVec(rb->CenterOfMass(), {0.5f, 0, 0}, 1e-5f);
    // The object itself stays where it was through all of it.
    ExpectVec(rb->Position(), {0, 10, 0}, 1e-5f);
}

struct ExplosionCase {
    Vector3 body;
    float radius;
    float upwards;
};

class RigidbodyExplosion : public RigidbodyTest, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(RigidbodyExplosion, FallsOffLinearlyToTheRadiusAndLiftsWithTheModifier) {
    const ExplosionCase c = GetParam();
    Rigidbody* rb = CreateSphere("Ball", c.body, 0.25f, 2.0f)->GetComponent<Rigidbody>();
    StepFixed(1);
    const Vector3 centre{0, 0, 0};
    rb->AddExplosionForce(10.0f, centre, c.radius, c.upwards, ForceMode::Impulse);
    const float d = c.body.Magnitude();
    // A radius of zero means unlimited reach at full strength, which also avoids dividing by zero.
    // Otherwise the strength drops in a straight line, so 1 m out of 4 leaves 0.75.
    const float falloff = c.radius > 0 ? std::max(0.0f, 1.0f - d / c.radius) : 1.0f;
    const bool reached = c.radius == 0 || d <= c.radius;
    // The modifier lowers the centre for the direction only; the distance above is still taken
    // from the real centre. For the body at x = 2 with a lift of 1, the direction is (2, 1, 0)
    // normalised and the speed 10 * 0.5 / 2 = 2.5, giving about (2.24, 1.12, 0).
    const Vector3 dir = (c.body - (centre - Vector3::Up() * c.upwards)).Normalized();
    ExpectVec(rb->Velocity(), reached ? dir * (10.0f * falloff / 2.0f) : Vector3::Zero(), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RigidbodyExplosion,
                         ::testing::Values(ExplosionCase{{1, 0, 0}, 4, 0}, ExplosionCase{{0, 0, 3}, 4, 0},
                                           ExplosionCase{{2, 0, 0}, 4, 1}, ExplosionCase{{5, 0, 0}, 4, 0},
                                           ExplosionCase{{30, 0, 0}, 0, 0}));

TEST_F(RigidbodyTest, SleepsAtRestWakesOnDemandAndCanBeKeptAwake) {
    Physics::SetGravity({0, -9.81f, 0});
    CreateGround();
    Rigidbody* sleeper = CreateBox("Sleeper", {0, 0.5f, 0}, {1, 1, 1}, 1)->GetComponent<Rigidbody>();
    Rigidbody* awake = CreateBox("Awake", {3, 0.5f, 0}, {1, 1, 1}, 1)->GetComponent<Rigidbody>();
    // A threshold of zero means the body never counts as slow enough to sleep, although it rests
    // on the ground just like the other one.
    awake->SetSleepThreshold(0);
    StepFixed(100);  // 2 s, more than the project's 1 s sleep time
    EXPECT_TRUE(sleeper->IsSleeping());
    EXPECT_FALSE(awake->IsSleeping());
    sleeper->WakeUp();
    EXPECT_FALSE(sleeper->IsSleeping());
    sleeper->Sleep();
    EXPECT_TRUE(sleeper->IsSleeping());
    // Adding a force must wake the body within the call; a force left on a sleeping body would
    // have no effect in the next step.
    sleeper->AddForce({0, 1000, 0});
    EXPECT_FALSE(sleeper->IsSleeping());
    StepFixed(1);
    EXPECT_GT(sleeper->Velocity().y, 0.0f);
}

TEST_F(RigidbodyTest, PointVelocityAddsTheSpin) {
    Rigidbody* rb = FreeBox();
    rb->SetVelocity({1, 0, 0});
    rb->SetAngularVelocity({0, 0, 2});
    StepFixed(0);
    // The arm is chosen so that the spin works against the linear motion: a cross product taken in
    // the wrong order would give 3 instead of -1.
    const Vector3 p = rb->WorldCenterOfMass() + Vector3{0, 1, 0};
    ExpectVec(rb->GetPointVelocity(p), {1 - 2, 0, 0}, 1e-5f);  // w x r = (0,0,2) x (0,1,0) = (-2,0,0)
}

TEST_F(RigidbodyTest, SpinIsCappedAtTheMaximumAngularVelocity) {
    Rigidbody* rb = FreeBox();
    rb->SetMaxAngularVelocity(7.0f);
    rb->SetAngularVelocity({0, 20, 0});
    StepFixed(1);
    EXPECT_NEAR(rb->AngularVelocity().Magnitude(), 7.0f, 1e-4f);
}

struct InterpolationCase {
    RigidbodyInterpolation mode;
    float expectedX;  // after a 0.03 s frame: one step taken, 0.01 s into the next
};

class RigidbodyInterpolationModes : public RigidbodyTest, public ::testing::WithParamInterface<InterpolationCase> {};

TEST_P(RigidbodyInterpolationModes, TransformShowsTheBlendedPoseEachFrame) {
    Rigidbody* rb = FreeBox({0, 0, 0});
    rb->SetInterpolation(GetParam().mode);
    rb->SetVelocity({1, 0, 0});
    // One frame of 0.03 s: a step at 0.02 s leaves 0.01 s, half a step, in hand.
    TimeControl::BeginFrame(0.03f);
    // The step is called directly, and not through StepFixed, so that the 0.01 s left over in this
    // frame is still there when Update blends the pose.
    scene->FixedStep();
    EXPECT_NEAR(rb->transform()->Position().x, 0.02f, 1e-5f);  // after the step: the body's pose
    // Half a step is in hand. Interpolate shows the midpoint of the last two poses, (0 + 0.02) / 2
    // = 0.01, one step behind; Extrapolate runs ahead along the velocity, 0.02 + 1 * 0.01 = 0.03;
    // None leaves the body's pose.
    scene->Update();
    EXPECT_NEAR(rb->transform()->Position().x, GetParam().expectedX, 1e-4f);
    EXPECT_NEAR(rb->Position().x, 0.02f, 1e-5f);  // the body itself is where the step left it
    // The shown pose is not taken for a move by hand.
    scene->FixedStep();
    // If the blended transform were read back as a teleport, this step would start from 0.01 or
    // 0.03 and end at 0.03 or 0.05.
    EXPECT_NEAR(rb->Position().x, 0.04f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Modes, RigidbodyInterpolationModes,
                         ::testing::Values(InterpolationCase{RigidbodyInterpolation::None, 0.02f},
                                           InterpolationCase{RigidbodyInterpolation::Interpolate, 0.01f},
                                           InterpolationCase{RigidbodyInterpolation::Extrapolate, 0.03f}));

struct TunnelCase {
    CollisionDetectionMode mode;
    float startZ;  // phase of the ball's path against the 0.7 m it covers per step
    bool stops;
};

class RigidbodyTunnelling : public RigidbodyTest, public ::testing::WithParamInterface<TunnelCase> {};

TEST_P(RigidbodyTunnelling, ContinuousBallNeverPassesAThinWall) {
    const TunnelCase c = GetParam();
    // The wall spans z = 4.95 to 5.05, so a ball of radius 0.1 overlaps it only while its centre
    // is between 4.85 and 5.15. That band of 0.3 m is less than half of one 0.7 m step.
    CreateBox("Wall", {0, 0, 5}, {4, 4, 0.1f}, 0);
    Rigidbody* ball = CreateSphere("Ball", {0, 0, c.startZ}, 0.1f, 0.5f)->GetComponent<Rigidbody>();
    ball->SetCollisionDetection(c.mode);
    ball->SetVelocity({0, 0, 35});
    StepFixed(30);
    // The discrete row proves the set-up can tunnel at all: from 0.45 the ball goes from 4.65 to
    // 5.35 and is never tested inside the band. Without it, the continuous rows could pass for the
    // wrong reason.
    if (c.stops) EXPECT_LT(ball->Position().z, 5.0f) << "passed through the wall";
    else EXPECT_GT(ball->Position().z, 5.0f) << "discrete detection was expected to miss the wall";
}

INSTANTIATE_TEST_SUITE_P(Phases, RigidbodyTunnelling,
                         ::testing::Values(TunnelCase{CollisionDetectionMode::Continuous, 0.0f, true},
                                           TunnelCase{CollisionDetectionMode::Continuous, 0.13f, true},
                                           TunnelCase{CollisionDetectionMode::Continuous, 0.31f, true},
                                           TunnelCase{CollisionDetectionMode::Continuous, 0.52f, true},
                                           TunnelCase{CollisionDetectionMode::ContinuousSpeculative, 0.2f, true},
                                           TunnelCase{CollisionDetectionMode::ContinuousDynamic, 0.45f, true},
                                           TunnelCase{CollisionDetectionMode::Discrete, 0.45f, false}));

// A body whose own motion sweeps clear but which a joint turns into a wall in the same
// step is still stopped there: the sweep that clamps the motion follows the solved path.
TEST_F(RigidbodyTest, ContinuousBodyTurnedIntoAWallByAJointStopsAtIt) {
    CreateBox("Wall", {1.15f, 0, 0.2f}, {1.7f, 4, 0.02f}, 0);  // in front of the ball, not of the sled
    Rigidbody* sled = CreateSphere("Sled", {0, 0, 0}, 0.1f, 10.0f)->GetComponent<Rigidbody>();
    // At 150 m/s the sled would cover 3 m in the step, and at ten times the ball's mass it
    // dominates the joint, so the ball is dragged towards the wall at z = 0.19.
    sled->SetVelocity({0, 0, 150});
    Rigidbody* ball = CreateSphere("Ball", {0.5f, 0, 0}, 0.05f, 1.0f)->GetComponent<Rigidbody>();
    ball->SetCollisionDetection(CollisionDetectionMode::ContinuousDynamic);
    ball->SetVelocity({30, 0, 0});  // alone, it would fly along the wall
    ball->gameObject()->AddComponent<FixedJoint>()->SetConnectedBody(sled);
    StepFixed(1);
    // The lower bound keeps the test honest: a joint that did nothing would leave the ball at z =
    // 0, where the check against the wall passes trivially.
    EXPECT_GT(ball->Position().z, 0.05f) << "the joint was expected to carry the ball forward";
    EXPECT_LT(ball->Position().z, 0.2f) << "the ball passed through the wall";
}

TEST_F(RigidbodyTest, DetectCollisionsOffPassesThroughAndReportsNothing) {
    Physics::SetGravity({0, -9.81f, 0});
    GameObject* ground = CreateGround();
    auto* groundRec = ground->AddComponent<ReportRecorder>();
    GameObject* box = CreateBox("Box", {0, 1, 0}, {1, 1, 1}, 1);
    auto* rec = box->AddComponent<ReportRecorder>();
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetDetectCollisions(false);
    StepFixed(40);
    // Forty steps of free fall take the box from 1 to about -2.2, well below its resting height of
    // 0.5.
    EXPECT_LT(rb->Position().y, -1.0f);
    EXPECT_TRUE(rec->entries.empty());
    EXPECT_TRUE(groundRec->entries.empty());
    // Switched back on above the ground, it lands again.
    rb->SetPosition({0, 2, 0});
    // The fall has built up almost 8 m/s, which would otherwise spoil the landing. Position and
    // velocity are set before detection returns, so the box does not start out overlapping the
    // ground.
    rb->SetVelocity(Vector3::Zero());
    rb->SetDetectCollisions(true);
    StepFixed(60);
    EXPECT_NEAR(rb->Position().y, 0.5f, 0.02f);
    EXPECT_EQ(rec->Count("CollisionEnter"), 1);
}

TEST_F(RigidbodyTest, BadValuesAssertAndKeepTheOldOnes) {
    Rigidbody* rb = FreeBox();
    AssertCounter asserts;
    rb->SetMass(0.0f);
    rb->SetMass(-1.0f);
    rb->SetMass(std::nanf(""));
    rb->SetDrag(-1.0f);
    rb->AddForce({Mathf::Infinity, 0, 0});
    rb->SetVelocity({std::nanf(""), 0, 0});
    // One assert for each of the six rejected calls: three masses, a drag, a force and a velocity.
    EXPECT_EQ(asserts.count, 6);
    EXPECT_EQ(rb->Mass(), 2.0f);
    EXPECT_EQ(rb->Drag(), 0.0f);
    // An accepted infinite force would not show until a step applied it, so the velocity is
    // checked after one.
    StepFixed(1);
    EXPECT_TRUE(rb->Velocity().IsFinite());
    EXPECT_EQ(rb->Velocity(), Vector3::Zero());
}

TEST_F(RigidbodyTest, VelocitySetBeforeTheFirstStepIsKept) {
    Rigidbody* rb = AddBody(Make("New", {0, 0, 0}), 1.0f);
    rb->SetVelocity({3, 0, 0});
    rb->SetAngularVelocity({0, 1, 0});
    // The value must read back before the body has been simulated, and then survive its entry into
    // the simulation.
    EXPECT_EQ(rb->Velocity(), Vector3(3, 0, 0));
    StepFixed(1);
    ExpectVec(rb->Velocity(), {3, 0, 0}, 1e-5f);
    ExpectVec(rb->AngularVelocity(), {0, 1.0f - 0.05f * kDt, 0}, 1e-5f);  // default angular drag
    ExpectVec(rb->Position(), {3 * kDt, 0, 0}, 1e-5f);
}

TEST_F(RigidbodyTest, NestedBodiesEachKeepTheirOwnPose) {
    // Ragdoll bones are bodies parented under bodies: each transform must follow its own body.
    Physics::SetGravity({0, -9.81f, 0});
    GameObject* hips = CreateBox("Hips", {0, 5, 0}, {0.3f, 0.2f, 0.2f}, 3);
    GameObject* spine = scene->CreateGameObject("Spine", hips->transform());
    // The hips reach at most 0.18 m from their centre as they spin and the spine 0.15 m down from
    // its own, so 0.6 m keeps contacts out of the result.
    spine->transform()->SetLocalPosition({0, 0.6f, 0});  // clear of the spinning hips
    spine->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.2f});
    Rigidbody* spineBody = AddBody(spine, 2);
    Rigidbody* hipsBody = hips->GetComponent<Rigidbody>();
    hipsBody->SetAngularVelocity({0, 0, 3});
    spineBody->SetVelocity({1, 0, 0});
    StepFixed(20);
    EXPECT_EQ(spine->GetComponent<BoxCollider>()->AttachedRigidbody(), spineBody);
    ExpectVec(hips->transform()->Position(), hipsBody->Position(), 1e-4f);
    // Moving a parent transform carries its children along, so the spine's pose has to be written
    // from its own body after the hips have moved.
    ExpectVec(spine->transform()->Position(), spineBody->Position(), 1e-4f);
    EXPECT_LT(Quaternion::Angle(spine->transform()->Rotation(), spineBody->Rotation()), 0.01f);
    // The hips turn 1.2 rad in 0.4 s. A spine that followed them would swing towards negative x
    // instead of arriving at 0.4.
    EXPECT_NEAR(spineBody->Position().x, 20 * kDt, 1e-3f);  // not dragged along by the hips' spin
}

TEST_F(RigidbodyTest, RemovingTheBodyLeavesItsCollidersStatic) {
    Physics::SetGravity({0, -9.81f, 0});
    GameObject* box = CreateBox("Box", {0, 5, 0}, {1, 1, 1}, 1);
    StepFixed(5);
    const float y = box->transform()->Position().y;
    // The removal takes effect at once, so the following steps must no longer move the box.
    GameObject::DestroyImmediate(box->GetComponent<Rigidbody>());
    StepFixed(5);
    EXPECT_FLOAT_EQ(box->transform()->Position().y, y);
    EXPECT_EQ(box->GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
    RaycastHit hit;
    // The collider has to outlive the body: the ray still finds it, now with no body attached.
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider, box->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
}

}  // namespace
}  // namespace engine::test
