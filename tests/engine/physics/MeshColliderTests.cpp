// MeshCollider: static triangle meshes carry bodies, answer rays from the front, are
// left out of bodies, refuse bad data, and let bodies slide over triangle seams
// without bumps.
#include <cmath>

#include "PhysicsTestFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"

namespace engine::test {
namespace {

class MeshColliderTest : public PhysicsFixture {
protected:
    /// A flat grid of n x n quads (2 triangles each) of `cell` m, centred on the origin, facing up.
    static std::shared_ptr<TriangleMesh> Grid(int n, float cell) {
        auto mesh = std::make_shared<TriangleMesh>();
        const float half = 0.5f * n * cell;
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x) mesh->vertices.push_back({x * cell - half, 0, z * cell - half});
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                const int i = z * (n + 1) + x;
                // Wound so that the faces look up (+Y).
                mesh->indices.insert(mesh->indices.end(), {i, i + n + 1, i + 1, i + 1, i + n + 1, i + n + 2});
            }
        return mesh;
    }
    MeshCollider* MeshGround(int n, float cell) {
        auto* m = Make("MeshGround", {0, 0, 0})->AddComponent<MeshCollider>();
        m->SetMesh(Grid(n, cell));
        return m;
    }
};

TEST_F(MeshColliderTest, CarriesBodiesAndAnswersRays) {
    MeshGround(10, 2.0f);
    GameObject* box = CreateBox("Box", {0.3f, 1, 0.7f}, {0.5f, 0.5f, 0.5f}, 1);
    StepFixed(100);
    EXPECT_NEAR(box->transform()->Position().y, 0.25f, 0.01f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 5, 3}, Vector3::Down(), hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.collider->gameObject()->Name(), "MeshGround");
    EXPECT_FALSE(Physics::Raycast({3, -5, 3}, Vector3::Up())) << "back faces do not answer rays";
}

TEST_F(MeshColliderTest, SlidingAcrossTriangleSeamsDoesNotBump) {
    // A box sliding over a fine mesh keeps to the surface like on one flat box.
    Physics::SetGravity({0, -9.81f, 0});
    MeshGround(40, 0.5f);
    GameObject* box = CreateBox("Slider", {-8, 0.25f, 0.1f}, {0.5f, 0.5f, 0.5f}, 1);
    box->GetComponent<BoxCollider>()->SetFriction(0.0f);
    auto* rb = box->GetComponent<Rigidbody>();
    StepFixed(5);
    rb->SetVelocity({8, 0, 0.5f});
    float highest = 0.0f, fastestUp = 0.0f;
    for (int i = 0; i < 100; ++i) {
        StepFixed(1);
        highest = std::max(highest, rb->Position().y);
        fastestUp = std::max(fastestUp, rb->Velocity().y);
    }
    EXPECT_GT(rb->Position().x, 0.0f);
    EXPECT_LT(highest, 0.26f);
    EXPECT_LT(fastestUp, 0.1f);
}

TEST_F(MeshColliderTest, UnderABodyItIsLeftOutWithAWarning) {
    LogCapture log;
    GameObject* go = CreateBox("Body", {0, 5, 0}, {1, 1, 1}, 1);
    go->AddComponent<MeshCollider>()->SetMesh(Grid(2, 1.0f));
    StepFixed(1);
    EXPECT_TRUE(log.Contains(LogType::Warning, "triangle meshes collide only as static colliders"));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider, go->GetComponent<BoxCollider>());
}

TEST_F(MeshColliderTest, BadMeshesAreRefusedAndTheOldOneKept) {
    auto* m = MeshGround(2, 1.0f);
    const auto good = m->Mesh();
    LogCapture log;
    m->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1});
    m->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    m->SetMesh({{0, std::nanf(""), 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    EXPECT_EQ(log.Count(LogType::Error), 3);
    EXPECT_TRUE(log.Contains(LogType::Error, "not a multiple of three"));
    EXPECT_TRUE(log.Contains(LogType::Error, "index 7 is out of range"));
    EXPECT_EQ(m->Mesh(), good);
    EXPECT_TRUE(Physics::Raycast({0.2f, 5, 0.2f}, Vector3::Down()));
}

TEST_F(MeshColliderTest, AnEmptyMeshCollidesWithNothing) {
    LogCapture log;
    Make("Empty", {0, 0, 0})->AddComponent<MeshCollider>();
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::Down()));
    EXPECT_TRUE(log.Contains(LogType::Warning, "has no triangles"));
}

}  // namespace
}  // namespace engine::test
