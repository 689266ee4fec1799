// What a camera's queue holds: culled, layer-masked, batched by mesh whatever the colour,
// transparent back to front, shadow casters and cascades.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Gives each test a scene with one camera and one light, and a queue to build from them. Add
// places a primitive with its own colour, and Build gathers the scene for a 540 by 960 view using
// whichever pipeline settings are active at that moment.
class RenderQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        TimeControl::Reset();
        // The active settings are global, so a set installed by an earlier test must be dropped.
        // Build can still dereference Active() after this.
        RenderPipelineSettings::SetActive(nullptr);
        GameObject* cam = scene.CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();  // at the origin looking along +Z
        GameObject* sun = scene.CreateGameObject("Sun");
        sun->transform()->SetRotation(Quaternion::Euler(50, 30, 0));
        sun->AddComponent<Light>();
    }
    MeshRenderer* Add(PrimitiveType type, Vector3 pos, Color color = Color::White()) {
        GameObject* go = scene.CreateGameObject("Obj");
        go->transform()->SetPosition(pos);
        go->AddComponent<MeshFilter>()->SetPrimitive(type);
        MeshRenderer* r = go->AddComponent<MeshRenderer>();
        r->SetColor(color);
        return r;
    }
    // The result refers to the fixture's single queue, so the next Build overwrites what an
    // earlier reference shows.
    const RenderQueue& Build() {
        queue.Build(scene.GetSystem<RenderWorld>(), *camera, 540, 960, *RenderPipelineSettings::Active(), 0.0f);
        return queue;
    }
    Scene scene;
    Camera* camera = nullptr;
    RenderQueue queue;
};

TEST_F(RenderQueueTest, SameMeshIsOneBatchWhateverTheColours) {
    // The boxes stand in five columns, x from -2 to 2, at depths from 10 to 59. Each has a
    // different red value.
    for (int i = 0; i < 50; ++i) Add(PrimitiveType::Box, {static_cast<float>(i % 5) - 2, 0, 10.0f + i}, Color(i / 50.0f, 0.5f, 0.5f));
    for (int i = 0; i < 5; ++i) Add(PrimitiveType::Sphere, {0, 1, 12.0f + i});
    const RenderQueue& q = Build();
    ASSERT_EQ(q.opaqueBatches.size(), 2u);
    int boxes = 0;
    for (const auto& b : q.opaqueBatches)
        if (b.mesh == Mesh::Primitive(PrimitiveType::Box).get()) boxes = static_cast<int>(b.count);
    EXPECT_EQ(boxes, 50);
    EXPECT_EQ(q.stats.visible, 55);
    // Instance colours travel with the instances.
    const InstanceBatch& first = q.opaqueBatches[0];
    // This relies on the boxes being batch 0, because the spheres all share the default colour and
    // would compare equal.
    EXPECT_NE(q.instances[first.first].color, q.instances[first.first + 1].color);
}

TEST_F(RenderQueueTest, OutOfViewAndMaskedLayersAreCulled) {
    Add(PrimitiveType::Box, {0, 0, 10});
    Add(PrimitiveType::Box, {0, 0, -10});       // behind
    Add(PrimitiveType::Box, {0, 0, 2000});      // past the far plane
    MeshRenderer* masked = Add(PrimitiveType::Box, {1, 0, 10});
    masked->gameObject()->SetLayer(5);
    // Clears bit 5 alone, so the camera skips layer 5 and still sees every other layer.
    camera->cullingMask = ~(1 << 5);
    MeshRenderer* hidden = Add(PrimitiveType::Box, {-1, 0, 10});
    hidden->SetEnabled(false);
    const RenderQueue& q = Build();
    // Of the five boxes only the first remains: the others are behind, too far, masked or
    // disabled.
    EXPECT_EQ(q.stats.visible, 1);
    ASSERT_EQ(q.opaqueBatches.size(), 1u);
    EXPECT_EQ(q.opaqueBatches[0].count, 1u);
}

