// The two impact-death panels: what they list, how long, and the live suppression state.
#include <gtest/gtest.h>

#include <memory>

#include "engine/SceneFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/DebugPanel.h"
#include "ragdoll/DeathImpactDebugDisplay.h"
#include "ragdoll/GroundLandingDebugDisplay.h"
#include "ragdoll/IGroundStateProvider.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPart.h"
#include "ragdoll/RagdollSettings.h"

namespace {

class FakeGround : public IGroundStateProvider {
public:
    bool grounded = true;
    float since = 0.0f;
    bool IsGrounded() const override { return grounded; }
    float TimeSinceGrounded() const override { return grounded ? 0.0f : since; }
    // In the air the limit itself still counts as inside: 0.05 s passes a grace of 0.2 s, 0.5 s
    // does not, and a grace of zero passes nothing.
    bool WasGroundedWithin(float grace) const override { return grounded || (grace > 0.0f && since <= grace); }
};

class DeathImpactDebugDisplayTest : public SceneFixture {
protected:
    // The event belongs to the class, so a handler left over from one test would still be called
    // in the next.
    void TearDown() override { RagdollPart::OnDeathBoneImpact.Clear(); }
};

class GroundLandingDebugDisplayTest : public SceneFixture {
protected:
    void SetUp() override {
        display = scene.CreateGameObject("Display")->AddComponent<GroundLandingDebugDisplay>();
        display->debugApp = std::make_shared<DebugApp>();
    }
    void TearDown() override { RagdollPart::OnImpulseDeathSuppressed.Clear(); }
    ::Ragdoll* MakeRagdoll() {
        ::Ragdoll* r = scene.CreateGameObject("Rider")->AddComponent<::Ragdoll>();
        auto settings = std::make_shared<RagdollSettings>();
        // Fixes the grace the countdown text is computed from: 0.05 s in the air leaves 0.15 s.
        settings->groundLandingGroundedGraceSeconds = 0.2f;
        r->ragdollSettings = settings;
        // The ragdoll reads the fixture's own ground, so a test steers the panel by changing
        // ground and calling Tick.
        r->SetGroundStateProvider(&ground);
        return r;
    }
    // Drops the colours. In the tests with a provider, index 0 holds the grounded state, 1 the
    // suppression state and 3 the first history entry.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& l : display->Lines()) out.push_back(l.text);
        return out;
    }
    GroundLandingDebugDisplay* display = nullptr;
    FakeGround ground;
};

}  // namespace

TEST_F(DeathImpactDebugDisplayTest, ListsLethalImpactsNewestFirstAndKeepsTen) {
    auto* display = scene.CreateGameObject("Display")->AddComponent<DeathImpactDebugDisplay>();
    RagdollPart::OnDeathBoneImpact.Invoke(nullptr, 9.99f, 10.0f);  // below its threshold
    EXPECT_TRUE(display->Entries().empty());
    RagdollPart::OnDeathBoneImpact.Invoke(nullptr, 12.5f, 10.0f);
    ASSERT_EQ(display->Entries().size(), 1u);
    EXPECT_EQ(display->Entries()[0].BoneName, "(null)");
    EXPECT_TRUE(display->Entries()[0].ExceededThreshold);
    EXPECT_EQ(display->Lines(), (std::vector<std::string>{"(null) imp=12.50 th=10.00 ☠"}));

    // Impulses 20 to 31 follow the 12.5 already listed, 13 in all; the ten kept run from 31 down
    // to 22.
    for (int i = 0; i < 12; ++i) RagdollPart::OnDeathBoneImpact.Invoke(nullptr, 20.0f + static_cast<float>(i), 10.0f);
    EXPECT_EQ(display->Entries().size(), 10u);
    EXPECT_EQ(display->Lines().front(), "(null) imp=31.00 th=10.00 ☠") << "newest first";
    EXPECT_EQ(display->Lines().back(), "(null) imp=22.00 th=10.00 ☠") << "the oldest were dropped";

    display->Clear();
    EXPECT_TRUE(display->Entries().empty());
    display->SetEnabled(false);
    RagdollPart::OnDeathBoneImpact.Invoke(nullptr, 50.0f, 10.0f);
    EXPECT_TRUE(display->Entries().empty()) << "not listening while disabled";
}

TEST_F(GroundLandingDebugDisplayTest, WithoutAProviderShowsNotConnectedAndRecordsNoGraceEvents) {
    scene.CreateGameObject("Skater")->AddComponent<::Ragdoll>();  // no ground-state provider
    display->Tick();
    // No reading was stored, so there is no armed state that could turn to disarmed and leave an
    // entry.
    EXPECT_FALSE(display->HasArmedState());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"状態: プロバイダ未接続（Play 開始後に接続）", "", "── history ──",
                                                 "(まだイベントは発生していません)"}));
    EXPECT_TRUE(display->Entries().empty());
}

