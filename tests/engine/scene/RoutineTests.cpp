// Staged routines: the first stage runs at once, later stages after Update on the
// frames where what they await holds; they end with their owner, their object's
// deactivation, StopRoutine, or an exception (logged).
#include <memory>
#include <string>

#include "engine/SceneFixture.h"
#include "engine/core/Log.h"
#include "engine/scene/HookRecorder.h"

using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::Time;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;
using engine::WaitUntil;
using engine::WaitWhile;

namespace {

// Routines are free functions taking what they use by value (pointers to test state):
// a coroutine keeps its parameters, not the captures of a lambda that may be gone.
Routine CoSteps(HookLog* log, std::string name, int steps) {
    // There is no wait after the last step, so the routine ends in the stage that logs it. With
    // steps = 3 there are three entries and two waits.
    for (int i = 1; i <= steps; ++i) {
        log->push_back(name + std::to_string(i));
        if (i < steps) co_await NextFrame{};
    }
}

// With frames = 0 the loop never waits, so begin and end are logged in one stage and the routine
// is finished as soon as it has started.
Routine CoChild(HookLog* log, std::string name, int frames) {
    log->push_back(name + ".begin");
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    log->push_back(name + ".end");
}

// The parent stays suspended until the awaited child has logged its end, so "parent.end" can only
// follow "child.end".
Routine CoParent(HookLog* log, int childFrames) {
    log->push_back("parent.begin");
    co_await CoChild(log, "child", childFrames);
    log->push_back("parent.end");
}

Routine CoGrandParent(HookLog* log) {
    log->push_back("grand.begin");
    co_await CoParent(log, 2);
    log->push_back("grand.end");
}

// Records the frame (Time::FrameCount at resumption) each stage ran in.
template <class Wait>
Routine CoWaitOnce(std::vector<int>* frames, Wait wait) {
    // One entry on starting and one on resuming: a list of size 1 means the wait still holds, and
    // {0, 3} means it began in frame 0 and ended in frame 3.
    frames->push_back(Time::FrameCount());
    co_await std::move(wait);
    frames->push_back(Time::FrameCount());
}

// With frames = 0 the exception comes out of the first stage, while StartRoutine() is still
// running; with 1 it comes from a later resumption. The two take different paths and both must be
// caught.
Routine CoThrowAfter(HookLog* log, int frames) {
    log->push_back("t.begin");
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    throw std::runtime_error("routine failed");
    log->push_back("t.unreachable");
}

// The flag follows the lifetime of this object. As a local of a coroutine it lives in the
// coroutine's frame, so the flag turns false when that frame is destroyed.
struct Sentinel {
    bool* alive;
    explicit Sentinel(bool* a) : alive(a) { *alive = true; }
    ~Sentinel() { *alive = false; }
};

// Never finishes by itself, so its local can only go away when somebody else ends the routine.
Routine CoHoldSentinel(bool* alive) {
    Sentinel s(alive);
    for (;;) co_await NextFrame{};
}

// The handle comes in by pointer because it does not exist yet when the first stage runs:
// StartRoutine() returns it only afterwards. Reading *self is therefore left until after the first
// wait.
Routine CoStopSelf(HookLog* log, engine::Component* owner, RoutineHandle* self) {
    log->push_back("s1");
    co_await NextFrame{};
    log->push_back("s2");
    // A coroutine may be destroyed only while it is suspended, and this one is running. The stage
    // therefore goes on to the next co_await, and stopping means that it is not resumed from
    // there.
    owner->StopRoutine(*self);
    co_await NextFrame{};
    log->push_back("s3");
}

class RoutineTest : public HookLogOwner, public SceneFixture {
protected:
    RoutineTest() {
        // The object is active, so adding the recorder logs Awake and OnEnable at once. They are
        // cleared so that each test's log begins with its own entries.
        recorder = scene.CreateGameObject("A")->AddComponent<HookRecorder>(&log, "A");
        log.clear();
    }
    HookRecorder* recorder = nullptr;
};

// Work done before the first frame belongs to it, as Awake and Start do: the next frame
// after a start in setup is the second one.
TEST_F(RoutineTest, FirstStageAtOnceThenOneStagePerFrameAfterUpdate) {
    RoutineHandle h = recorder->StartRoutine(CoSteps(&log, "r", 3));
    EXPECT_EQ(log, (HookLog{"r1"}));
    EXPECT_TRUE(h.IsValid());
    EXPECT_FALSE(h.IsDone());
    // The first of these frames has index 0, the frame in which r1 already ran, so it resumes
    // nothing. r2 follows in frame 1 and r3 in frame 2, both between Update and LateUpdate.
    Frames(3);
    EXPECT_EQ(log, (HookLog{"r1", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnGUI", "A.FixedUpdate",
                            "A.Update", "r2", "A.LateUpdate", "A.OnGUI", "A.FixedUpdate", "A.Update", "r3",
                            "A.LateUpdate", "A.OnGUI"}));
    EXPECT_TRUE(h.IsDone());
}

TEST_F(RoutineTest, StartedInUpdateResumesNextFrame) {
    recorder->On("Update", [this](HookRecorder& r) {
        // The action runs in every Update, so the check on the frame count keeps it from starting
        // a second routine. r1 is logged inside Update itself, and the resumptions that follow
        // Update in that same frame must leave the new routine alone.
        if (Time::FrameCount() == 0) r.StartRoutine(CoSteps(&log, "r", 2));
    });
    Frame();
    Frame();
    EXPECT_EQ(log, (HookLog{"A.Start", "A.FixedUpdate", "A.Update", "r1", "A.LateUpdate", "A.OnGUI", "A.FixedUpdate",
                            "A.Update", "r2", "A.LateUpdate", "A.OnGUI"}));
}

TEST_F(RoutineTest, EveryWaitLastsAtLeastOneFrame) {
    std::vector<int> untilTrue, zeroSeconds, whileFalse;
    recorder->StartRoutine(CoWaitOnce(&untilTrue, WaitUntil{[] { return true; }}));
    recorder->StartRoutine(CoWaitOnce(&zeroSeconds, WaitForSeconds{0.0f}));
    recorder->StartRoutine(CoWaitOnce(&whileFalse, WaitWhile{[] { return false; }}));
    // Adds a second start from inside a frame to the same list. Each of the two starts records 0,
    // then each resumption records 1, which gives {0, 0, 1, 1}.
    recorder->On("Update", [&](HookRecorder& r) {
        if (Time::FrameCount() == 0) r.StartRoutine(CoWaitOnce(&untilTrue, WaitUntil{[] { return true; }}));
    });
    Frames(3);
    // Started in setup and in the first frame's Update: both go on in the second frame,
    // though their conditions held at once.
    EXPECT_EQ(untilTrue, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(zeroSeconds, (std::vector<int>{0, 1}));
    EXPECT_EQ(whileFalse, (std::vector<int>{0, 1}));
}

TEST_F(RoutineTest, WaitUntilAndWaitWhileFollowTheirCondition) {
    bool open = false;
    bool busy = true;
    std::vector<int> until, whilst;
    // The conditions read the locals by reference, so changing open or busy between two frames
    // decides what the next check sees.
    recorder->StartRoutine(CoWaitOnce(&until, WaitUntil{[&] { return open; }}));
    recorder->StartRoutine(CoWaitOnce(&whilst, WaitWhile{[&] { return busy; }}));
    Frames(3);
    // After frames 0 to 2 only the starting entry is there, so both routines are still waiting.
    EXPECT_EQ(until.size(), 1u);
    EXPECT_EQ(whilst.size(), 1u);
    open = true;
    Frame();  // frame index 3
    busy = false;
    Frame();  // frame index 4
    EXPECT_EQ(until, (std::vector<int>{0, 3}));
    EXPECT_EQ(whilst, (std::vector<int>{0, 4}));
}

// Frame time 0.125 s and time scale 0.5: game time advances 0.0625 s a frame (exact in floats).
TEST_F(RoutineTest, WaitForSecondsHonoursTimeScaleAndRealtimeIgnoresIt) {
    Time::SetTimeScale(0.5f);
    std::vector<int> scaled, realtime;
    recorder->StartRoutine(CoWaitOnce(&scaled, WaitForSeconds{0.5f}));
    recorder->StartRoutine(CoWaitOnce(&realtime, WaitForSecondsRealtime{0.5f}));
    Frames(10, 0.125f);
    EXPECT_EQ(realtime, (std::vector<int>{0, 3}));  // 4th frame: 0.5 s of wall time
    EXPECT_EQ(scaled, (std::vector<int>{0, 7}));    // 8th frame: 0.5 s of game time
}

TEST_F(RoutineTest, ScaledWaitHoldsWhileTimeIsStopped) {
    Time::SetTimeScale(0.0f);
    std::vector<int> scaled, realtime;
    recorder->StartRoutine(CoWaitOnce(&scaled, WaitForSeconds{0.1f}));
    recorder->StartRoutine(CoWaitOnce(&realtime, WaitForSecondsRealtime{0.1f}));
    // Twenty frames are far more than 0.1 s of real time, so that wait ends. Game time does not
    // advance at scale 0, so the scaled wait never leaves its starting entry.
    Frames(20);
    EXPECT_EQ(scaled.size(), 1u);
    EXPECT_EQ(realtime.size(), 2u);
}

TEST_F(RoutineTest, AwaitedRoutineRunsToItsEndAndTheParentGoesOnThatFrame) {
    recorder->StartRoutine(CoParent(&log, 2));
    EXPECT_EQ(log, (HookLog{"parent.begin", "child.begin"}));
    log.clear();
    // These are frames 0 and 1. The child begins in frame 0 and waits twice, so it is resumed in
    // frames 1 and 2, and the third frame is the one in which it ends.
    Frames(2);
    EXPECT_TRUE(Only(log, ".end").empty());
    log.clear();
    Frame();
    EXPECT_EQ(Only(log, ".end"), (HookLog{"child.end", "parent.end"}));
    // The finished child and the finished parent have both left the scheduler.
    EXPECT_EQ(scene.Routines().Count(), 0);
}

TEST_F(RoutineTest, AwaitedRoutineThatEndsInItsFirstStageDoesNotSuspend) {
    // No frame is run in this test: all four entries must be there when StartRoutine() returns, so
    // awaiting a child that is already finished costs no frame.
    recorder->StartRoutine(CoParent(&log, 0));
    EXPECT_EQ(log, (HookLog{"parent.begin", "child.begin", "child.end", "parent.end"}));
}

TEST_F(RoutineTest, NestedTwoDeepUnwindsInOneFrame) {
    RoutineHandle h = recorder->StartRoutine(CoGrandParent(&log));
    Frames(2);
    log.clear();
    // In the third frame the innermost routine ends, and each routine waiting above it goes on at
    // once. If each level took a frame of its own, only "child.end" would be logged here.
    Frame();
    EXPECT_EQ(Only(log, ".end"), (HookLog{"child.end", "parent.end", "grand.end"}));
    EXPECT_TRUE(h.IsDone());
}

TEST_F(RoutineTest, StopRoutineStopsItAndWhatItAwaits) {
    // Had the child gone on after its parent was stopped, it would log "child.end" within the four
    // frames run below.
    RoutineHandle h = recorder->StartRoutine(CoParent(&log, 3));
    RoutineHandle other = recorder->StartRoutine(CoSteps(&log, "o", 5));
    Frame();
    recorder->StopRoutine(h);
    EXPECT_TRUE(h.IsDone());
    log.clear();
    // Together with the frame above this makes five, indexes 0 to 4. The other routine logs o1 at
    // its start and o2 to o5 in frames 1 to 4, so it ends in the last one.
    Frames(4);
    EXPECT_TRUE(Only(log, ".end").empty());
    EXPECT_EQ(Only(log, "5"), (HookLog{"o5"}));
    EXPECT_TRUE(other.IsDone());
    recorder->StopRoutine(h);           // already done: no effect
    recorder->StopRoutine(RoutineHandle{});  // empty: no effect
}

TEST_F(RoutineTest, StopAllRoutinesOfOneComponentOnly) {
    auto* b = scene.CreateGameObject("B")->AddComponent<HookRecorder>(&log, "B");
    RoutineHandle a1 = recorder->StartRoutine(CoSteps(&log, "a", 3));
    RoutineHandle a2 = recorder->StartRoutine(CoSteps(&log, "x", 3));
    // Belongs to another component, so StopAllRoutines() on the recorder must not touch it. It
    // runs through b1, b2 and b3 and is done by itself after three frames.
    RoutineHandle b1 = b->StartRoutine(CoSteps(&log, "b", 3));
    recorder->StopAllRoutines();
    Frames(3);
    EXPECT_TRUE(a1.IsDone() && a2.IsDone() && b1.IsDone());
    EXPECT_TRUE(Only(log, "a3").empty());
    EXPECT_EQ(Only(log, "b3"), (HookLog{"b3"}));
}

TEST_F(RoutineTest, RoutineCanStopItself) {
    // Declared before the start so that its address can be passed in. It also has to outlive the
    // routine, which reads it in its second stage.
    RoutineHandle h;
    h = recorder->StartRoutine(CoStopSelf(&log, recorder, &h));
    Frames(3);
    EXPECT_EQ(Only(log, "s1").size() + Only(log, "s2").size(), 2u);
    EXPECT_TRUE(Only(log, "s3").empty());
    EXPECT_TRUE(h.IsDone());
}

TEST_F(RoutineTest, StopsWhenItsOwnerIsDestroyedAtTheEndOfThatFrame) {
    RoutineHandle h = recorder->StartRoutine(CoSteps(&log, "r", 10));
    Frame();
    GameObject::Destroy(recorder->gameObject());
    log.clear();
    Frame();  // Destroy is deferred: the routine still runs this frame
    EXPECT_EQ(Only(log, "2"), (HookLog{"r2"}));
    EXPECT_TRUE(h.IsDone());
    log.clear();
    Frames(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(RoutineTest, StopsAtOnceWithDestroyImmediate) {
    bool alive = false;
    RoutineHandle h = recorder->StartRoutine(CoHoldSentinel(&alive));
    // The first stage runs inside StartRoutine(), so the local already exists before any frame has
    // run.
    EXPECT_TRUE(alive);
    GameObject::DestroyImmediate(recorder->gameObject());
    EXPECT_TRUE(h.IsDone());
    // The handle reports done at once, but the release of the coroutine's frame is checked only
    // after one more frame.
    Frame();
    EXPECT_FALSE(alive);  // the routine's frame and its locals are gone
    EXPECT_EQ(scene.Routines().Count(), 0);
}

TEST_F(RoutineTest, StopsWhenItsObjectOrAnAncestorIsDeactivated) {
    GameObject* parent = scene.CreateGameObject("P");
    auto* child = scene.CreateGameObject("C", parent->transform())->AddComponent<HookRecorder>(&log, "C");
    RoutineHandle own = recorder->StartRoutine(CoSteps(&log, "own", 10));
    RoutineHandle nested = child->StartRoutine(CoSteps(&log, "nested", 10));
    // One routine loses its own object and the other an ancestor of its object; both must end at
    // the call, before any frame runs.
    recorder->gameObject()->SetActive(false);
    parent->SetActive(false);
    EXPECT_TRUE(own.IsDone());
    EXPECT_TRUE(nested.IsDone());
    recorder->gameObject()->SetActive(true);
    parent->SetActive(true);
    log.clear();
    Frames(2);
    EXPECT_TRUE(Only(log, "2").empty());  // not resumed after reactivation
}

TEST_F(RoutineTest, KeepsRunningWhileItsBehaviourIsDisabled) {
    RoutineHandle h = recorder->StartRoutine(CoSteps(&log, "r", 3));
    // Disabling silences the component's hooks but leaves its routines alone, unlike deactivating
    // its object, which ends them.
    recorder->SetEnabled(false);
    Frames(3);
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(Only(log, "3"), (HookLog{"r3"}));
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
    recorder->gameObject()->SetActive(false);
    engine::LogCapture capture;
    RoutineHandle h = recorder->StartRoutine(CoSteps(&log, "r", 2));
    // A refused start returns a handle that is not valid and yet counts as done, so code that
    // waits for IsDone() does not wait forever.
    EXPECT_FALSE(h.IsValid());
    EXPECT_TRUE(h.IsDone());
    EXPECT_TRUE(Only(log, "1").empty());
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "'A' is inactive"));
}

TEST_F(RoutineTest, ThrowingEndsTheRoutineAndIsLogged) {
    engine::LogCapture capture;
    RoutineHandle failing = recorder->StartRoutine(CoThrowAfter(&log, 1));
    // Started second but the first to fail, since it throws during its own start. The first
    // captured entry, whose context name is checked at the end, is therefore this one's.
    RoutineHandle failingAtOnce = recorder->StartRoutine(CoThrowAfter(&log, 0));
    RoutineHandle fine = recorder->StartRoutine(CoSteps(&log, "f", 3));
    EXPECT_TRUE(failingAtOnce.IsDone());
    Frames(3);
    EXPECT_TRUE(failing.IsDone());
    EXPECT_TRUE(fine.IsDone());
    EXPECT_EQ(Only(log, "f3"), (HookLog{"f3"}));
    EXPECT_TRUE(Only(log, "unreachable").empty());
    EXPECT_EQ(capture.Count(engine::LogType::Exception), 2);
    EXPECT_TRUE(capture.Contains(engine::LogType::Exception, "routine failed"));
    EXPECT_EQ(capture.Entries()[0].contextName, "A");
}

TEST_F(RoutineTest, ConditionThatThrowsEndsTheRoutineAndIsLogged) {
    engine::LogCapture capture;
    std::vector<int> frames;
    RoutineHandle h =
        recorder->StartRoutine(CoWaitOnce(&frames, WaitUntil{[]() -> bool { throw std::runtime_error("bad wait"); }}));
    // A wait with no condition set must end its routine like the throwing one does, without an
    // exception leaving the frame.
    RoutineHandle empty = recorder->StartRoutine(CoWaitOnce(&frames, WaitWhile{}));
    EXPECT_NO_THROW(Frames(2));
    EXPECT_TRUE(h.IsDone());
    EXPECT_TRUE(empty.IsDone());
    EXPECT_TRUE(capture.Contains(engine::LogType::Exception, "bad wait"));
}

TEST_F(RoutineTest, OwnerlessRoutineRunsUntilItEnds) {
    // Started directly on the scheduler with no owner, so there is no component or object whose
    // end could stop it.
    RoutineHandle h = scene.Routines().Start(nullptr, CoSteps(&log, "free", 2));
    Frames(2);
    EXPECT_EQ(log.front(), "free1");
    EXPECT_EQ(Only(log, "free2"), (HookLog{"free2"}));
    EXPECT_TRUE(h.IsDone());
}

TEST_F(RoutineTest, EmptyRoutineIsRefused) {
    RoutineHandle h = recorder->StartRoutine(Routine{});
    EXPECT_FALSE(h.IsValid());
}

TEST_F(RoutineTest, FinishedRoutinesReleaseTheirFrames) {
    bool alive = false;
    RoutineHandle h = recorder->StartRoutine(CoHoldSentinel(&alive));
    // Stopping from outside must release the coroutine's locals too, not just mark the handle as
    // done.
    recorder->StopRoutine(h);
    Frame();
    EXPECT_FALSE(alive);
    EXPECT_EQ(scene.Routines().Count(), 0);
}

}  // namespace
