// Hook order of the scene's components over their life, written down once as a table:
// each scenario builds a small scene, runs a few frames and compares the log of
// "Object.Hook" entries ("|" marks the start of each frame) with the expected one.
//
// The order the table pins:
//   - Awake then OnEnable per component, at once when its object is active (deferred while
//     inactive, or until the outermost construction scope closes, then in hierarchy order).
//   - All pending Starts run before the first hook pass of a frame (the first FixedStep, or
//     Update when no step is due), in script order.
//   - A component made during a frame gets Awake/OnEnable at once and no other hook until
//     its Start on the next frame.
//   - Destroy is deferred to the end of the frame: the target's later hooks that frame still
//     run, then OnDisable, then OnDestroy. A destroyed tree: OnDisable for every object in
//     hierarchy order (parent first), then OnDestroy in the same order.
//   - Deactivating an object disables its and its descendants' components, parent first.
#include <algorithm>
#include <map>
#include <sstream>

#include "engine/SceneFixture.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/HookRecorder.h"

using engine::GameObject;
using engine::Scene;

namespace {

// The state that a scenario's functions share with the test that runs them. It refers to the
// fixture's scene and log and lives only as long as the test body.
struct Context {
    Scene& scene;
    HookLog& log;
    int frame = 0;  // 1-based number of the running frame (0 while building)
    // Lookup by label for later frames. The pointers do not own anything, and an entry stays in
    // the map after its recorder was destroyed, so a scenario must not use it from then on.
    std::map<std::string, HookRecorder*> rec;

