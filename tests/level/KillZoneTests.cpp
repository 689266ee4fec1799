/*
 * Checks how a KillZone decides what a touching object means: a listed bone kills the ragdoll, a
 * flat board is stopped and reported to its level, and other objects pass. The fixture builds a
 * level with a rider and ragdoll below it, and Bone and Zone hang objects in that tree, so the
 * level must be built before either is called. Some tests call TryKill directly and step no
 * frames; others let a falling body reach the zone through the physics. Results are read from the
 * ragdoll, the level or the board stub.
 */
#include <gtest/gtest.h>

#include "engine/SceneFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "common/IPlayerBoardController.h"
#include "level/KillZone.h"
#include "level/Level.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPart.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

namespace {

// Counts the calls instead of keeping a flag, so a board stopped twice by one TryKill would also
// fail the test.
class TestFlatBoard : public engine::Behaviour, public IPlayerBoardController {
public:
    void Stop() override { ++stops; }
    int stops = 0;
};

class KillZoneTest : public SceneFixture {
protected:
    // Auto simulation is switched on after the reset so that the reset cannot override it; the
    // falling tests rely on Frames moving the bodies.
    void SetUp() override {
        engine::Physics::ResetToProjectSettings();
        engine::Physics::SetAutoSimulation(true);
        BuildLevel();
    }
    // Kept apart from SetUp so that a test can build a second level. It replaces all four
    // pointers, which dangle once levelObject is destroyed, because the rider and everything below
    // it go with the level.
    void BuildLevel() {
        levelObject = scene.CreateGameObject("Level");
        level = levelObject->AddComponent<Level>();
        rider = scene.CreateGameObject("Rider", levelObject->transform());
        ragdoll = rider->AddComponent<::Ragdoll>();
    }
    void TearDown() override { engine::Physics::ResetToProjectSettings(); }

    // The default height of 3 keeps the 0.2 cube clear of a zone at the origin, whose top face is
    // at 0.5. The bone hangs below the current rider, which ties it to the current ragdoll.
    GameObject* Bone(const std::string& name, const Vector3& at = Vector3(0, 3, 0)) {
        GameObject* go = scene.CreateGameObject(name, rider->transform());
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(Vector3(0.2f, 0.2f, 0.2f));
        go->AddComponent<Rigidbody>();
        go->AddComponent<RagdollPart>();
        return go;
    }
    // The slab is 1 high and centred on the given point, so at the origin it spans y from -0.5 to
    // 0.5. The layer decides the cause of death, and trigger chooses between a volume that bodies
    // enter and a solid they hit.
    KillZone* Zone(const char* layer, bool trigger, const Vector3& at = Vector3::Zero()) {
        GameObject* go = scene.CreateGameObject("Zone", levelObject->transform());
        go->transform()->SetPosition(at);
        go->SetLayer(engine::LayerMask::NameToLayer(layer));
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(Vector3(20, 1, 20));
        box->SetTrigger(trigger);
        return go->AddComponent<KillZone>();
    }

    GameObject *levelObject = nullptr, *rider = nullptr;
    Level* level = nullptr;
    ::Ragdoll* ragdoll = nullptr;
};

}  // namespace

TEST_F(KillZoneTest, BoneNamesTable) {
    KillZone* zone = Zone("Obstacle", true);
    struct Case {
        const char* bone;
        bool kills;
    };
    // "xSpine3" matches although the word is not at its start, so a listed name may sit anywhere
    // in the bone's name.
    const Case cases[] = {{"Spine_1", true}, {"xSpine3", true}, {"Head", true},   {"Left_Hand", false},
                          {"Left_Foot", false}, {"Hips", false}, {"spine", false}};  // case-sensitive
    for (const Case& c : cases) EXPECT_EQ(zone->IsKillZoneBone(c.bone), c.kills) << c.bone;
    // The list is read at the time of the call, so emptying it also affects a zone that has
    // already answered.
    zone->killZoneBones.clear();
    EXPECT_FALSE(zone->IsKillZoneBone("Spine_1"));
}

TEST_F(KillZoneTest, CausesByLayer) {
    struct Case {
        const char* layer;
        DeathCause cause;
        bool byKillGround;
    };
    const Case cases[] = {{"KillGround", DeathCause::KillGround, true}, {"Obstacle", DeathCause::KillZone, false}};
    for (const Case& c : cases) {
        // The first row uses the level from SetUp. Each later row needs a fresh one, because a
        // dead ragdoll keeps its first cause and the second row would still read KillGround.
        if (&c != cases) {
            GameObject::DestroyImmediate(levelObject);
            BuildLevel();
        }
        KillZone* zone = Zone(c.layer, false);
        zone->TryKill(Bone("Left_Hand"));  // passes through
        EXPECT_FALSE(ragdoll->IsDead()) << c.layer;
        // The hand went first because the order matters: after this kill the ragdoll stays dead,
        // and a harmless bone could no longer be told from a lethal one.
        zone->TryKill(Bone("Spine_2"));
        EXPECT_TRUE(ragdoll->IsDead()) << c.layer;
        EXPECT_EQ(ragdoll->LastDeathCause(), c.cause) << c.layer;
        EXPECT_EQ(ragdoll->IsDeadByKillGround(), c.byKillGround) << c.layer;
    }
}