TEST_F(GroundLandingDebugDisplayTest, ArmedWhileGroundedThenGraceRunsOutOnce) {
    MakeRagdoll();
    display->Tick();
    // Tells whether a reading exists; WasArmed gives its value.
    EXPECT_TRUE(display->HasArmedState());
    EXPECT_TRUE(display->WasArmed());
    EXPECT_EQ(Texts()[0], "接地: YES");
    EXPECT_EQ(display->Lines()[1].text, "抑制: ARMED（接地中／垂直衝撃なら死亡回避）");
    EXPECT_EQ(display->Lines()[1].color, engine::DebugPanel::Cyan);

    ground.grounded = false;
    ground.since = 0.05f;
    // Off the ground but within the 0.2 s grace, so still armed.
    display->Tick();
    EXPECT_EQ(Texts()[0], "接地: NO（0.05s 前に離地）");
    EXPECT_EQ(Texts()[1], "抑制: ARMED（猶予残り 0.15s）");
    ground.since = 0.5f;
    // Moves the clock to 0.02 s, the time stamp the entry gets.
    Frame();
    display->Tick();
    // Finds the state already disarmed, so it must add no second entry.
    display->Tick();
    ASSERT_EQ(display->Entries().size(), 1u) << "one event when armed turns to disarmed";
    EXPECT_EQ(display->Entries()[0].Kind, GroundLandingDebugDisplay::EntryKind::GraceElapsed);
    EXPECT_EQ(display->Lines()[1].text, "抑制: DISARMED（猶予経過／着地でも死亡しうる）");
    EXPECT_EQ(display->Lines()[1].color, engine::DebugPanel::Yellow);
    EXPECT_EQ(Texts()[3], "t=0.02s 接地猶予が経過 → 抑制OFF(以降は着地でも死亡しうる)") << "one 0.02 s frame in";
}

TEST_F(GroundLandingDebugDisplayTest, SavedLandingsAreListedAndPrunedAfterTheirLifetime) {
    MakeRagdoll();
    RagdollPart::OnImpulseDeathSuppressed.Invoke(nullptr, 42.25f, 12.4f);
    ASSERT_EQ(display->Entries().size(), 1u);
    // 42.25 is exact in binary, a tie that rounds to the even digit in 42.2; 12.4 rounds to 12.
    EXPECT_EQ(Texts()[3], "t=0.00s (null) imp=42.2 ang=12° → SAVED(死亡回避)");
    Frames(200, 0.02f);  // 4 s
    // Ageing is checked after a Tick: 4 s keeps the entry and 7 s drops it, so the default
    // lifetime lies between.
    display->Tick();
    EXPECT_EQ(display->Entries().size(), 1u);
    Frames(150, 0.02f);  // 7 s in all
    display->Tick();
    EXPECT_TRUE(display->Entries().empty());

    display->entryLifetimeSeconds = 0.0f;  // kept until pushed out
    RagdollPart::OnImpulseDeathSuppressed.Invoke(nullptr, 1.0f, 1.0f);
    // 10 s, longer than the 7 s that removed the entry above.
    Frames(500, 0.02f);
    display->Tick();
    EXPECT_EQ(display->Entries().size(), 1u);
}

TEST_F(GroundLandingDebugDisplayTest, AHistoryOfZeroOrOneKeepsOneEntry) {
    for (int limit : {0, 1}) {
        SCOPED_TRACE(limit);
        // Both rounds share one display, so the second must not start with the first round's
        // entry.
        display->Clear();
        display->maxEntries = limit;
        RagdollPart::OnImpulseDeathSuppressed.Invoke(nullptr, 1.0f, 1.0f);
        // Pushes out the first landing. A limit of zero acts as one here, so the newest entry
        // still stays.
        RagdollPart::OnImpulseDeathSuppressed.Invoke(nullptr, 2.0f, 1.0f);
        ASSERT_EQ(display->Entries().size(), 1u);
        EXPECT_EQ(display->Entries()[0].Impulse, 2.0f);
    }
}

TEST_F(GroundLandingDebugDisplayTest, SuppressionSwitchedOffReadsAsDisabled) {
    ::Ragdoll* r = MakeRagdoll();
    auto settings = std::make_shared<RagdollSettings>();
    settings->groundLandingImpulseDeathSuppressionEnabled = false;
    // Replaces the settings from MakeRagdoll. The ground still reports grounded, which would arm
    // the suppression, so the switch must win over it.
    r->ragdollSettings = settings;
    display->Tick();
    EXPECT_FALSE(display->WasArmed());
    EXPECT_EQ(display->Lines()[1].text, "抑制: 無効（設定 OFF）");
    // Grey sets the switched-off setting apart from the yellow of a grace that ran out.
    EXPECT_EQ(display->Lines()[1].color, engine::DebugPanel::Grey);
}