    /// An object named label with a recorder labelled the same.
    HookRecorder* Make(const std::string& label, const std::string& parent = "", int order = 0) {
        // A parent has to be made before its children: at() throws for an unknown label instead of
        // quietly creating the object at the root. Using the same label twice replaces the earlier
        // entry in rec.
        GameObject* go = scene.CreateGameObject(label, parent.empty() ? nullptr : rec.at(parent)->transform());
        return rec[label] = go->AddComponent<HookRecorder>(&log, label, order);
    }
};

// One row of the table. With frames = 0 only what build causes is compared, which suits rows about
// waking. beforeFrame may be null when nothing has to change between frames.
struct Scenario {
    const char* name;
    std::function<void(Context&)> build;
    std::function<void(Context&)> beforeFrame;  // runs at the start of each frame, before its phases
    int frames;
    const char* expected;  // space separated; "|" starts a frame
};

// No space goes before the first entry, so the result matches the table's text exactly:
// {"A.Awake", "|"} becomes "A.Awake |", and an empty log an empty string.
std::string Join(const HookLog& log) {
    std::string s;
    for (const auto& e : log) s += (s.empty() ? "" : " ") + e;
    return s;
}

// Rows are compared as whole strings, so one extra, missing or swapped hook fails the row. They
// count on each default frame having exactly one FixedUpdate. The name is used as the test's name
// and has to be unique, without spaces or punctuation.
const Scenario kScenarios[] = {
    {"CreatedActive", [](Context& c) { c.Make("A"); }, nullptr, 2,
     "A.Awake A.OnEnable | A.Start A.FixedUpdate A.Update A.LateUpdate A.OnGUI | A.FixedUpdate A.Update A.LateUpdate "
     "A.OnGUI"},

    {"CreatedInactiveActivatedOnFrame2",
     [](Context& c) {
         GameObject* go = c.scene.CreateGameObject("A");
         // Must come before AddComponent: on an active object the recorder would wake at once, and
         // Awake would appear before the first bar.
         go->SetActive(false);
         c.rec["A"] = go->AddComponent<HookRecorder>(&c.log, "A");
     },
     [](Context& c) {
         // Runs after the bar of frame 2 but before its passes, so Awake, OnEnable and Start all
         // fall into that frame, ahead of its FixedUpdate.
         if (c.frame == 2) c.rec["A"]->gameObject()->SetActive(true);
     },
     3,
     "| | A.Awake A.OnEnable A.Start A.FixedUpdate A.Update A.LateUpdate A.OnGUI | A.FixedUpdate A.Update "
     "A.LateUpdate A.OnGUI"},

    {"DisabledAtCreationThenEnabled",
     [](Context& c) {
         // The scope holds Awake back until the component has been disabled. It then wakes without
         // OnEnable; without a scope, as in DisabledBeforeStartStartsWhenEnabled, OnEnable and
         // OnDisable are both logged.
         Scene::ConstructionScope scope(c.scene);
         c.Make("A")->SetEnabled(false);
     },
     [](Context& c) {
         // Enabling brings the first OnEnable, and the Start that was held back follows in the
         // same frame.
         if (c.frame == 2) c.rec["A"]->SetEnabled(true);
     },
     2, "A.Awake | | A.OnEnable A.Start A.FixedUpdate A.Update A.LateUpdate A.OnGUI"},

    {"CreatedDuringUpdate",
     [](Context& c) {
         // The action refers to the Context, which is gone when the fixture tears the scene down.
         // Update does not run then, but OnDisable and OnDestroy do, so an action on those must
         // not capture c.
         c.Make("A")->On("Update", [&c](HookRecorder&) {
             // B wakes in the middle of A's Update but gets no LateUpdate or OnGUI in that frame.
             // In frame 2 it gets its Start and joins the passes. The frame check keeps later
             // Updates from making more.
             if (c.frame == 1) c.Make("B");
         });
     },
     nullptr, 2,
     "A.Awake A.OnEnable | A.Start A.FixedUpdate A.Update B.Awake B.OnEnable A.LateUpdate A.OnGUI | B.Start "
     "A.FixedUpdate B.FixedUpdate A.Update B.Update A.LateUpdate B.LateUpdate A.OnGUI B.OnGUI"},

    {"DestroyedMidFrameRunsItsLaterHooksThatFrame",
     [](Context& c) {
         c.Make("A")->On("Update", [&c](HookRecorder&) {
             // A runs before B, so B is already marked when its own Update is due and still gets
             // Update, LateUpdate and OnGUI. The label is looked up when the action runs, so B may
             // be made after this is set.
             if (c.frame == 1) GameObject::Destroy(c.rec["B"]->gameObject());
         });
         c.Make("B");
     },
     nullptr, 2,
     "A.Awake A.OnEnable B.Awake B.OnEnable | A.Start B.Start A.FixedUpdate B.FixedUpdate A.Update B.Update "
     "A.LateUpdate B.LateUpdate A.OnGUI B.OnGUI B.OnDisable B.OnDestroy | A.FixedUpdate A.Update A.LateUpdate A.OnGUI"},

    {"DestroyedItselfInUpdate",
     [](Context& c) {
         // Nothing is left for the second frame, so the expected text ends with a bare bar.
         c.Make("A")->On("Update", [](HookRecorder& r) { GameObject::Destroy(r.gameObject()); });
     },
     nullptr, 2, "A.Awake A.OnEnable | A.Start A.FixedUpdate A.Update A.LateUpdate A.OnGUI A.OnDisable A.OnDestroy |"},

    {"DestroyingParentDestroysChildren",
     [](Context& c) {
         // Builds P with the children C and D, and G below C. In hierarchy order that is P, C, G,
         // D, so G, a grandchild, has to come before D in the teardown.
         c.Make("P");
         c.Make("C", "P");
         c.Make("G", "C");
         c.Make("D", "P");
     },
     [](Context& c) {
         // Marked before any pass of frame 2, yet the whole tree still runs that full frame. Every
         // OnDisable comes before the first OnDestroy, so in OnDisable no object of the tree has
         // had its OnDestroy yet.
         if (c.frame == 2) GameObject::Destroy(c.rec["P"]->gameObject());
     },
     2,
     "P.Awake P.OnEnable C.Awake C.OnEnable G.Awake G.OnEnable D.Awake D.OnEnable"
     " | P.Start C.Start G.Start D.Start P.FixedUpdate C.FixedUpdate G.FixedUpdate D.FixedUpdate P.Update C.Update"
     " G.Update D.Update P.LateUpdate C.LateUpdate G.LateUpdate D.LateUpdate P.OnGUI C.OnGUI G.OnGUI D.OnGUI"
     " | P.FixedUpdate C.FixedUpdate G.FixedUpdate D.FixedUpdate P.Update C.Update G.Update D.Update P.LateUpdate"
     " C.LateUpdate G.LateUpdate D.LateUpdate P.OnGUI C.OnGUI G.OnGUI D.OnGUI"
     " P.OnDisable C.OnDisable G.OnDisable D.OnDisable P.OnDestroy C.OnDestroy G.OnDestroy D.OnDestroy"},

    {"DeactivatingParentDisablesChildren",
     [](Context& c) {
         c.Make("P");
         c.Make("C", "P");
     },
     [](Context& c) {
         // Frame 2 contains nothing but the two OnDisable entries, because the objects are off
         // before its passes begin. Frame 3 brings OnEnable again, but no second Awake or Start.
         if (c.frame == 2) c.rec["P"]->gameObject()->SetActive(false);
         if (c.frame == 3) c.rec["P"]->gameObject()->SetActive(true);
     },
     3,
     "P.Awake P.OnEnable C.Awake C.OnEnable | P.Start C.Start P.FixedUpdate C.FixedUpdate P.Update C.Update"
     " P.LateUpdate C.LateUpdate P.OnGUI C.OnGUI | P.OnDisable C.OnDisable | P.OnEnable C.OnEnable P.FixedUpdate"
     " C.FixedUpdate P.Update C.Update P.LateUpdate C.LateUpdate P.OnGUI C.OnGUI"},

    {"DeactivatedChildStaysAsleepUnderActivatedParent",
     [](Context& c) {
         GameObject* p = c.scene.CreateGameObject("P");
         // With P off before its recorder is added, nothing under it wakes during the build, so
         // the log begins with the bar.
         p->SetActive(false);
         c.rec["P"] = p->AddComponent<HookRecorder>(&c.log, "P");
         c.Make("C", "P");
         // K's own flag is off, so activating P does not reach it: the expected text has no K
         // entry at all.
         c.Make("K", "C")->gameObject()->SetActive(false);
     },
     [](Context& c) {
         if (c.frame == 1) c.rec["P"]->gameObject()->SetActive(true);
     },
     1, "| P.Awake P.OnEnable C.Awake C.OnEnable P.Start C.Start P.FixedUpdate C.FixedUpdate P.Update C.Update"
        " P.LateUpdate C.LateUpdate P.OnGUI C.OnGUI"},

    {"ConstructionScopeWakesInHierarchyOrderWhenItCloses",
     [](Context& c) {
         Scene::ConstructionScope scope(c.scene);
         c.Make("P");
         c.Make("C1", "P");
         // Moves C2 in front of C1 although it was made later. The expected waking order P, C2,
         // C1, G, T can then only come from the hierarchy, not from the order of creation.
         c.Make("C2", "P")->transform()->SetSiblingIndex(0);
         c.Make("G", "C1");
         HookRecorder* t = c.Make("T");  // toggled while built: still waits for the scope
         t->gameObject()->SetActive(false);
         t->gameObject()->SetActive(true);
         // Logged while the scope is still open, since the scope ends when the function returns.
         // Standing first in the log, it proves that nothing woke earlier.
         c.log.push_back("closing");
     },
     nullptr, 0,
     "closing P.Awake P.OnEnable C2.Awake C2.OnEnable C1.Awake C1.OnEnable G.Awake G.OnEnable T.Awake T.OnEnable"},

    {"ConstructionScopeNested",
     [](Context& c) {
         Scene::ConstructionScope outer(c.scene);
         c.Make("P");
         {
             // Closing the inner scope wakes nothing while the outer one is open: "inner-closed"
             // comes before both P and C.
             Scene::ConstructionScope inner(c.scene);
             c.Make("C", "P");
         }
         c.log.push_back("inner-closed");
     },
     nullptr, 0, "inner-closed P.Awake P.OnEnable C.Awake C.OnEnable"},

    {"ConstructionScopeCoversComponentsAddedToExistingObjects",
     [](Context& c) {
         // Made before the scope opens, so it wakes at once and its entries come before "closing".
         c.Make("A");
         Scene::ConstructionScope scope(c.scene);
         // Added by hand because Make() would create a new object. The object is awake already,
         // but the new component still waits for the scope to close.
         c.rec["B"] = c.rec["A"]->gameObject()->AddComponent<HookRecorder>(&c.log, "B");
         c.log.push_back("closing");
     },
     nullptr, 1,
     "A.Awake A.OnEnable closing B.Awake B.OnEnable | A.Start B.Start A.FixedUpdate B.FixedUpdate A.Update B.Update"
     " A.LateUpdate B.LateUpdate A.OnGUI B.OnGUI"},

    {"ConstructedInactiveWakesWhenActivated",
     [](Context& c) {
         {
             Scene::ConstructionScope scope(c.scene);
             // The object is inactive when the scope closes, so closing does not wake it and
             // "closed" comes first. SetActive(true) then wakes it on the spot, without a frame.
             c.Make("A")->gameObject()->SetActive(false);
         }
         c.log.push_back("closed");
         c.rec["A"]->gameObject()->SetActive(true);
     },
     nullptr, 0, "closed A.Awake A.OnEnable"},

    {"ScriptOrderInEveryPass",
     [](Context& c) {
         // Lower numbers run first in each pass: B at -5, then C and D at 0, then A at 10. C stays
         // ahead of D because it was made first. Awake and OnEnable ignore these numbers and
         // follow creation, since each component wakes as it is added.
         c.Make("A", "", 10);
         c.Make("B", "", -5);
         c.Make("C", "", 0);
         c.Make("D", "", 0);
     },
     nullptr, 1,
     "A.Awake A.OnEnable B.Awake B.OnEnable C.Awake C.OnEnable D.Awake D.OnEnable | B.Start C.Start D.Start A.Start"
     " B.FixedUpdate C.FixedUpdate D.FixedUpdate A.FixedUpdate B.Update C.Update D.Update A.Update B.LateUpdate"
     " C.LateUpdate D.LateUpdate A.LateUpdate B.OnGUI C.OnGUI D.OnGUI A.OnGUI"},

    {"StartAddingAComponentStartsItBeforeTheHookPass",
     [](Context& c) {
         // B is added while the pending Starts are still being run, so it wakes inside A's Start,
         // gets its own Start in the same round and takes part in the first FixedUpdate.
         c.Make("A")->On("Start", [&c](HookRecorder& r) {
             c.rec["B"] = r.gameObject()->AddComponent<HookRecorder>(&c.log, "B");
         });
     },
     nullptr, 1,
     "A.Awake A.OnEnable | A.Start B.Awake B.OnEnable B.Start A.FixedUpdate B.FixedUpdate A.Update B.Update"
     " A.LateUpdate B.LateUpdate A.OnGUI B.OnGUI"},

    {"DisabledBeforeStartStartsWhenEnabled",
     [](Context& c) { c.Make("A")->SetEnabled(false); },
     [](Context& c) {
         // Start was still owed, because A had been disabled before the first frame. It runs on
         // enabling, after a second OnEnable.
         if (c.frame == 2) c.rec["A"]->SetEnabled(true);
     },
     2, "A.Awake A.OnEnable A.OnDisable | | A.OnEnable A.Start A.FixedUpdate A.Update A.LateUpdate A.OnGUI"},

    {"DisabledMidFrameSkipsLaterHooks",
     [](Context& c) {
         // Unlike a destroyed component, which finishes its frame, a disabled one drops out at
         // once: OnDisable follows straight after Update, and LateUpdate and OnGUI are skipped.
         c.Make("A")->On("Update", [](HookRecorder& r) { r.SetEnabled(false); });
     },
     nullptr, 2, "A.Awake A.OnEnable | A.Start A.FixedUpdate A.Update A.OnDisable |"},

    {"DestroyedInactiveObjectGetsOnlyOnDestroy",
     [](Context& c) { c.Make("A"); },
     [](Context& c) {
         // OnDisable is spent here, in frame 1, so the destruction in frame 2 has only OnDestroy
         // left to deliver.
         if (c.frame == 1) c.rec["A"]->gameObject()->SetActive(false);
         if (c.frame == 2) GameObject::Destroy(c.rec["A"]->gameObject());
     },
     2, "A.Awake A.OnEnable | A.OnDisable | A.OnDestroy"},

    {"NeverAwokenGetsNoOnDestroy",
     [](Context& c) {
         GameObject* go = c.scene.CreateGameObject("A");
         // The component never wakes, and without an Awake there is no OnDestroy to match it: the
         // log holds only the frame's bar.
         go->SetActive(false);
         c.rec["A"] = go->AddComponent<HookRecorder>(&c.log, "A");
         GameObject::Destroy(go);
     },
     nullptr, 1, "|"},

    {"DestroyedComponentAloneLeavesItsObject",
     [](Context& c) {
         c.Make("A");
         c.rec["B"] = c.rec["A"]->gameObject()->AddComponent<HookRecorder>(&c.log, "B");
     },
     [](Context& c) {
         // Destroys the component, not the object it sits on. B finishes frame 2 and is torn down
         // at its end, while A goes on alone in frame 3.
         if (c.frame == 2) GameObject::Destroy(c.rec["B"]);
     },
     3,
     "A.Awake A.OnEnable B.Awake B.OnEnable | A.Start B.Start A.FixedUpdate B.FixedUpdate A.Update B.Update"
     " A.LateUpdate B.LateUpdate A.OnGUI B.OnGUI | A.FixedUpdate B.FixedUpdate A.Update B.Update A.LateUpdate"
     " B.LateUpdate A.OnGUI B.OnGUI B.OnDisable B.OnDestroy | A.FixedUpdate A.Update A.LateUpdate A.OnGUI"},
};

class SceneLifecycle : public HookLogOwner, public SceneFixture, public ::testing::WithParamInterface<Scenario> {};

TEST_P(SceneLifecycle, HookOrder) {
    const Scenario& s = GetParam();
    Context c{scene, log, 0, {}};
    s.build(c);
    // Counts in the Context itself, so the scenario's functions and the actions they set see the
    // current number: 0 while building, then from 1. The bar goes in before beforeFrame, so hooks
    // caused by it count as part of that frame.
    for (c.frame = 1; c.frame <= s.frames; ++c.frame) {
        log.push_back("|");
        if (s.beforeFrame) s.beforeFrame(c);
        Frame();
    }
    // Compared before the fixture tears the scene down, so the OnDisable and OnDestroy of objects
    // still alive are not part of the expected text.
    EXPECT_EQ(Join(log), s.expected);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SceneLifecycle, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& i) { return std::string(i.param.name); });

