// The box around what draws under an object: meshes, trail ribbons and particles, and
// nothing for a trail or a spray that has nothing to show.
#include "engine/render/RendererBounds.h"

#include <gtest/gtest.h>

#include "engine/SceneFixture.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

using engine::Bounds;
using engine::RendererBounds;
using engine::Vector3;

namespace {

// Each test starts with an empty Root in the fixture's scene, hangs drawing objects under it and
// asks RendererBounds for one box around them. Since Root stays at its default placement, the
// positions given to Child can be read as world positions in the expected boxes.
class RendererBoundsTest : public SceneFixture {
protected:
    void SetUp() override { root = scene.CreateGameObject("Root"); }
    engine::GameObject* Child(const char* name, const Vector3& at) {
        engine::GameObject* go = scene.CreateGameObject(name, root->transform());
        go->transform()->SetPosition(at);
        return go;
    }
    // ASSERT_TRUE leaves only this helper when there is no box, so the dereferences below are
    // skipped but the calling test carries on.
    void ExpectBox(const std::optional<Bounds>& box, const Vector3& min, const Vector3& max) {
        ASSERT_TRUE(box);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(box->Min()[i], min[i], 1e-4f) << "min axis " << i;
            EXPECT_NEAR(box->Max()[i], max[i], 1e-4f) << "max axis " << i;
        }
    }
    engine::GameObject* root = nullptr;
};

}  // namespace

TEST_F(RendererBoundsTest, NothingDrawnGivesNone) {
    Child("Trail", {0, 0, 0})->AddComponent<engine::TrailRenderer>();  // no ribbon yet
    auto* spray = Child("Spray", {0, 0, 0})->AddComponent<engine::ParticleSystem>();
    spray->playOnAwake = false;
    spray->Stop(true);
    EXPECT_FALSE(RendererBounds::Under(*root, true, 0.0f));
}

TEST_F(RendererBoundsTest, TrailsAndParticlesWidenTheMeshesBox) {
    engine::GameObject* body = Child("Body", {0, 1, 0});
    body->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::PrimitiveType::Box);
    body->AddComponent<engine::MeshRenderer>();
    // The unit box centred on y = 1 reaches half a unit each way, so y runs from 0.5 to 1.5.
    ExpectBox(RendererBounds::Under(*root, true, 0.0f), {-0.5f, 0.5f, -0.5f}, {0.5f, 1.5f, 0.5f});

    // A trail 0.2 wide dragged from z = 0 back to z = -4.
    engine::GameObject* tail = Child("Tail", {0, 0.5f, 0});
    auto* trail = tail->AddComponent<engine::TrailRenderer>();
    trail->time = 10.0f;
    trail->widthMultiplier = 0.2f;
    // The first Advance runs at z = 0 and the second after the move, so the ribbon spans both
    // places. The lifetime of 10 outlasts the 0.5 that passes between them.
    trail->Advance(0.0f);
    tail->transform()->SetPosition({0, 0.5f, -4.0f});
    trail->Advance(0.5f);
    // Half the width, 0.1, pads the trail's ends: y falls to 0.5 - 0.1 = 0.4 and z to -4 - 0.1 =
    // -4.1. The other sides still come from the mesh.
    ExpectBox(RendererBounds::Under(*root, true, 0.5f), {-0.5f, 0.4f, -4.1f}, {0.5f, 1.5f, 0.5f});

    // Sparks 3 m above, each 0.2 m across, kept where they were emitted.
    engine::GameObject* sparksObject = Child("Sparks", {0, 4, 0});
    auto* sparks = sparksObject->AddComponent<engine::ParticleSystem>();
    sparks->playOnAwake = false;
    // With no radius the particles start at the emitter itself, so the top is 4 + 0.2 / 2 = 4.1.
    sparks->shapeRadius = 0.0f;
    sparks->startSizeMin = sparks->startSizeMax = 0.2f;
    sparks->Emit(3);
    ASSERT_EQ(sparks->ParticleCount(), 3);
    const auto box = RendererBounds::Under(*root, true, 0.5f);
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->Max().y, 4.1f, 1e-3f);
    EXPECT_NEAR(box->Min().z, -4.1f, 1e-4f);

    // Inactive renderers count only when asked for.
    engine::GameObject* hidden = Child("Hidden", {0, 9, 0});
    hidden->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::PrimitiveType::Box);
    hidden->AddComponent<engine::MeshRenderer>();
    hidden->SetActive(false);
    // The hidden box tops out at 9 + 0.5 = 9.5. Passing false drops it, and the sparks at 4.1 are
    // the highest again.
    EXPECT_NEAR(RendererBounds::Under(*root, true, 0.5f)->Max().y, 9.5f, 1e-4f);
    EXPECT_NEAR(RendererBounds::Under(*root, false, 0.5f)->Max().y, 4.1f, 1e-3f);
}
