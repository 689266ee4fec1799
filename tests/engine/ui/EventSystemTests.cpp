// Pointer routing: UI controls first, then the game's raycasters, presses to the top-most hit.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/InputState.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace engine;

namespace {

// Claims every on-screen position, as the game's full-screen pointer handler does, and
// records what reaches it.
class FullScreenCatcher : public BaseRaycaster, public IPointerDownHandler, public IPointerUpHandler {
public:
    int raycasts = 0, downs = 0, ups = 0;
    Vector2 lastDown;
    void Raycast(PointerEventData& e, std::vector<RaycastResult>& out) override {
        // Counted before the bounds check, so this is the number of times the catcher was asked,
        // not the number of hits.
        ++raycasts;
        // The right and top edges are exclusive: on a 540 pixel wide screen x = 539 is a hit and x
        // = 540 is not.
        if (e.position.x < 0 || e.position.y < 0 || e.position.x >= Screen::Width() || e.position.y >= Screen::Height()) return;
        RaycastResult r;
        r.gameObject = gameObject();
        r.module = this;
        // The index is the number of results already in the list, so it records the order of
        // insertion.
        r.index = static_cast<int>(out.size());
        r.screenPosition = e.position;
        out.push_back(r);
    }
    void OnPointerDown(PointerEventData& e) override {
        ++downs;
        lastDown = e.position;
    }
    void OnPointerUp(PointerEventData&) override { ++ups; }
};

class EventSystemTest : public ::testing::Test {
protected:
    void SetUp() override { Build(); }

    // A fresh scene: an event system, the full-screen catcher, a canvas with one button.
    void Build() {
        TimeControl::Reset();
        Screen::Reset();  // 540 x 960
        // A second Build within a test replaces the whole scene, so the raw pointers below are
        // filled again and pointers kept from the earlier scene must not be used.
        sceneOwner = std::make_unique<Scene>("UI");
        sceneOwner->MakeActive();
        clicks = 0;
        events = scene().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        catcher = scene().CreateGameObject("Input")->AddComponent<FullScreenCatcher>();
        canvasGo = scene().CreateGameObject("Canvas");
        canvas = canvasGo->AddComponent<Canvas>();
        canvas->scaleWithScreenSize = false;  // one unit per pixel
        canvasGo->AddComponent<GraphicRaycaster>();
        button = MakeButton(canvasGo, {100, 100}, {200, 80});
        // The lambda counts into the fixture's member, which Build sets back to 0, so the counter
        // starts afresh with the new button.
        button->onClick.Add([this] { ++clicks; });
    }

    // A button of size at a bottom-left position (pixels), with an image to hit.
    Button* MakeButton(GameObject* parent, Vector2 bottomLeft, Vector2 size) {
        GameObject* go = scene().CreateGameObject("Button", parent->transform());
        go->AddComponent<RectTransform>()->AnchorAt({0, 0}, bottomLeft, size);
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
    }

    // Passes the complete pointer list for one frame, holding a single entry. A pointer that was
    // down and is missing from the list counts as released, so switching id between calls also
    // lifts the earlier finger.
    void Pointer(Vector2 p, bool down, int id = -1) { events->Process({{id, p, down}}); }
    // Press and release are two separate Process calls at the same position, as they would arrive
    // in two frames.
    void Tap(Vector2 p, int id = -1) {
        Pointer(p, true, id);
        Pointer(p, false, id);
    }