TEST_F(KillZoneTest, OnlyTheBoneItselfCounts) {
    KillZone* zone = Zone("Obstacle", false);
    GameObject* spine = Bone("Spine_1");
    // A child object of a spine bone without a part of its own does not kill.
    GameObject* visual = scene.CreateGameObject("SpineVisual", spine->transform());
    zone->TryKill(visual);
    // A null object is accepted and ignored.
    zone->TryKill(nullptr);
    EXPECT_FALSE(ragdoll->IsDead());
    // An empty list never kills a bone.
    zone->killZoneBones.clear();
    zone->TryKill(spine);
    EXPECT_FALSE(ragdoll->IsDead());
}

TEST_F(KillZoneTest, AFlatBoardStopsAndReportsToItsLevel) {
    KillZone* zone = Zone("Obstacle", false);
    GameObject* boardRoot = scene.CreateGameObject("PlayerBoard", levelObject->transform());
    auto* flat = boardRoot->AddComponent<TestFlatBoard>();
    // The deck carries no board component itself, so the zone has to look up through its parents
    // to find the one to stop.
    GameObject* deck = scene.CreateGameObject("Deck", boardRoot->transform());
    zone->killZoneBones.clear();  // still stops a flat board
    zone->TryKill(deck);
    EXPECT_EQ(flat->stops, 1);
    // The level records the death although the ragdoll is still alive, so the two states must be
    // read separately.
    EXPECT_TRUE(level->IsDied());
    EXPECT_FALSE(ragdoll->IsDead());
}

// No TryKill call here: the kill has to come from the physics reporting the overlap. The bone's
// lower face starts at 2.9 and the volume's top is at 0.5, so it drops 2.4 before they meet.
TEST_F(KillZoneTest, ABodyFallingIntoTheLethalVolumeDiesOnTheKillGround) {
    Zone("KillGround", true);
    GameObject* spine = Bone("Spine_1", Vector3(0, 3, 0));
    (void)spine;
    Frames(60);  // falls about 2.5 m into the volume at y = 0
    EXPECT_TRUE(ragdoll->IsDead());
    EXPECT_EQ(ragdoll->LastDeathCause(), DeathCause::KillGround);
}

// Covers the contact path, where the trigger test above covers the overlap path. The head's lower
// face starts at 1.9, 1.4 above the slab.
TEST_F(KillZoneTest, ASolidZoneKillsOnContact) {
    Zone("Obstacle", false);
    Bone("Head", Vector3(0, 2, 0));
    Frames(60);
    EXPECT_TRUE(ragdoll->IsDead());
    EXPECT_EQ(ragdoll->LastDeathCause(), DeathCause::KillZone);
}

TEST_F(KillZoneTest, TheFirstDeathStandsAndAZoneOutsideAnyLevelStillStopsAFlatBoard) {
    // A second zone adds nothing: the ragdoll keeps the cause of the first death.
    KillZone* plain = Zone("Obstacle", true);
    // Placed 5 lower so that the two slabs do not overlap; only the order of the TryKill calls
    // decides which zone comes first.
    KillZone* lethalGround = Zone("KillGround", true, Vector3(0, -5, 0));
    GameObject* spine = Bone("Spine_1");
    plain->TryKill(spine);
    lethalGround->TryKill(spine);
    EXPECT_EQ(ragdoll->LastDeathCause(), DeathCause::KillZone);
    EXPECT_FALSE(ragdoll->IsDeadByKillGround());

    // A zone outside every level has no level to tell, but the board stops.
    GameObject* looseZone = scene.CreateGameObject("LooseZone");
    auto* loose = looseZone->AddComponent<KillZone>();
    GameObject* boardRoot = scene.CreateGameObject("PlayerBoard", levelObject->transform());
    auto* flat = boardRoot->AddComponent<TestFlatBoard>();
    loose->TryKill(boardRoot);
    EXPECT_EQ(flat->stops, 1);
    // The board belongs to a level, yet that level hears nothing: the report goes to the level
    // above the zone, not the one above the board.
    EXPECT_FALSE(level->IsDied());
}
