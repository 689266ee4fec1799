// Weak references: they read as null once the target is gone, and not before.
#include "engine/SceneFixture.h"
#include "engine/scene/HookRecorder.h"

using engine::GameObject;
using engine::Ref;

namespace {

// Not related to any engine type, so RefToAnInterface shows that a Ref can follow a component
// through a pointer to a foreign base.
struct IUsable {
    virtual ~IUsable() = default;
    virtual int Use() = 0;
};

struct Lever : engine::Component, IUsable {
    int Use() override { return 3; }
};

class RefTest : public SceneFixture {};

TEST_F(RefTest, NullAfterDestroyAtTheEndOfTheFrameNotBefore) {
    GameObject* go = scene.CreateGameObject("A");
    auto* lever = go->AddComponent<Lever>();
    Ref<GameObject> objectRef(go);
    Ref<Lever> leverRef(lever);
    Ref<engine::Transform> transformRef(go->transform());
    // The passes are called one by one instead of through Frame(), so that the checks can sit
    // between the last pass and EndFrame(), which does the actual destruction.
    GameObject::Destroy(go);
    scene.Update();
    scene.LateUpdate();
    scene.OnGUI();
    EXPECT_EQ(objectRef.Get(), go);  // still there for the rest of the frame
    EXPECT_EQ(leverRef.Get(), lever);
    // Being marked as destroyed and being gone are separate states: the flag is set by Destroy(),
    // while the reference still resolves until EndFrame().
    EXPECT_TRUE(objectRef->IsDestroyed());
    scene.EndFrame();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(leverRef);
    EXPECT_FALSE(transformRef);
    EXPECT_EQ(objectRef.Get(), nullptr);
    EXPECT_TRUE(objectRef == nullptr);
    // Called by name, so that the null pointer is only compared; writing objectRef-> with a member
    // would dereference it.
    EXPECT_EQ(objectRef.operator->(), nullptr);
}

TEST_F(RefTest, NullAtOnceAfterDestroyImmediate) {
    GameObject* go = scene.CreateGameObject("A");
    GameObject* child = scene.CreateGameObject("B", go->transform());
    Ref<GameObject> childRef(child);
    Ref<Lever> leverRef(go->AddComponent<Lever>());
    GameObject::DestroyImmediate(leverRef.Get());
    EXPECT_FALSE(leverRef);
    EXPECT_EQ(go->GetComponent<Lever>(), nullptr);
    // Destroying the parent takes the child with it, so a reference to the child reads null
    // although nobody destroyed it directly.
    GameObject::DestroyImmediate(go);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(scene.ObjectCount(), 0);
}

TEST_F(RefTest, ComponentRefOutlivesADestroyedComponentOnly) {
    GameObject* go = scene.CreateGameObject("A");
    Ref<Lever> leverRef(go->AddComponent<Lever>());
    Ref<GameObject> objectRef(go);
    // Only the component is destroyed, so the reference to its object has to survive the same
    // EndFrame().
    GameObject::Destroy(leverRef.Get());
    scene.EndFrame();
    EXPECT_FALSE(leverRef);
    EXPECT_TRUE(objectRef);
}

TEST_F(RefTest, ConversionsEqualityAndReset) {
    GameObject* go = scene.CreateGameObject("A");
    auto* lever = go->AddComponent<Lever>();
    Ref<Lever> a(lever);
    Ref<engine::Component> base = a;  // derived to base
    EXPECT_EQ(base.Get(), static_cast<engine::Component*>(lever));
    Ref<Lever> b(lever);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == lever);
    Ref<Lever> empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    Ref<Lever> fromNull(nullptr);
    EXPECT_TRUE(fromNull == empty);
    b.Reset();
    EXPECT_FALSE(b);
    EXPECT_EQ(&*a, lever);
}

TEST_F(RefTest, RefToAnInterface) {
    GameObject* go = scene.CreateGameObject("A");
    Ref<IUsable> usable(go->AddComponent<Lever>());
    ASSERT_TRUE(usable);
    EXPECT_EQ(usable->Use(), 3);
    GameObject::Destroy(go);
    scene.EndFrame();
    EXPECT_FALSE(usable);
}

TEST_F(RefTest, NullOnceTheSceneIsGone) {
    // Declared outside the block so that it outlives the scene, which is destroyed at the closing
    // brace with the object still in it.
    Ref<GameObject> ref;
    {
        engine::Scene other("Other");
        ref = other.CreateGameObject("A");
        EXPECT_TRUE(ref);
    }
    EXPECT_FALSE(ref);
}

}  // namespace