// ---- exceptions ------------------------------------------------------------------

class SceneExceptions : public HookLogOwner, public SceneFixture, public ::testing::WithParamInterface<const char*> {};

// A throws inside one hook: every hook of A and of B is still delivered once, and the
// exception is logged once with A as context.
TEST_P(SceneExceptions, HookThatThrowsIsLoggedAndTheFrameGoesOn) {
    const std::string hook = GetParam();
    engine::LogCapture capture;
    HookRecorder* a = nullptr;
    HookRecorder* b = nullptr;
    {
        Scene::ConstructionScope scope(scene);  // so that Awake and OnEnable run inside the capture's view
        a = scene.CreateGameObject("A")->AddComponent<HookRecorder>(&log, "A");
        // Has to be set while the scope is open: without the scope, A would have run Awake and
        // OnEnable inside AddComponent, too early for the throwing action.
        a->ThrowIn(hook);
        b = scene.CreateGameObject("B")->AddComponent<HookRecorder>(&log, "B");
    }
    Frame();
    // Deferred, so both objects still run the second frame in full and are torn down at its end.
    // Each per-frame hook is then due twice and each of the others once.
    GameObject::Destroy(a->gameObject());
    GameObject::Destroy(b->gameObject());
    Frame();
    for (const char* h : {"Awake", "OnEnable", "Start", "OnDisable", "OnDestroy"}) {
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string("A.") + h), 1) << h;
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string("B.") + h), 1) << h;
    }
    for (const char* h : {"FixedUpdate", "Update", "LateUpdate", "OnGUI"}) {  // two frames
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string("A.") + h), 2) << h;
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string("B.") + h), 2) << h;
    }
    const bool perFrame = hook == "FixedUpdate" || hook == "Update" || hook == "LateUpdate" || hook == "OnGUI";
    // A hook that throws is called again in the next frame, so one that runs per frame logs an
    // exception in both frames. The others throw only on their single call.
    EXPECT_EQ(capture.Count(engine::LogType::Exception), perFrame ? 2 : 1);
    ASSERT_FALSE(capture.Entries().empty());
    EXPECT_EQ(capture.Entries()[0].message, "boom in " + hook);
    EXPECT_EQ(capture.Entries()[0].contextName, "A");
}

