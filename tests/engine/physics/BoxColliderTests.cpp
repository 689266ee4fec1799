// BoxCollider seam ends: a surface built from several static boxes lets a fast body
// slide over the joints where the boxes' ends are marked as seams, also when the body
// has sunk a little below the next box's top or sweeps with continuous detection,
// while unmarked (real) ends, sides and moving boxes stay solid.
#include <algorithm>

#include "PhysicsTestFixture.h"

namespace engine::test {
namespace {

class BoxColliderTest : public PhysicsFixture {
protected:
    // Two road boxes along +X (their local z), 0.1 m thick, the second one's top `step`
    // metres higher than the first's: like a body sunk that deep into the first, the
    // slider meets the second's end face at the joint.
    void Road(float step, bool seams) {
        const Quaternion alongX = Quaternion::Euler(0, 90, 0);
        auto* a = CreateBox("RoadA", {-5, -0.05f, 0}, {3, 0.1f, 10}, 0, alongX)->GetComponent<BoxCollider>();
        auto* b = CreateBox("RoadB", {5, -0.05f + step, 0}, {3, 0.1f, 10}, 0, alongX)->GetComponent<BoxCollider>();
        a->SetSeamEnds(false, seams);
        b->SetSeamEnds(seams, false);
        a->SetFriction(0.0f);
        b->SetFriction(0.0f);
    }
    /// A light board-like box sliding toward +X at speed; returns its body.
    Rigidbody* Slider(float speed, CollisionDetectionMode mode) {
        GameObject* go = CreateBox("Slider", {-3, 0.06f, 0}, {0.8f, 0.11f, 0.21f}, 3.5f);
        go->GetComponent<BoxCollider>()->SetFriction(0.0f);
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetCollisionDetection(mode);
        StepFixed(3);
        rb->SetVelocity({speed, 0, 0});
        return rb;
    }
};

struct SeamCase {
    const char* name;
    bool seams;
    CollisionDetectionMode mode;
    float speed;  // m/s (a discrete body must move less per step than the step is high)
    bool passes;  // the slider keeps most of its speed past the joint
};

class BoxColliderSeams : public BoxColliderTest, public ::testing::WithParamInterface<SeamCase> {};

TEST_P(BoxColliderSeams, ABodySlidesOverASeamButStrikesARealEnd) {
    const SeamCase& c = GetParam();
    Road(0.05f, c.seams);
    Rigidbody* rb = Slider(c.speed, c.mode);
    float slowest = c.speed, highest = 0.0f;
    for (int i = 0; i < static_cast<int>(12.0f / c.speed / kDt); ++i) {
        StepFixed(1);
        slowest = std::min(slowest, rb->Velocity().x);
        highest = std::max(highest, rb->Position().y);
    }
    if (c.passes) {
        EXPECT_GT(rb->Position().x, 5.0f);
        EXPECT_GT(slowest, 0.8f * c.speed) << "the joint stopped the body";
        EXPECT_LT(highest, 0.3f) << "the joint threw the body up";
    } else {
        EXPECT_LT(slowest, 0.8f * c.speed) << "an unmarked end let the body through unhindered";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxColliderSeams,
                         ::testing::Values(
                             SeamCase{"SeamDiscrete", true, CollisionDetectionMode::Discrete, 2.0f, true},
                             SeamCase{"SeamContinuous", true, CollisionDetectionMode::ContinuousDynamic, 8.0f, true},
                             SeamCase{"RealEndDiscrete", false, CollisionDetectionMode::Discrete, 2.0f, false},
                             SeamCase{"RealEndContinuous", false, CollisionDetectionMode::ContinuousDynamic, 8.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxColliderTest, ASeamBoxStillHoldsBodiesUpAndItsSidesStaySolid) {
    const Quaternion alongX = Quaternion::Euler(0, 90, 0);
    auto* road = CreateBox("Road", {0, -0.05f, 0}, {3, 0.1f, 10}, 0, alongX)->GetComponent<BoxCollider>();
    road->SetSeamEnds(true, true);
    // A resting body stays on the top.
    GameObject* resting = CreateBox("Resting", {0, 0.3f, 0}, {0.4f, 0.4f, 0.4f}, 1);
    // A body thrown at the side (local x, world -Z side) bounces off it.
    GameObject* side = CreateBox("Side", {0, -0.05f, -2.5f}, {0.2f, 0.05f, 0.2f}, 1);
    side->GetComponent<Rigidbody>()->SetUseGravity(false);
    StepFixed(2);
    side->GetComponent<Rigidbody>()->SetVelocity({0, 0, 6});
    StepFixed(60);
    EXPECT_NEAR(resting->transform()->Position().y, 0.2f, 0.02f);
    EXPECT_LT(side->transform()->Position().z, -1.5f) << "the side face let a body in";
}

TEST_F(BoxColliderTest, SeamEndsCanBeChangedAndReadBack) {
    auto* box = CreateBox("Road", {0, 0, 0}, {1, 1, 1}, 0)->GetComponent<BoxCollider>();
    EXPECT_FALSE(box->SeamBack());
    EXPECT_FALSE(box->SeamFront());
    box->SetSeamEnds(true, false);
    EXPECT_TRUE(box->SeamBack());
    EXPECT_FALSE(box->SeamFront());
    box->SetSeamEnds(false, true);
    StepFixed(1);
    EXPECT_FALSE(box->SeamBack());
    EXPECT_TRUE(box->SeamFront());
}

}  // namespace
}  // namespace engine::test
