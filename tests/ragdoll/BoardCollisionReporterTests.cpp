/*
 * Checks that BoardCollisionReporter turns a collision into a CollisionInfo and hands it to the
 * listeners of OnCollision. Two tests call OnCollisionEnter with made-up contacts, which gives
 * exact numbers, and one drops a real body to show that the physics reaches the same path. Add
 * returns a handle, and Remove takes that handle to drop one listener.
 */
#include "ragdoll/BoardCollisionReporter.h"

#include <gtest/gtest.h>

#include "ragdoll/RiderWorld.h"

namespace {

class BoardCollisionReporterTests : public testsupport::RiderWorld {};

TEST_F(BoardCollisionReporterTests, ReportsEachContactToItsListeners) {
    engine::GameObject* board = scene->CreateGameObject("Board");
    auto* reporter = board->AddComponent<BoardCollisionReporter>();
    engine::GameObject* rail = Obstacle("Rail", 6);
    reporter->OnCollisionEnter(Contact(rail, {0, 2, 0}));  // no listener: nothing happens
    int calls = 0;
    RagdollPart::CollisionInfo got;
    reporter->OnCollision.Add([&](const RagdollPart::CollisionInfo& i) {
        ++calls;
        got = i;
    });
    // Both vectors arrive as lengths: the impulse (6, 8, 0) gives 10 and the relative velocity (3,
    // 4, 0) gives 5. The normal keeps its direction.
    reporter->OnCollisionEnter(Contact(rail, {6, 8, 0}, {0, 0, 1}, {3, 4, 0}));
    ASSERT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(got.impulse, 10.0f);
    EXPECT_FLOAT_EQ(got.relativeSpeed, 5.0f);
    EXPECT_EQ(got.otherLayer, 6);
    EXPECT_EQ(got.normal, engine::Vector3(0, 0, 1));
    // A zero normal is passed on as it is, neither replaced by a default direction nor left at the
    // (0, 0, 1) of the contact before.
    reporter->OnCollisionEnter(Contact(rail, {0, 1, 0}, engine::Vector3::Zero()));
    EXPECT_EQ(got.normal, engine::Vector3::Zero());
}

TEST_F(BoardCollisionReporterTests, RealLandingIsReported) {
    Ground();
    engine::GameObject* board = scene->CreateGameObject("Board");
    board->transform()->SetPosition({0, 1, 0});
    board->AddComponent<engine::Rigidbody>()->SetMass(2.5f);
    board->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.1f, 0.8f});
    auto* reporter = board->AddComponent<BoardCollisionReporter>();
    float impulse = 0;
    // Starts at -1 because layer 0 is the expected answer; starting at 0 would pass even if no
    // report came.
    int layer = -1;
    // Each report overwrites the one before, so the checks see the last contact that began within
    // the second.
    reporter->OnCollision.Add([&](const RagdollPart::CollisionInfo& i) {
        impulse = i.impulse;
        layer = i.otherLayer;
    });
    StepSeconds(1.0f);
    // The bound is 7.5, while 2.5 kg at 4 m/s gives about 10, which leaves room for the solver to
    // spread or soften the landing.
    EXPECT_GT(impulse, 2.5f * 3.0f);  // about m times the landing speed of 4 m/s
    EXPECT_EQ(layer, 0);
}

// The slot used to be single: whoever set it last (the sound controller) took it from
// everyone else. Listeners join and leave on their own.
TEST_F(BoardCollisionReporterTests, AnyNumberOfListenersJoinAndLeaveOnTheirOwn) {
    engine::GameObject* board = scene->CreateGameObject("Board");
    auto* reporter = board->AddComponent<BoardCollisionReporter>();
    engine::GameObject* rail = Obstacle("Rail", 6);
    int first = 0, second = 0;
    // Only this handle is kept, as only the first listener leaves later. The counters are captured
    // by reference and must outlive the last contact sent.
    const int a = reporter->OnCollision.Add([&](const RagdollPart::CollisionInfo&) { ++first; });
    reporter->OnCollision.Add([&](const RagdollPart::CollisionInfo&) { ++second; });
    reporter->OnCollisionEnter(Contact(rail, {0, 2, 0}));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // After the removal the first count stays at 1 while the second rises to 2, so taking one
    // listener out does not disturb the other.
    reporter->OnCollision.Remove(a);
    reporter->OnCollisionEnter(Contact(rail, {0, 2, 0}));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

}  // namespace