// No name generator is given, so these tests are numbered from 0 in the order of this list.
INSTANTIATE_TEST_SUITE_P(Hooks, SceneExceptions,
                         ::testing::Values("Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI",
                                           "OnDisable", "OnDestroy"));

class SceneTest : public HookLogOwner, public SceneFixture {};

TEST_F(SceneTest, ThrowingSomethingThatIsNotAnExceptionIsLoggedToo) {
    engine::LogCapture capture;
    auto* a = scene.CreateGameObject("A")->AddComponent<HookRecorder>(&log, "A");
    scene.CreateGameObject("B")->AddComponent<HookRecorder>(&log, "B");
    // An int does not derive from std::exception, so a handler for that class alone would let it
    // escape from the frame.
    a->On("Update", [](HookRecorder&) { throw 42; });
    EXPECT_NO_THROW(Frame());
    EXPECT_EQ(std::count(log.begin(), log.end(), "B.Update"), 1);
    // Adds up both kinds of entry: the test asks for one report, whether it is filed as an error
    // or as an exception.
    EXPECT_EQ(capture.Count(engine::LogType::Error) + capture.Count(engine::LogType::Exception), 1);
}

// ---- phases, systems, time --------------------------------------------------------

struct RecordingSystem : engine::SceneSystem {
    explicit RecordingSystem(Scene&) {}
    // Null until the test sets it, and the hooks below use it unchecked, so it has to be set
    // before the first frame runs.
    HookLog* log = nullptr;
    void AfterFixedUpdate(Scene&) override { log->push_back("sys.AfterFixedUpdate"); }
    void BeforeUpdate(Scene&) override { log->push_back("sys.BeforeUpdate"); }
    void AfterLateUpdate(Scene&) override { log->push_back("sys.AfterLateUpdate"); }
    // Reads the object's name, so the scene must report a destroyed object while it can still be
    // used. In the expected log this comes after the object's own OnDestroy.
    void OnObjectDestroyed(Scene&, GameObject* go) override { log->push_back("sys.Destroyed." + go->Name()); }
};

