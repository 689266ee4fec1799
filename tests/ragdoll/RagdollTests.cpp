/*
 * Takes a small ragdoll through arming, disarming and death and checks the traces that these leave
 * on joints, velocities, materials, camera shake and audio voices. The first call that reports a
 * death fixes the cause, and later calls change nothing. With settings present, that one call also
 * sets off the explosion, paint, shake and sound, so a test prepares camera, renderers or audio
 * device beforehand. Joint removal is checked one step later, the rest right after the call.
 */
#include "ragdoll/Ragdoll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioTestSignals.h"
#include "engine/assets/Resources.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "common/CameraManager.h"
#include "common/CameraShaker.h"
#include "ragdoll/RiderWorld.h"
#include "ragdoll/SoundSettings.h"

namespace {

using engine::Vector3;

class RagdollTests : public testsupport::RiderWorld {
protected:
    // Null is a valid argument and stands for a ragdoll without settings, which some tests need.
    // The order of the names fixes the indices: parts[0] is Hips, parts[2] is Head, bones[3] is
    // Left_Arm.
    void Build(std::shared_ptr<const RagdollSettings> s = std::make_shared<RagdollSettings>()) {
        settings = s;
        body = BuildRagdoll("Body", {"Hips", "Spine_1", "Head", "Left_Arm"}, settings);
    }
    std::shared_ptr<const RagdollSettings> settings;
    MiniRagdoll body;
};

TEST_F(RagdollTests, ArmsAfterTheDelayOfGameTime) {
    Build();
    // Set before the first step, so the countdown uses it. The checks fall at 0.45 s and 0.55 s,
    // either side of the limit, so rounding of the step count cannot tip them.
    body.ragdoll->deathDetectionDelay = 0.5f;
    StepSeconds(0.45f);
    EXPECT_FALSE(body.ragdoll->IsDeathDetectionActive());
    StepSeconds(0.1f);
    EXPECT_TRUE(body.ragdoll->IsDeathDetectionActive());
}

// Three deaths in a row, and the contact stays the cause. The late kill ground call must not set
// its mark either.
TEST_F(RagdollTests, FirstDeathAndItsCauseStand) {
    Build();
    body.ragdoll->OnDeath(body.parts[2], DeathCause::Contact);
    body.ragdoll->OnDeath(body.parts[2], DeathCause::HitCube);
    body.ragdoll->OnDeathByKillGround(body.parts[2]);
    EXPECT_TRUE(body.ragdoll->IsDead());
    EXPECT_EQ(body.ragdoll->LastDeathCause(), DeathCause::Contact);
    EXPECT_FALSE(body.ragdoll->IsDeadByKillGround());
}

TEST_F(RagdollTests, KillGroundDeathIsMarked) {
    Build();
    body.ragdoll->OnDeathByKillGround(nullptr);  // callers may have no part
    EXPECT_TRUE(body.ragdoll->IsDeadByKillGround());
    EXPECT_EQ(body.ragdoll->LastDeathCause(), DeathCause::KillGround);
}

TEST_F(RagdollTests, DisarmingRaisesTheBreakLimitsAndTheScheduledArmingStillRuns) {
    auto s = std::make_shared<RagdollSettings>();
    s->goalJointBreakForce = 1234.0f;
    s->goalJointBreakTorque = 567.0f;
    Build(s);
    Step(1);
    // Disarming lifts the joint limits at once but does not cancel the arming that is still
    // pending, so 1.1 s later detection is on. Disarming after that point does turn it off.
    body.ragdoll->DeactivateDeathDetection();  // cleared before the delay was up
    for (auto* j : body.root->GetComponentsInChildren<engine::CharacterJoint>()) {
        EXPECT_FLOAT_EQ(j->BreakForce(), 1234.0f);
        EXPECT_FLOAT_EQ(j->BreakTorque(), 567.0f);
    }
    StepSeconds(1.1f);
    EXPECT_TRUE(body.ragdoll->IsDeathDetectionActive());
    body.ragdoll->DeactivateDeathDetection();
    EXPECT_FALSE(body.ragdoll->IsDeathDetectionActive());
}

// Without settings to read from, fixed limits of 100000 are used; they are finite, unlike the
// infinite force of an untouched joint.
TEST_F(RagdollTests, DisarmingWithoutSettingsUsesLargeFiniteLimits) {
    Build(nullptr);
    body.ragdoll->DeactivateDeathDetection();
    for (auto* j : body.root->GetComponentsInChildren<engine::CharacterJoint>()) {
        EXPECT_FLOAT_EQ(j->BreakForce(), 100000.0f);
        EXPECT_FLOAT_EQ(j->BreakTorque(), 100000.0f);
    }
}

TEST_F(RagdollTests, DeathTearsTheBodyApartPaintsItAndShakesTheCamera) {
    auto s = std::make_shared<RagdollSettings>();
    auto death = std::make_shared<engine::Material>();
    s->ragdollDeathMaterial = death;
    s->ragdollExplosionForce = 4.0f;
    Build(s);
    engine::GameObject* cam = scene->CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    auto* shaker = cam->AddComponent<CameraShaker>();
    scene->CreateGameObject("Cameras")->AddComponent<CameraManager>();
    auto* look = body.bones[1]->AddComponent<engine::MeshRenderer>();
    look->SetSharedMaterials({std::make_shared<engine::Material>(), std::make_shared<engine::Material>()});
    auto* hidden = body.bones[3]->AddComponent<engine::MeshRenderer>();
    hidden->SetSharedMaterials({std::make_shared<engine::Material>()});
    hidden->SetEnabled(false);  // only active renderers are painted
    Step(1);
    RagdollPart* head = body.parts[2];
    // Placed after the step and right before the death, so the distance of 6 m is exact when the
    // shake is worked out.
    cam->transform()->SetPosition(head->transform()->Position() + Vector3{0, 0, 6});
    // Makes sure that there are joints to lose, as otherwise the empty list at the end would prove
    // nothing.
    const int joints = static_cast<int>(body.root->GetComponentsInChildren<engine::CharacterJoint>().size());
    ASSERT_GT(joints, 0);

    body.ragdoll->OnDeath(head, DeathCause::ForceKill);
    // Bodies near the origin are thrown away from it at once (impulse mode).
    const Vector3 away = body.bones[3]->GetComponent<engine::Rigidbody>()->Velocity();
    EXPECT_GT(away.y, 0.1f);
    for (const auto& m : look->SharedMaterials()) EXPECT_EQ(m.get(), death.get());
    EXPECT_NE(hidden->SharedMaterials()[0].get(), death.get());
    EXPECT_EQ(shaker->ActiveShakeCount(), 1);
    // 6 m of 30 leaves 0.8 of the base magnitude 0.2, which is 0.16.
    EXPECT_NEAR(shaker->AccumulatedMagnitude(), (1.0f - 6.0f / 30.0f) * 0.2f, 1e-4f);
    Step(1);
    EXPECT_TRUE(body.root->GetComponentsInChildren<engine::CharacterJoint>().empty());
}

// At 45 m the straight fade would give 1 - 45/30 = -0.5, so the result has to be held at zero. The
// shake is still registered.
TEST_F(RagdollTests, ShakeFadesToNothingAtThirtyMetres) {
    Build();
    engine::GameObject* cam = scene->CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    auto* shaker = cam->AddComponent<CameraShaker>();
    scene->CreateGameObject("Cameras")->AddComponent<CameraManager>();
    cam->transform()->SetPosition(body.parts[2]->transform()->Position() + Vector3{0, 0, 45});
    body.ragdoll->OnDeath(body.parts[2], DeathCause::ForceKill);
    EXPECT_EQ(shaker->ActiveShakeCount(), 1);  // still a shake, of no size
    EXPECT_FLOAT_EQ(shaker->AccumulatedMagnitude(), 0.0f);
}

// The death is recorded, but nothing else follows: joints remain and the arm does not move.
TEST_F(RagdollTests, WithoutSettingsOnlyTheLatchHolds) {
    Build(nullptr);
    Step(1);
    body.ragdoll->OnDeath(body.parts[0], DeathCause::ForceKill);
    EXPECT_TRUE(body.ragdoll->IsDead());
    Step(1);
    EXPECT_FALSE(body.root->GetComponentsInChildren<engine::CharacterJoint>().empty());
    EXPECT_NEAR(body.bones[3]->GetComponent<engine::Rigidbody>()->Velocity().Magnitude(), 0.0f, 1e-4f);
}

TEST_F(RagdollTests, WithoutExplosionTheJointsHold) {
    auto s = std::make_shared<RagdollSettings>();
    s->ragdollExplosionEnabled = false;
    Build(s);
    Step(1);
    body.ragdoll->OnDeath(body.parts[0], DeathCause::ForceKill);
    // Gives a delayed joint removal the time to happen, so that the check after it means
    // something.
    Step(1);
    EXPECT_FALSE(body.root->GetComponentsInChildren<engine::CharacterJoint>().empty());
}

struct SoundCase {
    const char* name;
    bool enabled;
    bool withClip;  // else the one slot is empty
    // Voices in use on the device right after the death.
    int voices;
};

class RagdollSoundTests : public RagdollTests, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(RagdollSoundTests, DeathPlaysOneClipOfTheEntryAtThePart) {
    const SoundCase& c = GetParam();
    auto device = engine::AudioDevice::OpenNull();
    // Must come before the death, since the sound is played on the current device.
    device->MakeCurrent();
    auto clip = std::make_shared<engine::AudioClip>("Crash", 8000, 1, std::vector<int16_t>(8000, 1000));
    auto sounds = std::make_shared<SoundSettings>();
    sounds->seRagdollBreak.enabled = c.enabled;
    // One slot, so the choice of a clip cannot change the outcome. A null entry must be passed
    // over without starting a voice.
    sounds->seRagdollBreak.clips = {c.withClip ? clip : nullptr};
    sounds->seRagdollBreak.volume = 0.7f;
    auto s = std::make_shared<RagdollSettings>();
    s->soundSettings = sounds;
    Build(s);
    body.ragdoll->OnDeath(body.parts[2], DeathCause::ForceKill);
    EXPECT_EQ(device->VoiceCount(), c.voices);
}

TEST_F(RagdollTests, ShippedSoundSettingsMakeADeathAudible) {
    std::string error;
    auto device = engine::AudioDevice::OpenLoopback(44100, &error);
    // A machine without a loopback device skips the test instead of failing it.
    if (!device) GTEST_SKIP() << error;
    device->MakeCurrent();
    auto shipped = engine::Resources::Load<RagdollSettings>("RagdollSettings");
    ASSERT_NE(shipped, nullptr);
    ASSERT_NE(shipped->soundSettings, nullptr);
    EXPECT_FALSE(shipped->soundSettings->seRagdollBreak.clips.empty());
    EXPECT_FALSE(shipped->soundSettings->seRagdollPartBreak.clips.empty());
    // ASSERT here, because an empty slot picked at death would make the later silence hard to
    // explain.
    for (const auto& clip : shipped->soundSettings->seRagdollBreak.clips) ASSERT_NE(clip, nullptr);
    Build(shipped);
    // Renders interleaved stereo, two samples per frame: 0.2 s is 8820 frames or 17640 samples.
    // Each call also moves the device's time on, so successive calls hear successive stretches.
    auto render = [&](float seconds) {
        std::vector<int16_t> out(static_cast<size_t>(seconds * 44100.0f) * 2);
        EXPECT_TRUE(device->RenderSamples(out.data(), static_cast<int>(out.size() / 2)));
        return out;
    };
    // Heard from beside the head, as the camera would.
    device->SetListener(body.parts[2]->transform()->Position() + Vector3{0, 0, -2}, engine::Quaternion::Identity());
    EXPECT_LT(audiotest::Rms(render(0.2f), 0), 1e-4);  // silence before
    body.ragdoll->OnDeath(body.parts[2], DeathCause::ForceKill);
    const double crash = audiotest::Rms(render(0.4f), 0);
    EXPECT_GT(crash, 0.01) << "the death crunch should be clearly audible";
    // Thrown away; it lets the sound run out, so the next check listens from 1.4 s after the
    // death.
    render(1.0f);
    EXPECT_LT(audiotest::Rms(render(0.2f), 0), 1e-4);  // and over
}

// A voice needs both the switch and a clip; each of the other cases takes one of them away.
INSTANTIATE_TEST_SUITE_P(Table, RagdollSoundTests,
                         ::testing::Values(SoundCase{"Plays", true, true, 1}, SoundCase{"SwitchedOff", false, true, 0},
                                           SoundCase{"EmptySlot", true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
