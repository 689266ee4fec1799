/*
 * Drops small blocks onto a trigger cube on a ragdoll's head and steps the physics to see when the
 * two hit-cube detectors kill. Build makes the ragdoll, hangs the cube on its second bone and puts
 * the wanted detector on it; Block then adds the thing to touch. The tests wait 1.1 s between
 * Build and the block that should count, because the ragdoll has to be armed first. The first
 * detector kills on the enter itself, the second after enough summed contact time.
 */
#include "ragdoll/CollisionHitCubeDeathDetector.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "ragdoll/CollisionHitCubeTimeDeathDetector.h"
#include "ragdoll/RiderWorld.h"

namespace {

/// A floating ragdoll with a hit-cube trigger on its head, and blocks to push into it.
class HitCubeWorld : public testsupport::RiderWorld {
protected:
    // Must run before HeadAt or other use of body and settings, which are empty until then.
    template <class Detector>
    Detector* Build() {
        settings = std::make_shared<RagdollSettings>();
        body = BuildRagdoll("Body", {"Hips", "Head"}, settings, {0, 5, 0}, false);
        // Kinematic bones stay where they were built, so HeadAt gives the same point before and
        // after the 1.1 s wait.
        for (engine::GameObject* b : body.bones) b->GetComponent<engine::Rigidbody>()->SetKinematic(true);
        engine::Scene::ConstructionScope build(*scene);
        engine::GameObject* cube = scene->CreateGameObject("HeadHitCube", body.bones[1]->transform());
        cube->SetLayer(Layer("CollisionHitCube"));
        auto* box = cube->AddComponent<engine::BoxCollider>();
        box->SetSize({0.5f, 0.5f, 0.5f});
        box->SetTrigger(true);
        return cube->AddComponent<Detector>();
    }
    /// A level's death cube: on the hit-cube layer, the only one the rider's cubes meet.
    engine::GameObject* Block(const char* name, const engine::Vector3& at, engine::Transform* parent = nullptr) {
        engine::GameObject* g = scene->CreateGameObject(name, parent);
        g->SetLayer(Layer("CollisionHitCube"));
        // Set after parenting, so at is a world position even for a block below the body.
        g->transform()->SetPosition(at);
        g->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
        return g;
    }
    engine::Vector3 HeadAt() const { return body.bones[1]->transform()->Position(); }

    std::shared_ptr<const RagdollSettings> settings;
    MiniRagdoll body;
};

class CollisionHitCubeDeathDetectorTests : public HitCubeWorld {};

TEST_F(CollisionHitCubeDeathDetectorTests, ForeignColliderKillsOnceArmed) {
    auto* detector = Build<CollisionHitCubeDeathDetector>();
    EXPECT_EQ(detector->GetRagdoll(), body.ragdoll);
    EXPECT_EQ(detector->DefaultPart(), body.parts[0]);
    engine::GameObject* early = Block("Early", HeadAt());
    Step(3);
    EXPECT_FALSE(body.ragdoll->IsDead());  // not armed yet: and the enter is spent
    // Gone before the ragdoll arms, so the death below can come only from the Spike's own enter.
    engine::GameObject::DestroyImmediate(early);
    StepSeconds(1.1f);
    Block("Spike", HeadAt());
    Step(2);
    EXPECT_TRUE(body.ragdoll->IsDead());
    EXPECT_EQ(body.ragdoll->LastDeathCause(), DeathCause::HitCube);
}

TEST_F(CollisionHitCubeDeathDetectorTests, OnlyDeathCubesAreSeen) {
    Build<CollisionHitCubeDeathDetector>();
    StepSeconds(1.1f);
    engine::GameObject* floor = Block("Floor", HeadAt());
    floor->SetLayer(Layer("Ground"));
    Step(3);
    EXPECT_FALSE(body.ragdoll->IsDead());
}

TEST_F(CollisionHitCubeDeathDetectorTests, OwnBodyAndBoardNeverCount) {
    Build<CollisionHitCubeDeathDetector>();
    StepSeconds(1.1f);
    // Placed and layered like the lethal Spike, but below the body's root, which is what must
    // spare the rider.
    engine::GameObject* board = Block("Board", HeadAt(), body.root->transform());
    board->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    Step(3);
    EXPECT_FALSE(body.ragdoll->IsDead());
}

class CollisionHitCubeTimeDeathDetectorTests : public HitCubeWorld {};

TEST_F(CollisionHitCubeTimeDeathDetectorTests, OneColliderKillsAfterAHundredSteps) {
    auto* detector = Build<CollisionHitCubeTimeDeathDetector>();
    StepSeconds(1.1f);
    Block("Wall", HeadAt());
    engine::FrameLoop steps;  // one physics step per frame
    int n = 0;
    // The cap of 200 ends the loop if no death comes; n then fails the check below.
    while (!body.ragdoll->IsDead() && n < 200) {
        steps.Step(engine::Time::FixedDeltaTime());
        ++n;
    }
    EXPECT_EQ(n, 100);  // 2 s of 0.02 s steps
    EXPECT_EQ(body.ragdoll->LastDeathCause(), DeathCause::HitCubeContactTime);
    EXPECT_TRUE(detector->IsTouching());
}

TEST_F(CollisionHitCubeTimeDeathDetectorTests, TwoCollidersCountDoubleAndAGapResets) {
    auto* detector = Build<CollisionHitCubeTimeDeathDetector>();
    StepSeconds(1.1f);
    engine::FrameLoop steps;
    engine::GameObject* a = Block("A", HeadAt());
    for (int i = 0; i < 10; ++i) steps.Step(engine::Time::FixedDeltaTime());
    EXPECT_NEAR(detector->ContactTimer(), 10 * 0.02f, 1e-4f);
    engine::GameObject::DestroyImmediate(a);
    // Two steps without a collider must clear the 0.2 s gathered so far, not just stop the count.
    steps.Step(engine::Time::FixedDeltaTime());
    steps.Step(engine::Time::FixedDeltaTime());
    EXPECT_FLOAT_EQ(detector->ContactTimer(), 0.0f);
    Block("B", HeadAt());
    Block("C", HeadAt() + engine::Vector3{0.05f, 0, 0});
    int n = 0;
    while (!body.ragdoll->IsDead() && n < 200) {
        steps.Step(engine::Time::FixedDeltaTime());
        ++n;
    }
    // Two colliders add 2 x 0.02 s a step, so 2 s takes 50 steps; with 0.2 s carried over the gap
    // it would take 45.
    EXPECT_EQ(n, 50);
}

}  // namespace