TEST_F(RenderQueueTest, TransparentInstancesAreDrawnFarToNear) {
    // Added in neither depth order, so the expected order can't come from insertion.
    for (float z : {5.0f, 30.0f, 12.0f}) {
        MeshRenderer* r = Add(PrimitiveType::Box, {0, 0, z});
        auto m = Material::Create(Color(1, 1, 1, 0.5f));
        m->transparent = true;
        r->SetSharedMaterial(m);
    }
    const RenderQueue& q = Build();
    EXPECT_TRUE(q.opaqueBatches.empty());
    std::vector<float> zs;
    // Batches, and the instances within each, are read in draw order. Element 14 of the model
    // matrix is the z of its translation, which here is the box's depth.
    for (const auto& b : q.transparentBatches)
        for (uint32_t i = 0; i < b.count; ++i) zs.push_back(q.instances[b.first + i].model[14]);
    EXPECT_EQ(zs, (std::vector<float>{30.0f, 12.0f, 5.0f}));
    EXPECT_TRUE(q.casterBatches.empty());  // transparent things cast no shadow
}

TEST_F(RenderQueueTest, ShadowsFollowTheSettings) {
    Add(PrimitiveType::Box, {0, 0, 10});
    MeshRenderer* noCast = Add(PrimitiveType::Box, {0, 0, 12});
    noCast->castShadows = false;
    auto s = std::make_shared<RenderPipelineSettings>();
    s->shadowCascadeCount = 2;
    s->shadowDistance = 100.0f;
    RenderPipelineSettings::SetActive(s);
    const RenderQueue& q = Build();
    EXPECT_EQ(q.cascades.count, 2);
    // Both boxes are in view, but only the one that still casts is counted.
    EXPECT_EQ(q.stats.shadowCasters, 1);
    // The last cascade ends exactly at the shadow distance.
    EXPECT_FLOAT_EQ(q.cascades.splitDistance[1], 100.0f);
    // The active settings are this same object, so the change reaches the next Build without
    // another SetActive. A distance of zero gives no cascades.
    s->shadowDistance = 0.0f;
    EXPECT_EQ(Build().cascades.count, 0);
    // A positive distance again, so the missing cascades below are due to the light alone.
    s->shadowDistance = 50.0f;
    scene.FindObjectOfType<Light>()->shadows = LightShadows::None;
    EXPECT_EQ(Build().cascades.count, 0);
    // Takes this test's settings out of the global slot so they don't carry over to later tests.
    RenderPipelineSettings::SetActive(nullptr);
}

TEST_F(RenderQueueTest, MaterialSlotsFollowSubMeshesAndTheLastRepeats) {
    auto mesh = Mesh::FromTriangles("two", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}},
                                    {0, 1, 2, 3, 4, 5});
    // Each pair is a first index and an index count, splitting the six indices into two triangles.
    mesh->SetSubMeshes({{0, 3}, {3, 3}});
    GameObject* go = scene.CreateGameObject("Two");
    go->transform()->SetPosition({0, 0, 5});
    MeshRenderer* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->SetSharedMaterials({Material::Create(Color::Red())});
    const RenderQueue& q = Build();
    ASSERT_EQ(q.opaqueBatches.size(), 2u);
    // Two submeshes share a list of one material, so the second submesh takes the last entry, red.
    EXPECT_EQ(q.instances[q.opaqueBatches[1].first].color, Color::Red());
}

TEST_F(RenderQueueTest, NullRendererGathersTheSameCounts) {
    for (int i = 0; i < 20; ++i) Add(PrimitiveType::Box, {0, 0, 5.0f + i});
    NullRenderer r;
    r.Render(scene);
    EXPECT_EQ(r.Stats().cameras, 1);
    EXPECT_EQ(r.Stats().visible, 20);
    EXPECT_EQ(r.Stats().sceneWidth, 540);
    EXPECT_FALSE(r.Screenshot("/tmp/never.png"));
    // A renderer constructed on the stack is the current one by this point.
    EXPECT_EQ(Renderer::Current(), &r);
}

TEST_F(RenderQueueTest, NullRendererWithoutStatsBuildsNoDrawList) {
    for (int i = 0; i < 20; ++i) Add(PrimitiveType::Box, {0, 0, 5.0f + i});
    // With false, rendering leaves the counts at zero even though the scene holds a camera and 20
    // visible boxes.
    NullRenderer r(false);
    r.Render(scene);
    EXPECT_EQ(r.Stats().cameras, 0);
    EXPECT_EQ(r.Stats().visible, 0);
}

}  // namespace