TEST_F(SceneTest, SystemsRunBetweenThePasses) {
    scene.GetSystem<RecordingSystem>().log = &log;
    // Asking again must return the same system, not a new one, or the log pointer just set would
    // be lost.
    EXPECT_EQ(&scene.GetSystem<RecordingSystem>(), scene.FindSystem<RecordingSystem>());
    auto* a = scene.CreateGameObject("A")->AddComponent<HookRecorder>(&log, "A");
    log.clear();
    Frame();
    GameObject::Destroy(a->gameObject());
    // Only the end of a frame, so the teardown entries follow directly on the first frame's
    // without a second round of passes.
    scene.EndFrame();
    EXPECT_EQ(log, (HookLog{"A.Start", "A.FixedUpdate", "sys.AfterFixedUpdate", "sys.BeforeUpdate", "A.Update",
                            "A.LateUpdate", "sys.AfterLateUpdate", "A.OnGUI", "A.OnDisable", "A.OnDestroy",
                            "sys.Destroyed.A"}));
}

// FixedUpdate sees the fixed step as its frame time and the fixed clock.
struct TimeProbe : engine::Component {
    std::vector<float> fixedDelta, fixedTime, frameDelta;
    // Filled from both hooks below, so the number of true entries equals the number of fixed steps
    // only if Update sees the flag off.
    std::vector<bool> inFixed;
    void FixedUpdate() override {
        fixedDelta.push_back(engine::Time::DeltaTime());
        fixedTime.push_back(engine::Time::TimeSinceStart());
        inFixed.push_back(engine::Time::InFixedTimeStep());
    }
    void Update() override {
        frameDelta.push_back(engine::Time::DeltaTime());
        inFixed.push_back(engine::Time::InFixedTimeStep());
    }
};

