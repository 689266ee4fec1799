#include <gtest/gtest.h>

#include <memory>

#include "engine/SceneFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "level/GoalArea.h"
#include "level/GoalTriggerForwarder.h"
#include "common/IPlayerBoardController.h"
#include "common/IPlayerCubeBoard.h"
#include "common/IPlayerCubeBoardRagdollAnchor.h"
#include "level/Level.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollSphereContainer.h"
#include "rider/SkaterInputController.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

namespace {

// Its presence on an active object of the rider makes the goal insist on this board's own
// collider. The counter shows that the goal stopped it exactly once.
class TestCubeBoard : public engine::Behaviour, public IPlayerCubeBoard {
public:
    float HorizSpeed() const override { return 0.0f; }
    void StopForGoal() override { ++stops; }
    int stops = 0;
};

// Sits on the rider root while the cube board sits on the board object, so the goal has to reach
// both from a single collider.
class TestAnchor : public engine::Behaviour, public IPlayerCubeBoardRagdollAnchor {
public:
    void NotifyGoal() override { ++notified; }
    int notified = 0;
};

// An active one on the rider selects the short sequence: Stop is called and the level cleared, but
// no event fires and nothing is slowed down.
class TestFlatBoard : public engine::Behaviour, public IPlayerBoardController {
public:
    void Stop() override { ++stops; }
    int stops = 0;
};

int Layer(const char* name) { return engine::LayerMask::NameToLayer(name); }
// The layer has to be in 0 to 31 here, because C++ leaves a shift by a negative or larger count
// undefined.
uint32_t Bit(const char* name) { return 1u << Layer(name); }

/// A level with a skater (ragdoll root, hips, hand and board bodies) and a goal volume
/// ahead of it; the physics steps itself.
class GoalAreaTest : public SceneFixture {
protected:
    void SetUp() override {
        // Physics settings are global, so they are restored both before and after each test; the
        // zero gravity set below must not leak into other tests.
        engine::Physics::ResetToProjectSettings();
        engine::Physics::SetAutoSimulation(true);
        engineGravity = engine::Physics::Gravity();
        engine::Physics::SetGravity(Vector3::Zero());  // bodies glide where they are sent
        goalCount = 0;
        // The listener captures this fixture, so it has to be removed by its token in TearDown;
        // left registered, it would write to a destroyed object on the next goal.
        goalToken = GoalArea::OnGoal.Add([this] { ++goalCount; });
    }
    void TearDown() override {
        GoalArea::OnGoal.Remove(goalToken);
        engine::Physics::ResetToProjectSettings();
    }

    GameObject* Body(const std::string& name, GameObject* parent, const Vector3& at, const char* layer) {
        GameObject* go = scene.CreateGameObject(name, parent->transform());
        go->transform()->SetPosition(at);
        go->SetLayer(Layer(layer));
        // Boxes of 0.3 m are small enough that hips, hand and board do not overlap where
        // BuildLevel puts them, so contacts do not push them off course. No joints link them; each
        // body moves by its own velocity.
        go->AddComponent<BoxCollider>()->SetSize(Vector3(0.3f, 0.3f, 0.3f));
        go->AddComponent<Rigidbody>()->SetMass(2.0f);
        return go;
    }

    // Can run several times in one test, but it overwrites the fixture's pointers, so the caller
    // destroys the previous level first. Without a goal, the goal pointer keeps its old value.
    void BuildLevel(bool withGoal = true) {
        engine::Scene::ConstructionScope build(scene);
        levelObject = scene.CreateGameObject("Level");
        level = levelObject->AddComponent<Level>();
        rider = scene.CreateGameObject("Rider", levelObject->transform());
        ragdoll = rider->AddComponent<::Ragdoll>();
        skater = rider->AddComponent<SkaterInputController>();
        spheres = rider->AddComponent<RagdollSphereContainer>();
        hips = Body("Hips", rider, Vector3(0, 1, 0), "Wobblejack");
        hand = Body("Hand", hips, Vector3(0.5f, 1, 0), "Wobblejack");
        board = Body("Board", rider, Vector3(0, 0, 0), "WobblejackBoard");
        if (withGoal) goal = MakeGoal(levelObject);
    }
    // A null parent puts the goal outside every level.
    GoalArea* MakeGoal(GameObject* parent, const Vector3& at = Vector3(0, 0.5f, 5)) {
        GameObject* go = scene.CreateGameObject("Goal", parent ? parent->transform() : nullptr);
        go->transform()->SetPosition(at);
        go->SetLayer(Layer("Goal"));
        auto* box = go->AddComponent<BoxCollider>();
        // Centred at z = 5 and 2 m deep, the volume begins at z = 4. The board's front starts at
        // 0.15, so at 10 m/s it has 3.85 m to go and arrives after about 0.39 s.
        box->SetSize(Vector3(6, 3, 2));
        box->SetTrigger(true);
        auto* g = go->AddComponent<GoalArea>();
        // The mask decides which layers can trigger the goal at all; the narrower test for the
        // board layer comes on top of it.
        g->playerLayerMask = Bit("Wobblejack") | Bit("WobblejackBoard") | Bit("WobblejackSpine");
        return g;
    }
    BoxCollider* ColliderOf(GameObject* go) { return go->GetComponent<BoxCollider>(); }

