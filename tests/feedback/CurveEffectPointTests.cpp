/*
 * Exercises a curve effect point by calling its trigger, play and stop methods directly, so no
 * physics contact is needed to reach a given state. The fixture listens to the engine log for the
 * length of each test, which lets the tests check messages as well as state. A point is built
 * together with its sphere and spray, because it looks them up while it is being added. The tests
 * then follow its ground count, its reset on deactivation, and how its own playing state relates
 * to that of the spray.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/SceneFixture.h"
#include "feedback/CurveEffectPoint.h"

using engine::Collider;

namespace {

constexpr int kGround = 3;
constexpr int kWall = 6;

class CurveEffectPointTest : public SceneFixture {
protected:
    void SetUp() override {
        logId = engine::Log::AddListener([this](const engine::LogEntry& e) { log.push_back(e.message); });
    }
    // The listener captures this, so it must be gone before the fixture is destroyed; a later
    // message would write into a dead log.
    void TearDown() override { engine::Log::RemoveListener(logId); }

    /// A point with its sphere and a spray child, on the ground layer mask.
    CurveEffectPoint* MakePoint(bool sphere = true, bool spray = true) {
        engine::GameObject* go = scene.CreateGameObject("FrontRightPoint");
        if (sphere) go->AddComponent<engine::SphereCollider>()->SetTrigger(true);
        if (spray) {
            auto* p = scene.CreateGameObject("Spray", go->transform())->AddComponent<engine::ParticleSystem>();
            // The spray must start idle, so that when it plays later, the point or the test has
            // started it.
            p->playOnAwake = false;
            p->Stop();
        }
        // Added last: by the time AddComponent returns, the point has already searched for its
        // sphere and spray and warned about missing ones.
        auto* point = go->AddComponent<CurveEffectPoint>();
        // The point takes a bit mask, not a layer index: layer 3 becomes 1 << 3 = 8.
        point->SetGroundLayer(1 << kGround);
        return point;
    }
    Collider* MakeCollider(const std::string& name, int layer) {
        engine::GameObject* go = scene.CreateGameObject(name);
        go->SetLayer(layer);
        go->transform()->SetPosition({100, 100, 0});  // far from everything: only handed to the point
        return go->AddComponent<engine::BoxCollider>();
    }

    std::vector<std::string> log;
    int logId = 0;
};

TEST_F(CurveEffectPointTest, CountsGroundCollidersInAndOutAndNeverBelowZero) {
    CurveEffectPoint* p = MakePoint();
    Collider* road = MakeCollider("Road", kGround);
    Collider* slab = MakeCollider("Slab", kGround);
    Collider* wall = MakeCollider("Wall", kWall);
    // Each row: an event, then the count and grounded state it leaves.
    struct Step {
        char event;  // e: enter, s: stay, x: exit
        Collider* other;
        int count;
    } const steps[] = {
        {'e', wall, 0}, {'e', road, 1}, {'e', slab, 2}, {'x', road, 1},  // two inside: still grounded
        {'s', slab, 1}, {'x', slab, 0}, {'x', slab, 0},                  // extra exits stop at 0
        {'x', wall, 0}, {'s', wall, 0},                                  // other layers never count
        {'s', road, 1},                                                  // a missed entry made up for
        {'s', road, 1}, {'e', slab, 2},
    };
    // One point runs through the whole table, so each row starts from the count the row above
    // left. A stay raises the count only from 0: slab staying at 1 leaves 1, road staying at 0
    // gives 1.
    for (const Step& s : steps) {
        if (s.event == 'e') p->OnTriggerEnter(s.other);
        else if (s.event == 's') p->OnTriggerStay(s.other);
        else p->OnTriggerExit(s.other);
        EXPECT_EQ(p->groundContactCount, s.count) << s.event << " " << s.other->gameObject()->Name();
        EXPECT_EQ(p->IsGrounded(), s.count > 0);
    }
}

TEST_F(CurveEffectPointTest, ASwitchedOffPointForgetsItsGround) {
    CurveEffectPoint* p = MakePoint();
    p->OnTriggerEnter(MakeCollider("Road", kGround));
    ASSERT_TRUE(p->IsGrounded());
    p->gameObject()->SetActive(false);
    // No exit is sent for the road, so the count of 1 has to be dropped by the switching itself.
    p->gameObject()->SetActive(true);
    EXPECT_FALSE(p->IsGrounded());
}

TEST_F(CurveEffectPointTest, LogsEveryEntryAtDebugLevelAndEachMadeUpStay) {
    CurveEffectPoint* p = MakePoint();
    // Entries are debug lines: dropped while debug logging is off (the default).
    log.clear();
    p->OnTriggerEnter(MakeCollider("Wall", kWall));
    EXPECT_TRUE(log.empty());
    engine::Log::SetDebugEnabled(true);
    p->OnTriggerEnter(MakeCollider("Wall", kWall));
    // Off again before the stay, which shows that the stay's message does not depend on debug
    // logging. The flag is global and would otherwise carry over into later tests.
    engine::Log::SetDebugEnabled(false);
    p->OnTriggerStay(MakeCollider("Road", kGround));
    ASSERT_EQ(log.size(), 2u);
    // layer is an index while groundLayer is the mask, hence 6 beside 8.
    EXPECT_EQ(log[0], "[CurveEffectPoint] FrontRightPoint TriggerEnter: Wall layer=6 groundLayer=8 isGround=False");
    EXPECT_EQ(log[1], "[CurveEffectPoint] FrontRightPoint TriggerStay で接地を補完: Road layer=3");
}

TEST_F(CurveEffectPointTest, StartsAndStopsItsSprayOncePerChange) {
    CurveEffectPoint* p = MakePoint();
    engine::ParticleSystem* spray = p->effectParticle.Get();
    ASSERT_NE(spray, nullptr);
    spray->rateOverTime = 100.0f;
    EXPECT_FALSE(p->IsPlaying());
    p->StopEffect();  // not playing: nothing to stop
    EXPECT_FALSE(spray->IsPlaying());
    p->PlayEffect();
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_TRUE(spray->IsPlaying());
    Frames(10);
    // No frame runs between this reading and the comparison after the stop, so the counts match
    // only if stopping clears nothing.
    const int alive = spray->ParticleCount();
    EXPECT_GT(alive, 0);
    p->PlayEffect();  // already playing: the spray runs on, not restarted
    EXPECT_TRUE(spray->IsPlaying());
    p->StopEffect();
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_FALSE(spray->IsPlaying());
    EXPECT_EQ(spray->ParticleCount(), alive);  // what is in the air falls on
    // The point's own state says stopped here, so StopEffect can't rely on that alone to skip the
    // spray.
    spray->Play();                             // something else restarted it:
    p->StopEffect();                           // the point still stops it
    EXPECT_FALSE(spray->IsPlaying());
}

TEST_F(CurveEffectPointTest, TakesTheFirstParticleSystemBelowAndSwitchesItsSphereOn) {
    engine::GameObject* go = scene.CreateGameObject("BackLeftPoint");
    auto* sphere = go->AddComponent<engine::SphereCollider>();
    sphere->SetEnabled(false);
    engine::GameObject* holder = scene.CreateGameObject("Holder", go->transform());
    holder->SetActive(false);  // inactive children count too
    // Grit lies a level deeper than Sparks but under the earlier child, so the search has to go
    // depth first to find it.
    auto* first = scene.CreateGameObject("Grit", holder->transform())->AddComponent<engine::ParticleSystem>();
    scene.CreateGameObject("Sparks", go->transform())->AddComponent<engine::ParticleSystem>();
    auto* p = go->AddComponent<CurveEffectPoint>();
    EXPECT_TRUE(sphere->Enabled());
    EXPECT_EQ(p->effectParticle.Get(), first);
}

TEST_F(CurveEffectPointTest, WarnsAboutAMissingSphereOrSprayAndStillWorks) {
    log.clear();
    CurveEffectPoint* p = MakePoint(false, false);
    ASSERT_EQ(log.size(), 2u);
    // rfind from position 0 returning 0 means the message starts with this text.
    EXPECT_EQ(log[0].rfind("[CurveEffectPoint] FrontRightPoint", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("SphereCollider"), std::string::npos);
    EXPECT_NE(log[1].find("ParticleSystem"), std::string::npos);
    p->PlayEffect();
    // Without a spray, IsPlaying still reports what was last asked of the point.
    EXPECT_TRUE(p->IsPlaying());
    p->StopEffect();
    EXPECT_FALSE(p->IsPlaying());
}

}  // namespace