TEST_F(SceneTest, FixedStepRunsOnTheFixedClock) {
    auto* p = scene.CreateGameObject("P")->AddComponent<TimeProbe>();
    // The time left over is carried on: 0.05 s holds two steps of 0.02 and leaves 0.01, which
    // makes 0.06 with the next frame, enough for three more.
    Frame(0.05f);  // 2 steps due (0.02, 0.04)
    Frame(0.05f);  // 3 more (0.06, 0.08, 0.10)
    ASSERT_EQ(p->fixedDelta.size(), 5u);
    for (float d : p->fixedDelta) EXPECT_FLOAT_EQ(d, 0.02f);
    // The fixed clock shows the time at which a step begins, so the five steps read 0, 0.02, 0.04,
    // 0.06 and 0.08, not the 0.10 reached after the last one.
    EXPECT_FLOAT_EQ(p->fixedTime[0], 0.0f);
    EXPECT_FLOAT_EQ(p->fixedTime[4], 0.08f);
    EXPECT_EQ(p->frameDelta, (std::vector<float>{0.05f, 0.05f}));
    EXPECT_EQ(std::count(p->inFixed.begin(), p->inFixed.end(), true), 5);
    EXPECT_FALSE(engine::Time::InFixedTimeStep());
}

TEST_F(SceneTest, FindByNameAndPathSeesOnlyActiveObjects) {
    GameObject* root = scene.CreateGameObject("Root");
    GameObject* hidden = scene.CreateGameObject("Hidden", root->transform());
    scene.CreateGameObject("Item", hidden->transform());
    // This hides the first of the two objects named Item through its parent, while its own flag
    // stays on.
    hidden->SetActive(false);
    GameObject* shown = scene.CreateGameObject("Shown", root->transform());
    GameObject* item = scene.CreateGameObject("Item", shown->transform());

    EXPECT_EQ(scene.Find("Root"), root);
    EXPECT_EQ(scene.Find("Item"), item);  // the active one, though an inactive one comes first
    EXPECT_EQ(scene.Find("Root/Shown/Item"), item);
    // The path exists, but Hidden is off, so neither Hidden nor what lies below it can be reached.
    EXPECT_EQ(scene.Find("Root/Hidden/Item"), nullptr);
    EXPECT_EQ(scene.Find("Hidden"), nullptr);
    EXPECT_EQ(scene.Find("Shown/Item"), nullptr);  // a path starts at a root
    EXPECT_EQ(scene.Find("Nothing"), nullptr);
    EXPECT_EQ(scene.Find(""), nullptr);
}

TEST_F(SceneTest, FindObjectsOfTypeWalksRootsInHierarchyOrder) {
    auto* a = scene.CreateGameObject("A")->AddComponent<HookRecorder>(&log, "A");
    auto* b = scene.CreateGameObject("B")->AddComponent<HookRecorder>(&log, "B");
    // Made last but placed under A, so hierarchy order puts it ahead of B: the full result is A,
    // C, B.
    auto* c = scene.CreateGameObject("C", a->transform())->AddComponent<HookRecorder>(&log, "C");
    b->gameObject()->SetActive(false);
    EXPECT_EQ(scene.FindObjectOfType<HookRecorder>(), a);
    EXPECT_EQ(scene.FindObjectsOfType<HookRecorder>(), (std::vector<HookRecorder*>{a, c}));
    EXPECT_EQ(scene.FindObjectsOfType<HookRecorder>(true), (std::vector<HookRecorder*>{a, c, b}));
}

