/*
 * Checks how three sensor types count the ground colliders inside a trigger sphere, with the same
 * two tests run on each type. Build hangs the sensor on a kinematic sphere, Block adds a box, and
 * physics steps deliver the enters and exits that change the count. The second test calls the
 * handlers directly instead, to get exits without matching enters.
 */
#include "ragdoll/GroundContactSensor.h"

#include <gtest/gtest.h>

#include "engine/physics/SphereCollider.h"
#include "ragdoll/GroundPenetrationDetector.h"
#include "ragdoll/RecoveryTriggerSphere.h"
#include "ragdoll/RiderWorld.h"
#include "ragdoll/SphereGravityChecker.h"

namespace {

/// The three sensors behave alike; each is tested through real triggers.
template <class Sensor>
class GroundContactSensorTests : public testsupport::RiderWorld {
protected:
    void Build() {
        carrier = scene->CreateGameObject("Knee");
        carrier->transform()->SetPosition({0, 5, 0});
        auto* rb = carrier->AddComponent<engine::Rigidbody>();
        rb->SetKinematic(true);
        auto* trigger = carrier->AddComponent<engine::SphereCollider>();
        trigger->SetRadius(0.3f);
        trigger->SetTrigger(true);
        sensor = carrier->AddComponent<Sensor>();
        // A bit mask by layer number: 8 + 8192. Layer 9 would be 512, which is not in it.
        sensor->groundLayers = (1 << 3) | (1 << 13);  // "Ground" and "KillGround"
    }
    engine::GameObject* Block(const char* name, int layer, const engine::Vector3& at) {
        engine::GameObject* g = scene->CreateGameObject(name);
        g->SetLayer(layer);
        g->transform()->SetPosition(at);
        g->AddComponent<engine::BoxCollider>()->SetSize({1, 0.2f, 1});
        return g;
    }
    engine::GameObject* carrier = nullptr;
    Sensor* sensor = nullptr;
};

using SensorTypes = ::testing::Types<GroundPenetrationDetector, RecoveryTriggerSphere, SphereGravityChecker>;
TYPED_TEST_SUITE(GroundContactSensorTests, SensorTypes);

TYPED_TEST(GroundContactSensorTests, CountsGroundCollidersInsideTheVolume) {
    // The base class depends on the type parameter, so its members are found only through this->.
    this->Build();
    this->Step(2);
    EXPECT_FALSE(this->sensor->IsContacting());
    engine::GameObject* a = this->Block("Floor", 3, {0, 5, 0});
    this->Block("Pit", 13, {0, 5.1f, 0});
    // Spans heights 4.8 to 5.0 and so lies in the 0.3 sphere at 5; only the layer mask leaves it
    // out.
    this->Block("Rider", 9, {0, 4.9f, 0});  // not ground
    this->Step(2);
    EXPECT_EQ(this->sensor->ContactCount(), 2);
    engine::GameObject::DestroyImmediate(a);
    this->Step(2);
    EXPECT_EQ(this->sensor->ContactCount(), 1);
    // Switched off, it forgets.
    this->sensor->SetEnabled(false);
    // The Pit is still inside and no step has run, so the zero comes from the switch-off itself.
    EXPECT_EQ(this->sensor->ContactCount(), 0);
    EXPECT_FALSE(this->sensor->IsContacting());
}

TYPED_TEST(GroundContactSensorTests, ExitWithoutEnterNeverGoesBelowZero) {
    this->Build();
    // 15 units above the sensor, so physics adds no enter of its own.
    engine::GameObject* floor = this->Block("Floor", 3, {0, 20, 0});
    this->sensor->OnTriggerExit(floor->template GetComponent<engine::BoxCollider>());
    EXPECT_EQ(this->sensor->ContactCount(), 0);
    this->sensor->OnTriggerEnter(floor->template GetComponent<engine::BoxCollider>());
    this->sensor->OnTriggerExit(floor->template GetComponent<engine::BoxCollider>());
    this->sensor->OnTriggerExit(floor->template GetComponent<engine::BoxCollider>());
    EXPECT_EQ(this->sensor->ContactCount(), 0);
}

}  // namespace
