/*
 * Drives a WobblejackCurveEffect with chosen speed, steer and heading values and checks which of
 * its four spray points play. Build makes the rider, the road collider and the point children,
 * then runs a frame so that the effect can collect them. Ground sets the contacts by calling the
 * trigger handlers directly, UpdateEffects decides from them, and Playing turns the outcome into a
 * string to compare. Build has to run before Ground, which uses the pointers it fills.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/SceneFixture.h"
#include "feedback/WobblejackCurveEffect.h"

using engine::Vector3;

namespace {

// A layer index, not a mask: SetLayer takes it as it is, while groundLayer gets 1 << 3 = 8.
constexpr int kGround = 3;

class WobblejackCurveEffectTest : public SceneFixture {
protected:
    // Point names in the order they are built: front left, front right, back left, back right.
    static constexpr const char* kNames[4] = {"FL", "FR", "BL", "BR"};

    // With withPoints false the points vector stays empty, so Ground must not be called then: it
    // indexes four entries.
    void Build(bool withPoints = true) {
        rider = scene.CreateGameObject("Rider");
        rider->transform()->SetPosition({40, 2, 30});  // off the origin: sides are measured from the rider
        effect = rider->AddComponent<WobblejackCurveEffect>();
        settings = std::make_shared<WobblejackSettings>();
        effect->settings = settings;
        effect->groundLayer = 1 << kGround;
        ground = scene.CreateGameObject("Road");
        ground->SetLayer(kGround);
        ground->transform()->SetPosition({0, -50, 0});
        groundCollider = ground->AddComponent<engine::BoxCollider>();
        if (withPoints) {
            engine::GameObject* manager = scene.CreateGameObject("CurveEffectPointManager", rider->transform());
            // Offsets from the manager in the order of kNames: x gives the side, z front or back.
            // For heading +Z, points 1 and 3 are on the right.
            const Vector3 at[4] = {{-0.1f, 0, 0.18f}, {0.1f, 0, 0.18f}, {-0.1f, 0, -0.18f}, {0.1f, 0, -0.18f}};
            for (int i = 0; i < 4; ++i) {
                engine::GameObject* go = scene.CreateGameObject(kNames[i], manager->transform());
                go->transform()->SetLocalPosition(at[i]);
                go->AddComponent<engine::SphereCollider>()->SetTrigger(true);
                auto* spray = scene.CreateGameObject("Spray", go->transform())->AddComponent<engine::ParticleSystem>();
                // Silent from the start, so a spray found playing was started by the effect.
                spray->playOnAwake = false;
                spray->Stop();
                // Pushed in build order, so that index i, bit i of a mask and kNames[i] mean the
                // same point.
                points.push_back(go->AddComponent<CurveEffectPoint>());
            }
        }
        Frame();  // Start collects the points
    }
    /// Grounds the points whose bit is set in mask (bit i: point i).
    void Ground(int mask) {
        for (int i = 0; i < 4; ++i) {
            // Old contacts are undone first, repeated until the point reports none, so a row does
            // not inherit the mask of the row before.
            CurveEffectPoint* p = points[static_cast<size_t>(i)];
            while (p->IsGrounded()) p->OnTriggerExit(groundCollider);
            if (mask & (1 << i)) p->OnTriggerEnter(groundCollider);
        }
    }
    /// Which points play, as a string of their names ("FR BR").
    std::string Playing() const {
        // Names come in index order with one space between them, whatever order the sprays started
        // in. Nothing playing gives an empty string.
        std::string s;
        for (size_t i = 0; i < points.size(); ++i) {
            if (!points[i]->IsPlaying()) continue;
            if (!s.empty()) s.push_back(' ');
            s.append(kNames[i]);
        }
        return s;
    }

    engine::GameObject* rider = nullptr;
    engine::GameObject* ground = nullptr;
    engine::Collider* groundCollider = nullptr;
    WobblejackCurveEffect* effect = nullptr;
    std::shared_ptr<WobblejackSettings> settings;
    std::vector<CurveEffectPoint*> points;
};

TEST_F(WobblejackCurveEffectTest, CollectsItsPointsAndHandsThemTheGroundLayers) {
    Build();
    ASSERT_EQ(effect->effectPoints.size(), 4u);
    // The test sets the mask on the effect alone, so finding it on the points shows that it was
    // passed down.
    for (CurveEffectPoint* p : points) EXPECT_EQ(p->groundLayer, 1 << kGround);
    EXPECT_TRUE(effect->IsMasterEnabled());
    EXPECT_TRUE(effect->IsAbTestVisible());
}

// The rows share one effect and run in order, so they also test changes: "too little lean" must
// stop what "back to speed" started. They bracket the limits too: speed 4.9 is silent and 6 plays,
// steer 0.29 is silent and 0.5 plays.
TEST_F(WobblejackCurveEffectTest, GroundedPointsOnTheSideOfTheSteerSprayWhileFastAndLeaning) {
    Build();
    struct Case {
        const char* what;
        float speed, steer;
        // The side is taken across this vector. For +X the right is -Z, where BL and BR sit at z
        // -0.18; a zero vector has no side, so nothing plays.
        Vector3 heading;
        int grounded;  // bit i: point i touches ground
        const char* playing;
    } const cases[] = {
        {"right at 6 m/s", 6.0f, 0.5f, {0, 0, 1}, 0b1111, "FR BR"},
        {"left at 6 m/s", 6.0f, -0.5f, {0, 0, 1}, 0b1111, "FL BL"},
        {"only grounded points", 6.0f, 0.5f, {0, 0, 1}, 0b0010, "FR"},
        {"nothing grounded", 6.0f, 0.5f, {0, 0, 1}, 0b0000, ""},
        {"too slow stops the sprays", 4.9f, 0.5f, {0, 0, 1}, 0b1111, ""},
        {"back to speed", 6.0f, 0.5f, {0, 0, 1}, 0b1111, "FR BR"},
        {"too little lean", 6.0f, 0.29f, {0, 0, 1}, 0b1111, ""},
        {"no lean", 6.0f, 0.0f, {0, 0, 1}, 0b1111, ""},
        {"heading +X: right is -Z", 6.0f, 0.5f, {1, 0, 0}, 0b1111, "BL BR"},
        {"heading -Z: right is -X", 6.0f, 0.5f, {0, 0, -1}, 0b1111, "FL BL"},
        {"no heading: no side", 6.0f, 0.5f, {0, 0, 0}, 0b1111, ""},
    };
    for (const Case& c : cases) {
        // Contacts are set before the update, which reads them when it picks the sprays.
        Ground(c.grounded);
        effect->UpdateEffects(c.speed, c.steer, c.heading);
        EXPECT_EQ(Playing(), c.playing) << c.what;
        // The std::string makes this a comparison of text; two const char* would be compared as
        // addresses.
        EXPECT_EQ(effect->IsEmittingCurveEffect(), std::string(c.playing) != "") << c.what;
        // The inputs are cached in the silent rows as well.
        EXPECT_EQ(effect->CachedSpeed(), c.speed);
        EXPECT_EQ(effect->CachedSteer(), c.steer);
    }
}

TEST_F(WobblejackCurveEffectTest, TheAbFlagAndTheMasterFlagHideEverySpray) {
    Build();
    // All points grounded, with speed 8 and steer 0.8 below, would spray, so the flags alone
    // decide the rows.
    Ground(0b1111);
    struct Case {
        const char* what;
        bool abVisible, master, settings;
        bool sprays;
    } const cases[] = {
        {"shown", true, true, true, true},          {"AB hidden", false, true, true, false},
        {"master off", true, false, true, false},   {"both off", false, false, true, false},
        {"no settings", true, true, false, false},  {"shown again", true, true, true, true},
    };
    for (const Case& c : cases) {
        effect->SetAbTestVisible(c.abVisible);
        settings->enableCurveEffect = c.master;
        // A null settings pointer counts as master off, although enableCurveEffect is true in that
        // row. The fixture keeps its own reference, so the last row can put the object back.
        effect->settings = c.settings ? settings : nullptr;
        effect->UpdateEffects(8.0f, 0.8f, {0, 0, 1});
        EXPECT_EQ(effect->IsMasterEnabled(), c.master && c.settings) << c.what;
        EXPECT_EQ(effect->CachedShouldPlay(), c.sprays) << c.what;
        EXPECT_EQ(effect->IsEmittingCurveEffect(), c.sprays) << c.what;
        EXPECT_EQ(Playing(), c.sprays ? "FR BR" : "") << c.what;
    }
}

TEST_F(WobblejackCurveEffectTest, ASprayThrowsParticlesAndStopsWhenTheCarveEnds) {
    Build();
    Ground(0b1111);
    // 60 per second over 20 steps of 0.02 s is about 24 particles, well above the 10 asked for
    // below.
    points[1]->effectParticle->rateOverTime = 60.0f;
    for (int i = 0; i < 20; ++i) {
        effect->UpdateEffects(7.0f, 0.6f, {0, 0, 1});
        // All four are simulated, so the zero count of point 0 means that it was never started,
        // not that its time stood still.
        for (CurveEffectPoint* p : points) p->effectParticle->Simulate(0.02f);
    }
    const int thrown = points[1]->effectParticle->ParticleCount();
    EXPECT_GT(thrown, 10);
    EXPECT_EQ(points[0]->effectParticle->ParticleCount(), 0);  // the other side stays clean
    // The speed stays at 7, so the missing lean is what ends the spray.
    effect->UpdateEffects(7.0f, 0.0f, {0, 0, 1});
    EXPECT_FALSE(points[1]->effectParticle->IsPlaying());
}

TEST_F(WobblejackCurveEffectTest, WithoutAControllerNothingSprays) {
    Build();
    Ground(0b1111);
    // Switched on explicitly, so that the silence below is not the work of the flag.
    effect->SetAbTestVisible(true);
    Frames(3);  // Update reads no controller: speed and steer 0
    EXPECT_EQ(Playing(), "");
    EXPECT_FALSE(effect->IsEmittingCurveEffect());
    EXPECT_EQ(effect->CachedSpeed(), 0.0f);
}

TEST_F(WobblejackCurveEffectTest, WithoutPointsItWarnsAndNeverEmits) {
    std::vector<std::string> warnings;
    // Added before Build, because the warning comes while Build runs its frame, and removed again
    // before the captured vector goes out of scope.
    const int id = engine::Log::AddListener([&](const engine::LogEntry& e) {
        if (e.type == engine::LogType::Warning) warnings.push_back(e.message);
    });
    Build(false);
    engine::Log::RemoveListener(id);
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 is a prefix test: text may follow the sentence.
    EXPECT_EQ(warnings[0].rfind("[WobblejackCurveEffect] 子階層に CurveEffectPoint が見つかりません。", 0), 0u);
    // Values that would spray if there were points.
    effect->UpdateEffects(8.0f, 0.8f, {0, 0, 1});
    EXPECT_FALSE(effect->IsEmittingCurveEffect());
}

}  // namespace
