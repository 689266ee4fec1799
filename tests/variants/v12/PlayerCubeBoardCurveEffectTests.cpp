/*
 * Checks which board points spray while the board carves, first with hand-fed values and then in a
 * running level. The first fixture builds a board with four points and no controller, fakes ground
 * contact through the trigger callbacks and passes speed, steer and heading straight to
 * UpdateEffects. A frame stepped afterwards lets the effect's own Update overwrite that decision,
 * so results are read before any frame runs. The second fixture lets the real controller supply
 * the values, which tests contact, steering and spraying together.
 */
#include "variants/v12/PlayerCubeBoardCurveEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/SceneFixture.h"
#include "rider/RideWorld.h"
#include "variants/v12/PlayerCubeBoardController.h"

using engine::Vector3;
using PlayerCubeBoardV12::PlayerCubeBoardController;
using PlayerCubeBoardV12::PlayerCubeBoardCurveEffect;

namespace {

constexpr int kGround = 3;

/// A board object with the driver and four points under its Visual model, no controller:
/// the tests hand the frame's speed, steer and heading in.
class PlayerCubeBoardCurveEffectTests : public SceneFixture {
protected:
    // Point names in the order they are built: front left, front right, back left, back right.
    static constexpr const char* kNames[4] = {"FL", "FR", "BL", "BR"};

    // Call this before Ground() or Playing(), since both walk the points list it fills. With
    // withPoints false the list stays empty and the closing frame runs the effect's Start with
    // nothing to collect.
    void Build(bool withPoints = true) {
        board = scene.CreateGameObject("Board");
        board->transform()->SetPosition({40, 2, 30});  // off the origin: sides are measured from the board
        effect = board->AddComponent<PlayerCubeBoardCurveEffect>();
        effect->groundLayer = 1 << kGround;
        engine::GameObject* visual = scene.CreateGameObject("Visual", board->transform());
        ground = scene.CreateGameObject("Road");
        ground->SetLayer(kGround);
        // Far below the board at y = 2, so that contact comes from the calls in Ground() and not
        // from a real overlap.
        ground->transform()->SetPosition({0, -50, 0});
        groundCollider = ground->AddComponent<engine::BoxCollider>();
        if (withPoints) {
            // The sign of x gives the side and the sign of z the end. Heading +Z puts right at +X,
            // which is points 1 and 3; heading +X puts right at -Z, which is points 2 and 3.
            const Vector3 at[4] = {{-0.2f, -0.2f, 0.4f}, {0.2f, -0.2f, 0.4f}, {-0.2f, -0.2f, -0.4f}, {0.2f, -0.2f, -0.4f}};
            for (int i = 0; i < 4; ++i) {
                engine::GameObject* go = scene.CreateGameObject(kNames[i], visual->transform());
                go->transform()->SetLocalPosition(at[i]);
                go->AddComponent<engine::SphereCollider>()->SetTrigger(true);
                auto* spray = scene.CreateGameObject("Spray", go->transform())->AddComponent<engine::ParticleSystem>();
                // The flag is set only once the component exists, so Stop() covers the case that
                // the system has already begun to play.
                spray->playOnAwake = false;
                spray->Stop();
                // Index i must mean the same point here, in kNames and in the mask bits.
                points.push_back(go->AddComponent<CurveEffectPoint>());
            }
        }
        Frame();  // Start collects the points
    }
    /// Grounds the points whose bit is set in mask (bit i: point i).
    void Ground(int mask) {
        // Old contacts are cleared before the new ones are made, however many a point holds, so
        // the mask alone describes the state afterwards. Mask 0b0101 grounds FL and BL, 0b0010
        // only FR.
        for (size_t i = 0; i < points.size(); ++i) {
            CurveEffectPoint* p = points[i];
            if (!p) continue;
            while (p->IsGrounded()) p->OnTriggerExit(groundCollider);
            if (mask & (1 << i)) p->OnTriggerEnter(groundCollider);
        }
    }
    /// Which points play, as a string of their names ("FR BR").
    std::string Playing() const {
        // Names come out in index order, so a test can compare the exact text: "FR BR", not "BR
        // FR". No playing point gives an empty string.
        std::string s;
        for (size_t i = 0; i < points.size(); ++i) {
            if (!points[i] || !points[i]->IsPlaying()) continue;
            if (!s.empty()) s.push_back(' ');
            s.append(kNames[i]);
        }
        return s;
    }