    GameObject *levelObject = nullptr, *rider = nullptr, *hips = nullptr, *hand = nullptr, *board = nullptr;
    Level* level = nullptr;
    ::Ragdoll* ragdoll = nullptr;
    SkaterInputController* skater = nullptr;
    RagdollSphereContainer* spheres = nullptr;
    GoalArea* goal = nullptr;
    int goalCount = 0;
    int goalToken = 0;
    Vector3 engineGravity;
};

}  // namespace

TEST_F(GoalAreaTest, TheBoardRidingInClearsTheLevelOnce) {
    BuildLevel();
    EXPECT_EQ(goal->ragdollBoardLayer, Layer("WobblejackBoard"));
    // All bodies get the same velocity, so hips and hand enter the volume along with the board.
    // The count of 1 below shows that their entries add nothing.
    for (Rigidbody* rb : rider->GetComponentsInChildren<Rigidbody>()) rb->SetVelocity(Vector3(0, 0, 10));
    Frames(40);  // 0.8 s: the board crosses the goal's front at about 0.4 s
    EXPECT_TRUE(goal->triggered);
    EXPECT_EQ(goalCount, 1);
    EXPECT_TRUE(level->Cleared);
    EXPECT_TRUE(level->End);
    EXPECT_FALSE(ragdoll->IsDeathDetectionActive());
    EXPECT_FALSE(skater->Enabled());
    EXPECT_EQ(spheres->CurrentMode(), RagdollSphereContainer::SphereMode::Disabled);
    // A second entry does nothing.
    goal->TryGoal(ColliderOf(board));
    // The latch set by the first entry also holds against a direct call.
    EXPECT_EQ(goalCount, 1);
}

TEST_F(GoalAreaTest, AfterTheGoalTheBodyKeepsMovingOneFrameThenSlowsLinearlyToRest) {
    auto app = std::make_shared<AppSettings>();
    app->goalDecelerationTime = 1.0f;
    BuildLevel();
    // The settings go to the goal before the entry, so that the slowdown uses this test's time of
    // 1 s.
    goal->appSettings = app;
    Rigidbody* hipsBody = hips->GetComponent<Rigidbody>();
    hipsBody->SetVelocity(Vector3(0, 0, 4));
    // A direct call instead of a ride into the volume puts the entry exactly before the next
    // frame, which the frame counts below rely on.
    goal->TryGoal(ColliderOf(board));
    Frame(0.02f);  // the goal's frame: untouched
    EXPECT_NEAR(hipsBody->Velocity().z, 4.0f, 1e-3f);
    Frames(25);  // records the velocities, then half the deceleration time
    // 25 frames of 0.02 s are 0.5 s of the 1 s, so 4 m/s falls to 4 * 0.5 = 2. If the recording
    // frame does not count, 0.48 s gives 2.08, still within the tolerance.
    EXPECT_NEAR(hipsBody->Velocity().z, 2.0f, 0.1f);
    Frames(26);
    // 51 frames have passed since the goal's own, 1.02 s in all. The comparison is exact: the
    // slowdown has to end in a true zero, not a small remainder.
    EXPECT_EQ(hipsBody->Velocity(), Vector3::Zero());
    EXPECT_EQ(hipsBody->AngularVelocity(), Vector3::Zero());
}

TEST_F(GoalAreaTest, AZeroDecelerationTimeStopsTheBodyOnTheSecondFrame) {
    auto app = std::make_shared<AppSettings>();
    app->goalDecelerationTime = 0.0f;
    BuildLevel();
    goal->appSettings = app;
    Rigidbody* hipsBody = hips->GetComponent<Rigidbody>();
    hipsBody->SetVelocity(Vector3(0, 0, 4));
    goal->TryGoal(ColliderOf(board));
    Frame(0.02f);  // the goal's frame (the entry came before its updates)
    EXPECT_NEAR(hipsBody->Velocity().z, 4.0f, 1e-3f);
    Frame(0.02f);
    // A time of zero must not end up as a divisor: the exact comparison would also fail on the NaN
    // that 0 / 0 gives.
    EXPECT_EQ(hipsBody->Velocity(), Vector3::Zero());
}