TEST_F(SceneTest, OrderedComponentsFollowScriptOrderThenCreation) {
    auto* late = scene.CreateGameObject("L")->AddComponent<HookRecorder>(&log, "L", 100);
    auto* first = scene.CreateGameObject("F")->AddComponent<HookRecorder>(&log, "F", -100);
    auto* mid1 = scene.CreateGameObject("M1")->AddComponent<HookRecorder>(&log, "M1");
    auto* mid2 = scene.CreateGameObject("M2")->AddComponent<HookRecorder>(&log, "M2");
    // Sorted by order number first, -100, then 0, then 100. The two with the default 0 keep the
    // order in which they were made.
    EXPECT_EQ(scene.OrderedComponents(), (std::vector<engine::Component*>{first, mid1, mid2, late}));
    // Removing an object from the middle must close the gap without disturbing the order of the
    // rest.
    GameObject::DestroyImmediate(mid1->gameObject());
    EXPECT_EQ(scene.OrderedComponents(), (std::vector<engine::Component*>{first, mid2, late}));
}

// ---- destruction -----------------------------------------------------------------

TEST_F(SceneTest, DelayedDestroyWaitsForScaledTime) {
    GameObject* go = scene.CreateGameObject("A");
    engine::Ref<GameObject> ref(go);
    // The scale is halved only after this call and still counts, so the delay is measured against
    // game time as it passes, not turned into a real-time deadline here.
    GameObject::Destroy(go, 0.1f);
    engine::Time::SetTimeScale(0.5f);
    Frames(9);  // 0.09 s of game time
    EXPECT_TRUE(ref);
    // While the delay runs the object is not even marked; it is an ordinary live object until its
    // time comes.
    EXPECT_FALSE(go->IsDestroyed());
    // Each frame adds 0.01 s of game time. The tenth lands right on 0.1, where float rounding
    // could go either way, and the eleventh is clearly past it.
    Frames(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene.ObjectCount(), 0);
}

TEST_F(SceneTest, DestroyingATransformIsRefused) {
    GameObject* go = scene.CreateGameObject("A");
    engine::LogCapture capture;
    // Both ways of destroying are refused, each with one error logged. The transform stays
    // attached and the object survives the following frame.
    GameObject::Destroy(go->transform());
    GameObject::DestroyImmediate(go->transform());
    Frame();
    EXPECT_EQ(go->transform()->gameObject(), go);
    EXPECT_EQ(scene.ObjectCount(), 1);
    EXPECT_EQ(capture.Count(engine::LogType::Error), 2);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "destroy its game object 'A'"));
}

