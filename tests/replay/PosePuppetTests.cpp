// A puppet of the rider posed as the live bodies stand covers the live rider exactly:
// every copied renderer sits where its original does.
#include "replay/PosePuppet.h"

#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "replay/LevelBodies.h"
#include "rider/RideWorld.h"

namespace {
class PosePuppetTest : public testsupport::RideWorld {};
}  // namespace

TEST_F(PosePuppetTest, PosedAsTheBodiesItCoversTheirRenderers) {
    BuildGame("Level0");
    Press(0.5f, 0.5f);
    DragTo(0.6f, 0.45f, 0.3f);
    Ride(1.5f);
    Level* level = CurrentLevel();
    LevelBodies bodies;
    bodies.Capture(*level);
    ASSERT_GE(bodies.Paths().size(), 16u);  // the skater's bones and the board
    engine::GameObject* holder = scene.CreateGameObject("Holder");
    PosePuppet puppet;
    puppet.Build(*holder->transform(), "Copy", *level->transform(), bodies.Paths());
    // Posed as the bodies' transforms stand now (between two steps, as drawn).
    std::vector<PoseTrack::Pose> poses;
    for (engine::Rigidbody* rb : bodies.Bodies()) poses.push_back({rb->transform()->Position(), rb->transform()->Rotation()});
    for (int i = 0; i < static_cast<int>(poses.size()); ++i) puppet.Place(i, poses[static_cast<size_t>(i)]);
    // Every enabled renderer of the rider has a copy in the same place.
    int originals = 0;
    for (engine::Rigidbody* rb : bodies.Bodies())
        for (const engine::MeshRenderer* r : rb->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(false))
            if (r->Enabled() && r->ResolvedMesh()) ++originals;
    EXPECT_GE(puppet.RendererCount(), 16);
    EXPECT_LE(puppet.RendererCount(), originals);
    const std::vector<engine::MeshRenderer*> copies = puppet.Root()->GetComponentsInChildren<engine::MeshRenderer>(false);
    ASSERT_EQ(static_cast<int>(copies.size()), puppet.RendererCount());
    float worst = 0.0f;
    for (int i = 0; i < static_cast<int>(poses.size()); ++i) {
        const engine::Transform* source = level->transform()->Find(bodies.Paths()[static_cast<size_t>(i)]);
        const engine::Transform* copy = puppet.Body(i);
        for (const engine::Transform* v : copy->Children()) {
            const engine::Transform* original = source->Find(v->Name());
            if (!original) original = source->FindDeep(v->Name());
            ASSERT_NE(original, nullptr) << v->Name();
            worst = std::max(worst, engine::Vector3::Distance(v->Position(), original->Position()));
            EXPECT_GT(std::fabs(engine::Quaternion::Dot(v->Rotation(), original->Rotation())), 0.9999f) << v->Name();
        }
    }
    EXPECT_LT(worst, 1e-4f);
    // It draws nothing the ride could feel: renderers only.
    for (engine::Transform* t : puppet.Root()->GetComponentsInChildren<engine::Transform>(true))
        EXPECT_EQ(t->gameObject()->GetComponent<engine::Rigidbody>(), nullptr);
    puppet.SetVisible(false);
    for (const engine::MeshRenderer* r : copies) EXPECT_FALSE(r->Enabled());
}