TEST_F(GoalAreaTest, RefusedEntries) {
    // The steps are functions because the table is built before any level exists. They read goal,
    // board and hand when called, after BuildLevel has set them for that case.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<GameObject*()> entering;
    };
    const Case cases[] = {
        {"the rider's hand is not the board", [] {}, [this] { return hand; }},
        {"a layer outside the mask", [this] { goal->playerLayerMask = Bit("Wobblejack"); }, [this] { return board; }},
        {"a dead rider sliding in", [this] { ragdoll->OnDeath(nullptr, DeathCause::ForceKill); },
         [this] { return board; }},
        {"a collider outside any level",
         [this] { board->transform()->SetParent(nullptr); }, [this] { return board; }},
    };
    for (const Case& c : cases) {
        BuildLevel();
        c.prepare();
        goal->TryGoal(ColliderOf(c.entering()));
        EXPECT_FALSE(goal->triggered) << c.name;
        EXPECT_FALSE(level->Cleared) << c.name;
        // The counter is not reset between cases, so it has to stay 0 through the whole table.
        EXPECT_EQ(goalCount, 0) << c.name;
        // A board taken out of the level is not destroyed with it and needs its own call. Its
        // parent has to be read first, because in the other cases the board is gone once the level
        // is destroyed.
        GameObject* detached = board->transform()->Parent() ? nullptr : board;
        GameObject::DestroyImmediate(levelObject);
        if (detached) GameObject::DestroyImmediate(detached);
    }
}

TEST_F(GoalAreaTest, AGoalTakesOnlyRidersOfItsOwnLevelAndOneOutsideTakesAny) {
    // No goal is built here, so the two made below are the only ones that can react.
    BuildLevel(false);
    GameObject* otherLevel = scene.CreateGameObject("OtherLevel");
    otherLevel->AddComponent<Level>();
    GoalArea* foreign = MakeGoal(otherLevel);
    foreign->TryGoal(ColliderOf(board));
    EXPECT_FALSE(foreign->triggered);
    // A goal outside every level accepts the rider, but has no level of its own to clear.
    GoalArea* loose = MakeGoal(nullptr);
    loose->TryGoal(ColliderOf(board));
    EXPECT_TRUE(loose->triggered);
    // The count covers both calls, so it also shows that the refused entry raised no event.
    EXPECT_EQ(goalCount, 1);
    EXPECT_FALSE(level->Cleared);
    EXPECT_FALSE(skater->Enabled());
}

TEST_F(GoalAreaTest, ACubeBoardCountsOnlyWithItsOwnCollider) {
    BuildLevel();
    auto* cube = board->AddComponent<TestCubeBoard>();
    auto* anchor = rider->AddComponent<TestAnchor>();
    goal->TryGoal(ColliderOf(hips));  // the ragdoll touches first
    EXPECT_FALSE(goal->triggered);
    goal->TryGoal(ColliderOf(board));
    EXPECT_TRUE(goal->triggered);
    EXPECT_EQ(cube->stops, 1);
    EXPECT_EQ(anchor->notified, 1);
    EXPECT_TRUE(level->Cleared);
}

TEST_F(GoalAreaTest, AFlatBoardStopsWithoutEventOrDeceleration) {
    BuildLevel();
    auto* flat = board->AddComponent<TestFlatBoard>();
    Rigidbody* hipsBody = hips->GetComponent<Rigidbody>();
    hipsBody->SetVelocity(Vector3(0, 0, 4));
    // The same hand is refused in RefusedEntries; here the flat board on the rider lifts the
    // demand for the board layer.
    goal->TryGoal(ColliderOf(hand));  // any collider on a player layer
    EXPECT_TRUE(goal->triggered);
    EXPECT_TRUE(level->Cleared);
    EXPECT_EQ(flat->stops, 1);
    EXPECT_EQ(goalCount, 0);
    EXPECT_TRUE(skater->Enabled());
    // In these 2 s the hips glide 8 m, right through the volume between z = 4 and 6. Neither the
    // goal nor that later entry changes their speed.
    Frames(100);
    EXPECT_NEAR(hipsBody->Velocity().z, 4.0f, 1e-3f);
}