    // The scene creates these objects and the pointers only refer to them. A test that destroys a
    // point must null its entry here, which Ground() and Playing() then skip.
    engine::GameObject* board = nullptr;
    engine::GameObject* ground = nullptr;
    engine::Collider* groundCollider = nullptr;
    PlayerCubeBoardCurveEffect* effect = nullptr;
    std::vector<CurveEffectPoint*> points;
};

TEST_F(PlayerCubeBoardCurveEffectTests, CollectsThePointsUnderItsVisualAndHandsThemTheGroundLayers) {
    Build();
    ASSERT_EQ(effect->effectPoints.size(), 4u);
    // Build() set the mask on the effect alone, so a match here means the effect passed it on.
    for (CurveEffectPoint* p : points) EXPECT_EQ(p->groundLayer, 1 << kGround);
    // The case table in the next test sits on these two limits: 5.0 and 0.3 still spray, 4.99 and
    // 0.29 do not.
    EXPECT_EQ(effect->minSpeed, 5.0f);
    EXPECT_EQ(effect->minSteerInput, 0.3f);
}

// One effect runs through all the rows in order, so a row also tests the change from the row
// before it. Going from "fast and hard over" to "heading +X" must stop FR, start BL and leave BR
// playing.
TEST_F(PlayerCubeBoardCurveEffectTests, GroundedPointsOnTheOuterSideSprayWhileFastAndSteeredHard) {
    Build();
    struct Case {
        const char* what;
        float speed, steer;
        // Only the horizontal part picks the side. {0, -0.5, 1} gives the same sides as {0, 0, 1},
        // while {0, -1, 0} has no horizontal part and so behaves like the zero vector.
        Vector3 heading;
        int grounded;  // bit i: point i touches ground
        const char* playing;
    } const cases[] = {
        {"right at 6 m/s", 6.0f, 0.5f, {0, 0, 1}, 0b1111, "FR BR"},
        {"left at 6 m/s", 6.0f, -0.5f, {0, 0, 1}, 0b1111, "FL BL"},
        {"at the limits", 5.0f, 0.3f, {0, 0, 1}, 0b1111, "FR BR"},
        {"at the limits, left", 5.0f, -0.3f, {0, 0, 1}, 0b1111, "FL BL"},
        {"only grounded points", 6.0f, 0.5f, {0, 0, 1}, 0b0010, "FR"},
        {"grounded on the inner side only", 6.0f, 0.5f, {0, 0, 1}, 0b0101, ""},
        {"nothing grounded", 6.0f, 0.5f, {0, 0, 1}, 0b0000, ""},
        {"just too slow stops the sprays", 4.99f, 0.5f, {0, 0, 1}, 0b1111, ""},
        {"back to speed", 6.0f, 0.5f, {0, 0, 1}, 0b1111, "FR BR"},
        {"steered too little", 6.0f, 0.29f, {0, 0, 1}, 0b1111, ""},
        {"steered too little, left", 6.0f, -0.29f, {0, 0, 1}, 0b1111, ""},
        {"no steer", 6.0f, 0.0f, {0, 0, 1}, 0b1111, ""},
        {"fast and hard over", 13.0f, 1.0f, {0, 0, 1}, 0b1111, "FR BR"},
        {"heading +X: right is -Z", 6.0f, 0.5f, {1, 0, 0}, 0b1111, "BL BR"},
        {"heading -Z: right is -X", 6.0f, 0.5f, {0, 0, -1}, 0b1111, "FL BL"},
        {"heading -Z, left", 6.0f, -0.5f, {0, 0, -1}, 0b1111, "FR BR"},
        {"a sloped heading keeps its sides", 6.0f, 0.5f, {0, -0.5f, 1}, 0b1111, "FR BR"},
        {"no heading: no side", 6.0f, 0.5f, {0, 0, 0}, 0b1111, ""},
        {"straight down: no side", 6.0f, 0.5f, {0, -1, 0}, 0b1111, ""},
    };
    for (const Case& c : cases) {
        Ground(c.grounded);
        effect->UpdateEffects(c.speed, c.steer, c.heading);
        EXPECT_EQ(Playing(), c.playing) << c.what;
        // The inputs are cached even in rows where nothing plays, such as the one at 4.99 m/s.
        EXPECT_EQ(effect->CachedSpeed(), c.speed) << c.what;
        EXPECT_EQ(effect->CachedSteer(), c.steer) << c.what;
    }
}

TEST_F(PlayerCubeBoardCurveEffectTests, ASprayThrowsParticlesOnceAndStopsWhenTheCarveEnds) {
    Build();
    Ground(0b1111);
    engine::ParticleSystem* right = points[1]->effectParticle.Get();
    ASSERT_NE(right, nullptr);
    // At 60 per second, 20 steps of 0.02 s give about 24 particles, well over the 10 asked for
    // below. A spray begun anew in each step would have time for about one.
    right->rateOverTime = 60.0f;
    for (int i = 0; i < 20; ++i) {
        effect->UpdateEffects(7.0f, 0.6f, {0, 0, 1});
        // The systems are advanced by hand because a scene frame would also run the effect's
        // Update, which finds no controller and ends the carve.
        for (CurveEffectPoint* p : points) p->effectParticle->Simulate(0.02f);
    }
    EXPECT_TRUE(effect->CachedShouldPlay());
    EXPECT_GT(right->ParticleCount(), 10);  // started once and left running, not restarted every frame
    EXPECT_EQ(points[0]->effectParticle->ParticleCount(), 0);  // the inner side stays clean
    // Speed stays at 7, so the missing steer alone has to end the spray.
    effect->UpdateEffects(7.0f, 0.0f, {0, 0, 1});
    EXPECT_FALSE(effect->CachedShouldPlay());
    EXPECT_FALSE(right->IsPlaying());
    EXPECT_FALSE(points[1]->IsPlaying());
}

TEST_F(PlayerCubeBoardCurveEffectTests, APointDestroyedSinceTheStartIsPassedOver) {
    Build();
    Ground(0b1111);
    // The effect collected this point at Start, so its list outlives the object. BR comes later in
    // the order and must still play, so the pass has to carry on beyond the gap. The test's own
    // pointer is nulled too, since Playing() would otherwise read a dead object.
    engine::GameObject::DestroyImmediate(points[1]->gameObject());
    points[1] = nullptr;
    effect->UpdateEffects(6.0f, 0.5f, {0, 0, 1});
    EXPECT_EQ(Playing(), "BR");
}

TEST_F(PlayerCubeBoardCurveEffectTests, WithoutAControllerNothingSprays) {
    Build();
    Ground(0b1111);
    effect->UpdateEffects(6.0f, 0.5f, {0, 0, 1});
    // Shows that the sprays do run with this set-up, so the silence after the frames is Update's
    // doing.
    ASSERT_EQ(Playing(), "FR BR");
    Frames(3);  // Update reads no controller: speed and steer 0
    EXPECT_EQ(Playing(), "");
    EXPECT_EQ(effect->CachedSpeed(), 0.0f);
    EXPECT_FALSE(effect->CachedShouldPlay());
}

TEST_F(PlayerCubeBoardCurveEffectTests, WithoutPointsItWarnsOnceAndDecidesNothing) {
    std::vector<std::string> warnings;
    // Must be registered before Build(), whose closing frame triggers the warning. The lambda
    // holds a reference to the local list, so it is removed before the first ASSERT, which could
    // leave the test early.
    const int id = engine::Log::AddListener([&](const engine::LogEntry& e) {
        if (e.type == engine::LogType::Warning) warnings.push_back(e.message);
    });
    Build(false);
    Frames(3);
    engine::Log::RemoveListener(id);
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 matches only at the start of the text, so this is a prefix test.
    EXPECT_EQ(warnings[0].rfind("[PlayerCubeBoardCurveEffect] 子階層に CurveEffectPoint が見つかりません。", 0), 0u)
        << warnings[0];
    EXPECT_NE(warnings[0].find("Visual"), std::string::npos) << warnings[0];
    // Both inputs are past their limits, yet the cached speed stays 0 and not 8: without points
    // the call stores nothing.
    effect->UpdateEffects(8.0f, 0.8f, {0, 0, 1});
    EXPECT_FALSE(effect->CachedShouldPlay());
    EXPECT_EQ(effect->CachedSpeed(), 0.0f);
}

// The shipped hovering cube board on Level0 (the level switcher's third variant) at the
// app's 60 Hz: its own controller drives the sprays.
class PlayerCubeBoardCurveEffectRide : public testsupport::RideWorld {
protected:
    PlayerCubeBoardController* Board() const { return scene.FindObjectOfType<PlayerCubeBoardController>(); }
    /// Points whose name ends in "RightPoint" (right) or "LeftPoint" (left).
    std::vector<CurveEffectPoint*> Points(bool right) const {
        std::vector<CurveEffectPoint*> out;
        const std::string suffix = right ? "RightPoint" : "LeftPoint";
        for (CurveEffectPoint* p : scene.FindObjectsOfType<CurveEffectPoint>()) {
            const std::string& name = p->gameObject()->Name();
            // The length test must come first, because the unsigned subtraction would wrap around
            // for a name shorter than the suffix.
            if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(p);
        }
        return out;
    }
    // Takes the query as a member function pointer, so one loop serves both IsPlaying and
    // IsGrounded.
    static int Count(const std::vector<CurveEffectPoint*>& points, bool (CurveEffectPoint::*what)() const) {
        int n = 0;
        for (const CurveEffectPoint* p : points) n += (p->*what)() ? 1 : 0;
        return n;
    }
    // A point without a particle system adds nothing to the sum.
    static int Particles(const std::vector<CurveEffectPoint*>& points) {
        int n = 0;
        for (const CurveEffectPoint* p : points)
            if (const engine::ParticleSystem* s = p->effectParticle.Get()) n += s->ParticleCount();
        return n;
    }
};

TEST_F(PlayerCubeBoardCurveEffectRide, ACarveOnTheRoadSpraysFromTheOuterPointsAndAStraightRunDoesNot) {
    // A fixed seed makes the random draws repeat from run to run.
    engine::Random::InitState(1);
    BuildGame("Level0", false);
    // The index counts from 0, so 2 is the third variant. It is set before the first Tick(), after
    // which the board is looked up.
    main->forcedPlayerVariantIndex = 2;
    Tick();
    PlayerCubeBoardController* board = Board();
    ASSERT_NE(board, nullptr);
    auto* effect = board->GetComponent<PlayerCubeBoardCurveEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->controller.Get(), board);
    const std::vector<CurveEffectPoint*> right = Points(true), left = Points(false);
    ASSERT_EQ(right.size(), 2u);
    ASSERT_EQ(left.size(), 2u);
    // Sensors that must leave the board's motion as it is.
    for (const CurveEffectPoint* p : scene.FindObjectsOfType<CurveEffectPoint>()) {
        const auto* sphere = p->GetComponent<engine::SphereCollider>();
        ASSERT_NE(sphere, nullptr);
        EXPECT_TRUE(sphere->IsTrigger() && sphere->IsIsolated()) << p->gameObject()->Name();
    }
    // Holding drives the board straight down the road: fast enough, but not steered.
    Press(0.5f, 0.5f);
    EXPECT_EQ(effect->effectPoints.size(), 4u);  // collected before the board's first frame
    // Gives up after 300 ticks, 5 s at 60 Hz, so a board that never gets going fails the ASSERT
    // below instead of hanging the test. 6 m/s is clear of the effect's limit of 5.
    for (int i = 0; i < 60 * 5 && board->HorizSpeed() < 6.0f; ++i) Tick();
    ASSERT_GE(board->HorizSpeed(), 6.0f);
    int sprayed = 0, grounded = 0;
    for (int i = 0; i < 30; ++i) {
        Tick();
        sprayed += Count(right, &CurveEffectPoint::IsPlaying) + Count(left, &CurveEffectPoint::IsPlaying);
        grounded += Count(right, &CurveEffectPoint::IsGrounded) + Count(left, &CurveEffectPoint::IsGrounded);
    }
    EXPECT_EQ(sprayed, 0);
    EXPECT_EQ(Particles(right) + Particles(left), 0);
    // 30 ticks of four points are 120 samples, and more than 108 of them must be grounded. Without
    // this the silence above could simply mean that no point touched the road.
    EXPECT_GT(grounded, 30 * 4 * 9 / 10) << "the points hang down to the road under the hover gap";
    // A carve to the right: the right-hand points spray, the left-hand ones stay clean.
    DragTo(0.65f, 0.5f, 0.15f);
    int frames = 0;
    // The steer takes a varying number of ticks to pass its limit, so the loop waits up to half a
    // second for the first spray.
    for (; frames < 30 && Count(right, &CurveEffectPoint::IsPlaying) == 0; ++frames) Tick();
    ASSERT_GT(Count(right, &CurveEffectPoint::IsPlaying), 0)
        << "steer " << board->SteerInput() << " speed " << board->HorizSpeed() << " grounded "
        << Count(right, &CurveEffectPoint::IsGrounded);
    // Riding on gives the second right-hand point time to join and the particles time to build up.
    Ride(0.2f);
    EXPECT_TRUE(effect->CachedShouldPlay());
    EXPECT_EQ(Count(right, &CurveEffectPoint::IsPlaying), 2);
    EXPECT_EQ(Count(left, &CurveEffectPoint::IsPlaying), 0);
    EXPECT_GT(Particles(right), 10);
    EXPECT_EQ(Particles(left), 0);
    // Straight again: the sprays stop.
    DragTo(0.5f, 0.5f, 0.15f);
    Ride(0.1f);
    EXPECT_EQ(Count(right, &CurveEffectPoint::IsPlaying) + Count(left, &CurveEffectPoint::IsPlaying), 0);
    // Rules out a crash as the reason for the silence.
    EXPECT_FALSE(Body()->IsDead());
}

}  // namespace
