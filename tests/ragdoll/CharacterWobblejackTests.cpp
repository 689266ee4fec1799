#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <cstdio>
#include <cstdlib>

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollStabilizer.h"
#include "engine/assets/Resources.h"
#include "ragdoll/RiderPoser.h"
#include "ragdoll/RiderWorld.h"
#include "ragdoll/WobblejackSettings.h"
#include "ragdoll/WobblejackBoardConnector.h"

namespace {

class CharacterWobblejackTests : public testsupport::RiderWorld {};

float Env(const char* n, float d) {
    const char* v = std::getenv(n);
    return v ? std::strtof(v, nullptr) : d;
}

TEST_F(CharacterWobblejackTests, Explore) {
    if (std::getenv("ITER")) {
        engine::PhysicsSettings ps = engine::PhysicsSettings::Project();
        ps.solverIterations = static_cast<int>(Env("ITER", 20));
        engine::PhysicsSettings::SetProject(ps);
        scene = std::make_unique<engine::Scene>("RiderTest2");
        scene->MakeActive();
    }
    Ground();
    engine::GameObject* rider = Rider();
    ASSERT_NE(rider, nullptr);
    auto* stab = rider->GetComponent<RagdollStabilizer>();
    auto s = std::make_shared<RagdollSettings>(*stab->ragdollSettings);
    s->ragdollUprightTorque = Env("GAIN", s->ragdollUprightTorque);
    s->ragdollAngularDamping = Env("DAMP", s->ragdollAngularDamping);
    s->lowerBodyTorqueMultiplier = Env("LOWER", s->lowerBodyTorqueMultiplier);
    s->upperBodyTorqueMultiplier = Env("UPPER", s->upperBodyTorqueMultiplier);
    stab->ragdollSettings = s;
    rider->GetComponent<Ragdoll>()->deathDetectionDelay = 1000.0f;
    auto* hips = rider->transform()->FindDeep("Hips");
    for (auto* rb : rider->GetComponentsInChildren<engine::Rigidbody>()) {
        rb->SetAngularDrag(Env("ADRAG", rb->AngularDrag()));
        if (rb->Name().find("Foot") != std::string::npos) { rb->SetMass(Env("FOOTMASS", rb->Mass())); rb->SetAngularDrag(Env("FOOTDRAG", rb->AngularDrag())); }
        if (rb->Name() == "Hips") { rb->SetMass(Env("HIPSMASS", rb->Mass())); rb->SetAngularDrag(Env("HIPSDRAG", rb->AngularDrag())); }
        if (rb->Name().find("Thigh") != std::string::npos || rb->Name().find("_Leg") != std::string::npos) rb->SetAngularDrag(Env("LEGDRAG", rb->AngularDrag()));
        if (rb->Name().find("Spine") != std::string::npos || rb->Name() == "Head") rb->SetAngularDrag(Env("SPINEDRAG", rb->AngularDrag()));
        if (rb->Name() == "Board") rb->SetMass(Env("BOARDMASS", rb->Mass()));
        rb->SetMaxAngularVelocity(Env("MAXW", rb->MaxAngularVelocity()));
        if (std::getenv("NOINTERP")) rb->SetInterpolation(engine::RigidbodyInterpolation::None);
        if (rb->Name().find("Arm") != std::string::npos || rb->Name().find("Hand") != std::string::npos) rb->SetAngularDrag(Env("ARMDRAG", rb->AngularDrag()));
        if (rb->Name().find("Hand") != std::string::npos) { rb->SetMass(Env("HANDMASS", rb->Mass())); rb->SetAngularDrag(Env("HANDDRAG", rb->AngularDrag())); }
    }
    std::map<std::string, float> worst;
    std::map<std::string, int> over;
    auto poses = engine::Resources::Load<RagdollPoseData>("WobblejackPoseData");
    ASSERT_TRUE(poses);
    testsupport::RiderPoser poser(*rider);
    const char* poseName = std::getenv("POSE");
    const RagdollPoseData::Pose* pose = poseName ? poses->FindPose(poseName) : nullptr;
    RagdollPoseData::Pose rest;
    if (poseName && std::string(poseName) == "REST") {
        for (auto* rb : rider->GetComponentsInChildren<engine::Rigidbody>())
            if (rb->Name() != "Board") rest.bones.push_back({rb->Name(), rb->transform()->LocalEulerAngles()});
        pose = &rest;
    }
    struct Driver : engine::Behaviour {
        testsupport::RiderPoser* p; const RagdollPoseData::Pose* pose;
        int ExecutionOrder() const override { return -100; }
        int n = 0;
        void FixedUpdate() override { if (!std::getenv("ONCE") || n++ < 1) p->Apply(pose); }
    };
    if (pose && std::getenv("DIFF")) {
        Step(1);
        poser.Apply(pose);
        for (const auto& b : stab->BoneStates())
            if (b.rigidbody) std::printf("   %-14s target-current %.1f deg\n", b.rigidbody->Name().c_str(), engine::Quaternion::Angle(b.initialRotation, b.rigidbody->Rotation()));
    }
    if (pose) { auto* d = rider->AddComponent<Driver>(); d->p = &poser; d->pose = pose; }
    if (std::getenv("PINHIPS")) hips->gameObject()->GetComponent<engine::Rigidbody>()->SetKinematic(true);
    if (std::getenv("PINBOARD")) {
        auto* board = rider->transform()->Find("Board")->gameObject()->GetComponent<engine::Rigidbody>();
        board->SetKinematic(true);
    }
    if (std::getenv("EARLY")) {
        auto* hb = hips->gameObject()->GetComponent<engine::Rigidbody>();
        auto* lt = rider->transform()->FindDeep("Left_Thigh")->gameObject()->GetComponent<engine::Rigidbody>();
        auto* ll = rider->transform()->FindDeep("Left_Leg")->gameObject()->GetComponent<engine::Rigidbody>();
        for (int k = 0; k < 60; ++k) {
            Step(1);
            std::printf("  step %d hipsY=%.3f tilt=%.2f wH=(%.2f %.2f %.2f) wT=%.2f wL=%.2f\n", k, hips->Position().y,
                        engine::Vector3::Angle(hips->Up(), engine::Vector3::Up()), hb->AngularVelocity().x, hb->AngularVelocity().y, hb->AngularVelocity().z,
                        lt->AngularVelocity().Magnitude(), ll->AngularVelocity().Magnitude());
        }
    }
    for (int i = 0; i < 20; ++i) {
        float maxW = 0;
        std::string maxName;
        for (int k = 0; k < 30; ++k) {
            Step(1);
            for (auto* rb : rider->GetComponentsInChildren<engine::Rigidbody>())
            {
                if (rb->AngularVelocity().Magnitude() > maxW) { maxW = rb->AngularVelocity().Magnitude(); maxName = rb->Name(); }
                if (engine::Time::TimeSinceStart() > 2.0f) { worst[rb->Name()] = std::max(worst[rb->Name()], rb->AngularVelocity().Magnitude()); if (rb->AngularVelocity().Magnitude() > 0.5f) over[rb->Name()]++; }
            }
        }
        std::printf("t=%.2f hips=(%.3f %.3f %.3f) tilt=%.1f maxW=%.2f (%s)\n", engine::Time::TimeSinceStart(),
                    hips->Position().x, hips->Position().y, hips->Position().z,
                    engine::Vector3::Angle(hips->Up(), engine::Vector3::Up()), maxW, maxName.c_str());
        if (std::getenv("TRACE") && i == 10) {
            for (int k = 0; k < 12; ++k) {
                Step(1);
                std::string line;
                for (auto* rb : rider->GetComponentsInChildren<engine::Rigidbody>()) {
                    if (rb->Name() != std::getenv("TRACE")) continue;
                    auto w = rb->AngularVelocity();
                    std::printf("    %s w=(%.2f %.2f %.2f) v=(%.3f %.3f %.3f)\n", rb->Name().c_str(), w.x, w.y, w.z, rb->Velocity().x, rb->Velocity().y, rb->Velocity().z);
                }
            }
        }
        if (std::getenv("WORST") && i == 19) { for (auto& [n, w] : worst) std::printf("   worst %-14s %.2f %d\n", n.c_str(), w, over[n]); }
        if (std::getenv("BONES") && (i == 0 || i == 19)) {
            for (auto* rb : rider->GetComponentsInChildren<engine::Rigidbody>()) {
                auto* j = rb->GetComponent<engine::CharacterJoint>();
                float sep = 0;
                if (j && j->ConnectedBody()) sep = engine::Vector3::Distance(rb->transform()->TransformPoint(j->Anchor()), j->ConnectedBody()->transform()->TransformPoint(j->ConnectedAnchor()));
                std::printf("   %-14s w=%.2f sep=%.4f force=%.0f torque=%.0f\n", rb->Name().c_str(), rb->AngularVelocity().Magnitude(), sep,
                            j ? j->CurrentForce().Magnitude() : 0.f, j ? j->CurrentTorque().Magnitude() : 0.f);
            }
        }
    }
}

}  // namespace