TEST_F(GoalAreaTest, ForwardersHandEntriesToTheGoalAboveAndWarnWithoutOne) {
    BuildLevel();
    GameObject* extra = scene.CreateGameObject("FloorVolume", goal->transform());
    auto* forwarder = extra->AddComponent<GoalTriggerForwarder>();
    // The forwarder has already found the goal among its parents by the time AddComponent returns,
    // so nothing needs to be stepped first.
    EXPECT_EQ(forwarder->goalArea.Get(), goal);
    forwarder->OnTriggerEnter(ColliderOf(board));
    EXPECT_TRUE(goal->triggered);

    // The capture has to exist before the component is added, since the warning is logged at that
    // point and not on the first entry.
    engine::LogCapture log;
    GameObject* stray = scene.CreateGameObject("StrayVolume");
    auto* lost = stray->AddComponent<GoalTriggerForwarder>();
    EXPECT_TRUE(log.Contains(engine::LogType::Warning,
                             "[GoalTriggerForwarder] StrayVolume: 親階層に GoalArea が見つかりません。ゴール転送が機能しません。"));
    lost->OnTriggerEnter(ColliderOf(board));  // nothing to forward to
}

TEST_F(GoalAreaTest, AcceptedEntries) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<GameObject*()> entering;
        bool skaterStopped;  // the skater sequence ran (not the flat-board one)
    };
    const Case cases[] = {
        {"the board", [] {}, [this] { return board; }, true},
        {"without a board layer any player collider counts", [this] { goal->ragdollBoardLayer = -1; },
         [this] { return hand; }, true},
        // Levels hold several rider variants; those switched off are not searched.
        {"an inactive flat-board variant under the root is not the rider",
         [this] {
             // If the search took in inactive objects, the flat-board sequence would run: no
             // event, and the skater left enabled, so the checks on both would fail.
             GameObject* variant = scene.CreateGameObject("FlatVariant", rider->transform());
             variant->AddComponent<TestFlatBoard>();
             variant->SetActive(false);
         },
         [this] { return board; }, true},
        {"an inactive cube board under the root does not demand its own collider",
         [this] {
             // If this one were found, the board's collider would not be the cube's own and the
             // entry would be refused.
             GameObject* variant = scene.CreateGameObject("CubeVariant", rider->transform());
             variant->AddComponent<TestCubeBoard>();
             variant->SetActive(false);
         },
         [this] { return board; }, true},
    };
    for (const Case& c : cases) {
        BuildLevel();
        // Each accepted case fires the event once, so the count starts again from 0 to make the
        // check per case.
        goalCount = 0;
        c.prepare();
        goal->TryGoal(ColliderOf(c.entering()));
        EXPECT_TRUE(goal->triggered) << c.name;
        EXPECT_TRUE(level->Cleared) << c.name;
        EXPECT_EQ(goalCount, 1) << c.name;
        EXPECT_EQ(!skater->Enabled(), c.skaterStopped) << c.name;
        EXPECT_FALSE(ragdoll->IsDeathDetectionActive()) << c.name;
        GameObject::DestroyImmediate(levelObject);
    }
}

TEST_F(GoalAreaTest, ASolidGoalAcceptsOnContact) {
    BuildLevel();
    goal->GetComponent<BoxCollider>()->SetTrigger(false);
    // The contact is filled in by hand and passed straight to the handler, so no physics step is
    // involved.
    engine::Collision contact;
    contact.collider = ColliderOf(board);
    contact.rigidbody = board->GetComponent<Rigidbody>();
    contact.gameObject = board;
    goal->OnCollisionEnter(contact);
    EXPECT_TRUE(goal->triggered);
    EXPECT_TRUE(level->Cleared);
    // A null collider is nothing.
    GameObject::DestroyImmediate(levelObject);
    // The first goal is already latched and would ignore any entry, so the null case needs a
    // fresh, untriggered one.
    BuildLevel();
    goal->TryGoal(nullptr);
    EXPECT_FALSE(goal->triggered);
}

TEST_F(GoalAreaTest, BodiesDestroyedDuringTheDecelerationAreSkipped) {
    auto app = std::make_shared<AppSettings>();
    app->goalDecelerationTime = 0.5f;
    BuildLevel();
    goal->appSettings = app;
    Rigidbody* hipsBody = hips->GetComponent<Rigidbody>();
    hipsBody->SetVelocity(Vector3(0, 0, 4));
    goal->TryGoal(ColliderOf(board));
    Frames(3);  // the velocities are recorded
    // Immediate destruction removes the body between two frames of the slowdown, while the goal
    // still has it among the bodies it recorded.
    GameObject::DestroyImmediate(hand);
    // 30 frames are 0.6 s, longer than the 0.5 s slowdown, so it runs to its end with the hand
    // missing and still stops the hips.
    Frames(30);
    EXPECT_EQ(hipsBody->Velocity(), Vector3::Zero());
    EXPECT_EQ(board->GetComponent<Rigidbody>()->Velocity(), Vector3::Zero());
}
