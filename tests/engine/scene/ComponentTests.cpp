// Components: delayed calls by name (Invoke), and what a component knows of its object.
#include <string>
#include <vector>

#include "engine/SceneFixture.h"
#include "engine/core/Log.h"
#include "engine/scene/HookRecorder.h"

using engine::GameObject;
using engine::Time;

namespace {

// Frames of 0.125 s keep every clock exact in floats.
constexpr float kDt = 0.125f;

// Runs whole frames and notes in which frame each delayed call fires. HookLogOwner is listed first
// among the bases, so it is built before SceneFixture and destroyed after it, which keeps its
// members valid while the scene goes down.
class ComponentTest : public HookLogOwner, public SceneFixture {
protected:
    ComponentTest() { owner = scene.CreateGameObject("Owner")->AddComponent<HookRecorder>(nullptr, "Owner"); }
    /// Frame numbers (Time::FrameCount at the call) at which fn was called.
    std::function<void()> Stamp(std::vector<int>* frames) {
        // Only the pointer is captured, so the vector must outlive every frame in which the call
        // could still fire.
        return [frames] { frames->push_back(Time::FrameCount()); };
    }
    HookRecorder* owner = nullptr;
};

TEST_F(ComponentTest, InvokeAfterItsDelayOfGameTime) {
    std::vector<int> calls;
    owner->Invoke("Fire", 0.25f, Stamp(&calls));
    EXPECT_TRUE(owner->IsInvoking("Fire"));
    EXPECT_FALSE(owner->IsInvoking("Other"));
    Frames(4, kDt);
    EXPECT_EQ(calls, (std::vector<int>{1}));  // second frame: 0.25 s
    EXPECT_FALSE(owner->IsInvoking("Fire"));
}

TEST_F(ComponentTest, InvokeFollowsTheTimeScale) {
    std::vector<int> calls;
    Time::SetTimeScale(0.5f);
    owner->Invoke("Fire", 0.25f, Stamp(&calls));
    Frames(3, kDt);
    EXPECT_TRUE(calls.empty());
    Frame(kDt);
    // At half speed each frame adds 0.0625 s of game time. Three frames reach 0.1875 s, and the
    // fourth, frame number 3, reaches 0.25 s.
    EXPECT_EQ(calls, (std::vector<int>{3}));
}

TEST_F(ComponentTest, InvokeWithZeroDelayRunsAfterThisFramesUpdate) {
    auto* r = scene.CreateGameObject("R")->AddComponent<HookRecorder>(&log, "R");
    HookLog* l = &log;
    r->On("Update", [l](HookRecorder& self) {
        // The frame check schedules the call once instead of on every Update.
        if (Time::FrameCount() == 0) self.Invoke("Now", 0.0f, [l] { l->push_back("invoked"); });
    });
    // Drops whatever was logged while the object was created, leaving only this frame's entries.
    log.clear();
    Frame(kDt);
    const auto at = std::find(log.begin(), log.end(), "invoked");
    ASSERT_NE(at, log.end());
    // The neighbours in the log pin the moment: after Update and before LateUpdate of the same
    // frame.
    EXPECT_EQ(*(at - 1), "R.Update");
    EXPECT_EQ(*(at + 1), "R.LateUpdate");
}

TEST_F(ComponentTest, RepeatingInvokeUntilCancelled) {
    std::vector<int> calls;
    owner->Invoke("Tick", 0.25f, Stamp(&calls), 0.5f);
    Frames(8, kDt);  // due at 0.25, 0.75 s
    // Frame 1 ends at 0.25 s and frame 5 at 0.75 s. The next call would be due at 1.25 s, beyond
    // the 1 s run here.
    EXPECT_EQ(calls, (std::vector<int>{1, 5}));
    EXPECT_TRUE(owner->IsInvoking("Tick"));
    owner->CancelInvoke("Tick");
    EXPECT_FALSE(owner->IsInvoking("Tick"));
    Frames(8, kDt);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ComponentTest, CancelInvokeByNameOrAll) {
    std::vector<int> a, b, c;
    owner->Invoke("A", 0.125f, Stamp(&a));
    owner->Invoke("A", 0.25f, Stamp(&a));  // a second call under the same name
    owner->Invoke("B", 0.125f, Stamp(&b));
    auto* other = scene.CreateGameObject("Other")->AddComponent<HookRecorder>(nullptr, "Other");
    other->Invoke("A", 0.125f, Stamp(&c));
    // Removes both of the owner's calls named A. Names belong to one component, so the other
    // object's A stays pending.
    owner->CancelInvoke("A");
    EXPECT_FALSE(owner->IsInvoking("A"));
    EXPECT_TRUE(owner->IsInvoking("B"));
    EXPECT_TRUE(other->IsInvoking("A"));
    // Without a name, everything still pending on this component is cancelled, here B.
    owner->CancelInvoke();
    EXPECT_FALSE(owner->IsInvoking("B"));
    Frames(3, kDt);
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(c.size(), 1u);
}

TEST_F(ComponentTest, InvokesEndWithTheirComponent) {
    std::vector<int> calls;
    owner->Invoke("Fire", 0.25f, Stamp(&calls), 0.125f);
    // Destroyed before any frame runs, so not even the first call comes due.
    GameObject::Destroy(owner);
    Frames(4, kDt);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ComponentTest, InvokeThatThrowsIsLoggedAndKeepsRepeating) {
    engine::LogCapture capture;
    int calls = 0;
    owner->Invoke("Bad", 0.0f, [&calls] {
        ++calls;
        throw std::runtime_error("invoke failed");
    }, 0.125f);
    // The repeat interval equals the frame length, giving one call per frame. Each throws and is
    // logged, yet the next is still scheduled.
    Frames(3, kDt);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(capture.Count(engine::LogType::Exception), 3);
    EXPECT_EQ(capture.Entries()[0].contextName, "Owner");
}

TEST_F(ComponentTest, InvokesAddedByAnInvokeWaitForTheNextPass) {
    std::vector<int> calls;
    owner->Invoke("Spawn", 0.0f, [this, &calls] {
        // These calls have no delay and are added while the pass is running, yet they wait for the
        // next frame. A call that schedules itself with zero delay therefore can't keep one frame
        // going forever.
        for (int i = 0; i < 64; ++i) owner->Invoke("Child", 0.0f, [&calls] { calls.push_back(Time::FrameCount()); });
    });
    Frame(kDt);
    EXPECT_TRUE(calls.empty());
    Frame(kDt);
    EXPECT_EQ(calls.size(), 64u);
}

TEST_F(ComponentTest, KnowsItsObject) {
    EXPECT_EQ(owner->gameObject()->GetComponent<HookRecorder>(), owner);
    EXPECT_EQ(owner->transform(), owner->gameObject()->transform());
    EXPECT_EQ(owner->scene(), &scene);
    EXPECT_EQ(owner->Name(), "Owner");
    owner->SetName("Renamed");
    EXPECT_EQ(owner->gameObject()->Name(), "Renamed");
    EXPECT_FALSE(owner->IsDestroyed());
    GameObject::Destroy(owner->gameObject());
    // The component counts as destroyed as soon as its object is marked, before another frame
    // runs.
    EXPECT_TRUE(owner->IsDestroyed());  // its object is going
}

}  // namespace