TEST_F(SceneTest, DestroyTwiceInAFrameDestroysOnce) {
    auto* a = scene.CreateGameObject("A")->AddComponent<HookRecorder>(&log, "A");
    // Four overlapping requests, two for the component and two for its object. They only set
    // marks, so the hooks run in EndFrame(), and once each although both targets cover the same
    // recorder.
    GameObject::Destroy(a);
    GameObject::Destroy(a);
    EXPECT_TRUE(a->IsDestroyed());
    GameObject::Destroy(a->gameObject());
    GameObject::Destroy(a->gameObject());
    EXPECT_TRUE(a->gameObject()->IsDestroyed());
    log.clear();
    scene.EndFrame();
    EXPECT_EQ(log, (HookLog{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_EQ(scene.ObjectCount(), 0);
}

TEST_F(SceneTest, OnDestroyMayDestroyMoreInTheSameFrame) {
    auto* a = scene.CreateGameObject("A")->AddComponent<HookRecorder>(&log, "A");
    auto* b = scene.CreateGameObject("B")->AddComponent<HookRecorder>(&log, "B");
    // This request arrives while EndFrame() is already working through the destroyed objects. The
    // same call must pick it up, after A is finished, instead of leaving B for the next frame.
    a->On("OnDestroy", [b](HookRecorder&) { GameObject::Destroy(b->gameObject()); });
    GameObject::Destroy(a->gameObject());
    log.clear();
    scene.EndFrame();
    EXPECT_EQ(log, (HookLog{"A.OnDisable", "A.OnDestroy", "B.OnDisable", "B.OnDestroy"}));
    EXPECT_EQ(scene.ObjectCount(), 0);
}

// Teardown hooks that destroy at once parts of the tree being torn down: each object is
// still torn down once, nothing is freed twice.
TEST_F(SceneTest, DestroyImmediateInsideTeardownOfTheSameTree) {
    auto* p = scene.CreateGameObject("P")->AddComponent<HookRecorder>(&log, "P");
    auto* c = scene.CreateGameObject("C", p->transform())->AddComponent<HookRecorder>(&log, "C");
    auto* c2 = c->gameObject()->AddComponent<HookRecorder>(&log, "C2");
    engine::GameObject* pgo = p->gameObject();
    // The three actions ask again for things that are already going: C for its parent, C for its
    // neighbour C2, and P for its child. In the expected log each recorder still has one OnDisable
    // and one OnDestroy, with every OnDisable ahead of the first OnDestroy.
    c->On("OnDisable", [pgo](HookRecorder&) { GameObject::DestroyImmediate(pgo); });
    c->On("OnDestroy", [c2](HookRecorder&) { GameObject::DestroyImmediate(c2); });
    p->On("OnDestroy", [c](HookRecorder&) { GameObject::DestroyImmediate(c->gameObject()); });
    log.clear();
    GameObject::Destroy(pgo);
    scene.EndFrame();
    EXPECT_EQ(log, (HookLog{"P.OnDisable", "C.OnDisable", "C2.OnDisable", "P.OnDestroy", "C.OnDestroy", "C2.OnDestroy"}));
    EXPECT_EQ(scene.ObjectCount(), 0);
}

TEST_F(SceneTest, TreeCannotBeReshapedWhileItIsTornDown) {
    GameObject* other = scene.CreateGameObject("Other");
    auto* p = scene.CreateGameObject("P")->AddComponent<HookRecorder>(&log, "P");
    auto* c = scene.CreateGameObject("C", p->transform())->AddComponent<HookRecorder>(&log, "C");
    std::vector<std::string> asserts;
    auto old = engine::SetAssertHandler(
        [&](const char*, const std::string& message, const char*, int) { asserts.push_back(message); });
    GameObject* made = nullptr;
    // Tries four changes while the tree is dying: moving C out, moving Other in, creating a child
    // under C and adding a component to it. Each raises one assert, which makes the four counted
    // below.
    c->On("OnDisable", [&](HookRecorder& r) {
        r.transform()->SetParent(other->transform());    // out of the dying tree
        other->transform()->SetParent(r.transform());    // into it
        made = scene.CreateGameObject("Late", r.transform());
        EXPECT_EQ(r.gameObject()->AddComponent<HookRecorder>(&log, "Late"), nullptr);
    });
    GameObject::Destroy(p->gameObject());
    scene.EndFrame();
    // Put back before the ASSERT lines, which may leave the function early while the handler still
    // refers to the local vector.
    engine::SetAssertHandler(old);
    ASSERT_EQ(asserts.size(), 4u);
    EXPECT_NE(asserts[0].find("being destroyed"), std::string::npos) << asserts[0];
    // The refused object made under a dying parent lives on at the root; the other one is untouched.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform()->Parent(), nullptr);
    EXPECT_EQ(other->transform()->Parent(), nullptr);
    EXPECT_EQ(other->transform()->ChildCount(), 0);
    // Other and Late remain; P and C are gone.
    EXPECT_EQ(scene.ObjectCount(), 2);
}

TEST_F(SceneTest, SceneTeardownDisablesAndDestroysEverything) {
    // Hides the fixture's log on purpose of scope: it is declared before the block, so it is still
    // there when the scene in the block is destroyed and its recorders write to it.
    HookLog log;
    {
        Scene s("Other");
        auto* p = s.CreateGameObject("P")->AddComponent<HookRecorder>(&log, "P");
        s.CreateGameObject("C", p->transform())->AddComponent<HookRecorder>(&log, "C");
        s.CreateGameObject("Q")->AddComponent<HookRecorder>(&log, "Q");
        log.clear();
    }
    // Sorting leaves the order of the teardown open: the test only demands one OnDisable and one
    // OnDestroy from each of the three.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (HookLog{"C.OnDestroy", "C.OnDisable", "P.OnDestroy", "P.OnDisable", "Q.OnDestroy", "Q.OnDisable"}));
}

// Objects spawned by OnDestroy while the scene itself goes stay asleep and go with it:
// a spawner that spawns again when destroyed cannot keep the teardown alive.
TEST_F(SceneTest, SceneTeardownEndsThoughOnDestroySpawns) {
    // A log of its own for the spawned recorders, apart from A's. Staying empty to the end, it
    // shows that none of them received a hook, not even Awake or OnDestroy.
    HookLog spawned;
    {
        Scene s("Other");
        auto* a = s.CreateGameObject("A")->AddComponent<HookRecorder>(&log, "A");
        std::function<void(HookRecorder&)> spawn = [&](HookRecorder& r) {
            auto* next = r.scene()->CreateGameObject("Spawned")->AddComponent<HookRecorder>(&spawned, "S");
            next->On("OnDestroy", spawn);
        };
        a->On("OnDestroy", spawn);
    }
    EXPECT_TRUE(spawned.empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "A.OnDestroy"), 1);
}

}  // namespace