    Scene& scene() { return *sceneOwner; }
    std::unique_ptr<Scene> sceneOwner;
    EventSystem* events = nullptr;
    FullScreenCatcher* catcher = nullptr;
    GameObject* canvasGo = nullptr;
    Canvas* canvas = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(EventSystemTest, ButtonUnderThePointerGetsTheClickAndNothingReachesTheGame) {
    // The button covers x 100 to 300 and y 100 to 180, so this point is inside it.
    Tap({150, 120});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(catcher->downs, 0);
    EXPECT_EQ(catcher->ups, 0);
    // Two requests: one for the press and one for the release.
    EXPECT_EQ(catcher->raycasts, 2);  // it is still asked, every time
    EXPECT_TRUE(events->IsPointerOverUI(-1));
}

TEST_F(EventSystemTest, ElsewhereTheFullScreenRaycasterGetsThePress) {
    Pointer({400, 700}, true);
    EXPECT_EQ(catcher->downs, 1);
    EXPECT_EQ(catcher->lastDown, (Vector2{400, 700}));
    EXPECT_FALSE(events->IsPointerOverUI(-1));
    Pointer({150, 120}, true);   // dragged over the button: the press stays with the game
    Pointer({150, 120}, false);
    EXPECT_EQ(catcher->ups, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, ReleaseAwayFromTheButtonIsNoClick) {
    Pointer({150, 120}, true);
    EXPECT_TRUE(button->IsPressed());
    // The release point is outside the button. The button still has to leave its pressed state,
    // because it took the press, but no click follows.
    Pointer({450, 800}, false);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(catcher->ups, 0);  // the release goes to what took the press
}

TEST_F(EventSystemTest, BlockedOrHiddenControlsLetPressesThrough) {
    struct Case {
        const char* what;
        std::function<void()> apply;
        int clicks, gameDowns;
    };
    // The last two numbers are the expected button clicks and the presses that reach the game. The
    // lambdas read the fixture's pointers when they are called, not when the table is built, so
    // they act on the objects of the latest Build.
    const std::vector<Case> cases = {
        {"not interactable: the button still takes the press but does not click",
         [&] { button->interactable = false; }, 0, 0},
        {"canvas group not interactable", [&] { canvasGo->AddComponent<CanvasGroup>()->interactable = false; }, 0, 0},
        {"canvas group not blocking raycasts", [&] { canvasGo->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, 0, 1},
        {"canvas group alpha 0 still takes taps", [&] { canvasGo->AddComponent<CanvasGroup>()->alpha = 0.0f; }, 1, 0},
        {"canvas disabled", [&] { canvas->SetEnabled(false); }, 0, 1},
        {"button object inactive", [&] { button->gameObject()->SetActive(false); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilding comes before apply, otherwise the changes of one case would pile up on the
        // next and an old CanvasGroup would still be in force.
        Build();
        c.apply();
        Tap({150, 120});
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(catcher->downs, c.gameDowns);
    }
}

TEST_F(EventSystemTest, HigherSortingOrderAndLaterSiblingsAreOnTop) {
    int lowerClicks = 0, upperClicks = 0;
    // A sibling drawn after the first button, overlapping it.
    Button* over = MakeButton(canvasGo, {150, 100}, {200, 80});
    over->onClick.Add([&] { ++upperClicks; });
    // The first button spans x 100 to 300 and the new one 150 to 350. At x = 170 both are hit and
    // the later sibling wins.
    Tap({170, 120});
    EXPECT_EQ(upperClicks, 1);
    EXPECT_EQ(clicks, 0);
    // A second canvas below (lower sorting order) never wins over the first.
    GameObject* back = scene().CreateGameObject("BackCanvas");
    back->AddComponent<Canvas>()->sortingOrder = -5;
    back->GetComponent<Canvas>()->scaleWithScreenSize = false;
    back->AddComponent<GraphicRaycaster>();
    MakeButton(back, {100, 100}, {300, 80})->onClick.Add([&] { ++lowerClicks; });
    // At x = 120 the point lies on the first button and on the back canvas's button, but left of
    // the overlapping sibling, so this compares the two canvases alone.
    Tap({120, 120});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(lowerClicks, 0);
    Tap({380, 120});  // only the back canvas is there
    EXPECT_EQ(lowerClicks, 1);
}

TEST_F(EventSystemTest, ChildGraphicPassesThePressToItsButton) {
    GameObject* label = scene().CreateGameObject("Label", button->transform());
    label->AddComponent<RectTransform>()->StretchToParent();
    label->AddComponent<Image>();
    // The label's image covers the whole button and is drawn over it, so it is hit first. It has
    // no click handler of its own, and the click has to go up to the parent.
    Tap({150, 120});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, TwoFingersAreTrackedApartAndAVanishedFingerIsReleased) {
    // Both fingers arrive in the same frame, one on empty screen and one on the button, and each
    // press has to reach its own target.
    events->Process({{0, {400, 700}, true}, {1, {150, 120}, true}});
    EXPECT_EQ(catcher->downs, 1);
    EXPECT_TRUE(button->IsPressed());
    // Finger 1 is absent from the list, which counts as a release over the button: the click still
    // happens, and the pointer's data is dropped afterwards.
    events->Process({{0, {400, 700}, true}});  // finger 1 lifted between frames
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events->Pointer(1), nullptr);
    // An empty list releases the remaining finger, so the catcher gets its matching up.
    events->Process({});
    EXPECT_EQ(catcher->ups, 1);
}

TEST_F(EventSystemTest, OffScreenPressReachesNothing) {
    Tap({-5, 100});
    // The screen is 540 wide, so x = 540 is the first position past its right edge.
    Tap({540, 100});
    EXPECT_EQ(catcher->downs, 0);
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, ToggleFlipsOnClickAndSilentSetDoesNotNotify) {
    GameObject* go = scene().CreateGameObject("Toggle", canvasGo->transform());
    go->AddComponent<RectTransform>()->AnchorAt({0, 0}, {300, 300}, {60, 60});
    go->AddComponent<Image>();
    GameObject* check = scene().CreateGameObject("Check", go->transform());
    check->AddComponent<RectTransform>()->StretchToParent();
    auto* mark = check->AddComponent<Image>();
    auto* toggle = go->AddComponent<Toggle>();
    toggle->graphic = mark;
    std::vector<bool> changes;
    toggle->onValueChanged.Add([&](bool on) { changes.push_back(on); });
    // Brings the toggle to a known off state and hides the mark. Had this notified, the list
    // checked at the end would start with an extra false.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(mark->Enabled());
    Tap({320, 320});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(mark->Enabled());
    Tap({320, 320});
    // Exactly the two taps are recorded, in order: on, then off.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

}  // namespace

// A slider takes its value from where it is pressed, follows the held pointer (also
// beyond its ends, clamped) and lets go at the release; its fill and handle follow.
TEST_F(EventSystemTest, SliderFollowsTheHeldPointerAndStopsAtTheRelease) {
    GameObject* go = scene().CreateGameObject("Slider", canvasGo->transform());
    go->AddComponent<RectTransform>()->AnchorAt({0, 0}, {100, 400}, {200, 40});
    go->AddComponent<Image>();
    auto* slider = go->AddComponent<Slider>();
    auto* fill = scene().CreateGameObject("Fill", go->transform())->AddComponent<RectTransform>();
    auto* handle = scene().CreateGameObject("Handle", go->transform())->AddComponent<RectTransform>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    std::vector<float> heard;
    slider->onValueChanged.Add([&heard](float v) { heard.push_back(v); });

    Pointer({150, 420}, true);  // a quarter of the way along
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
    Pointer({250, 470}, true);  // dragged (off the slider vertically: still its drag)
    slider->Update();
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.75f);
    EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.75f);
    Pointer({500, 470}, true);  // past the end
    slider->Update();
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    Pointer({500, 470}, false);
    EXPECT_FALSE(slider->IsDragging());
    Pointer({120, 470}, true);  // a new press elsewhere is not the slider's
    slider->Update();
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    EXPECT_EQ(catcher->downs, 1);  // only the last press reached the game
    slider->SetValueWithoutNotify(-3.0f);
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
    EXPECT_EQ(heard.size(), 3u);
}

// A click quicker than a frame (a slow frame, or a fast mouse) still clicks: the input's
// press and release within one frame reach the event system as both.
TEST_F(EventSystemTest, AClickWithinOneFrameStillClicks) {
    InputState input;
    input.BeginFrame();
    input.FeedMouseMove({150, 120});
    input.FeedMouseButton(0, true);
    input.FeedMouseButton(0, false);
    const std::vector<PointerInput> pointers = PointerInput::FromInput(input);
    ASSERT_EQ(pointers.size(), 2u);
    EXPECT_TRUE(pointers[0].down);
    EXPECT_FALSE(pointers[1].down);
    events->Process(pointers);
    EXPECT_EQ(clicks, 1);
    // A held button is one pointer, as before.
    input.BeginFrame();
    input.FeedMouseButton(0, true);
    EXPECT_EQ(PointerInput::FromInput(input).size(), 1u);
    input.BeginFrame();
    input.FeedMouseButton(0, false);
    // The same for a finger's tap within one frame.
    input.BeginFrame();
    input.FeedTouchDown(0, {150, 120});
    input.FeedTouchUp(0, {150, 120});
    const std::vector<PointerInput> tap = PointerInput::FromInput(input);
    ASSERT_EQ(tap.size(), 2u);
    EXPECT_TRUE(tap[0].down);
    EXPECT_FALSE(tap[1].down);
    events->Process(tap);
    EXPECT_EQ(clicks, 2);
}
