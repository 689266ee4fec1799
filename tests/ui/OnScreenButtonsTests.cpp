// The on-screen buttons: the balance button, the hide-all-UI button, the press latch,
// the sliding switch and the vibration icon button.
#include <gtest/gtest.h>

#include <memory>

#include "engine/SceneFixture.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ragdoll/RagdollSphereContainer.h"
#include "ui/DownButton.h"
#include "ui/ToggleButton.h"
#include "debug/UIBalanceSupportButton.h"
#include "ui/UIDebugHideAllUIButton.h"
#include "ui/VibrationToggleButton.h"

using namespace Ovelto::HyperCasual;
using Mode = RagdollSphereContainer::SphereMode;

namespace {

// Each test wires a component's references by hand and then drives it by direct calls, so no
// pointer event or raycast takes part. MakeButton hands back an inactive object: the test adds its
// component, fills in the references and only then activates it, because code that runs on
// activation may read them.
class OnScreenButtonsTest : public SceneFixture {
protected:
    // Returns the button and passes its child label out through the pointer. The object is still
    // inactive, and the caller must activate it once the references are set.
    engine::Button* MakeButton(const std::string& name, engine::Text** label) {
        engine::GameObject* go = scene.CreateGameObject(name);
        go->SetActive(false);  // references set before it awakes, as a template does
        auto* button = go->AddComponent<engine::Button>();
        *label = scene.CreateGameObject("Label", go->transform())->AddComponent<engine::Text>();
        return button;
    }
    // Runs the click listeners directly, so a click still works on a button whose canvas group has
    // faded to alpha 0.
    static void Click(engine::Button* b) { b->onClick.Invoke(); }
};

}  // namespace

TEST_F(OnScreenButtonsTest, BalanceButtonWithoutAContainerNeverLabelsAndDoesNothing) {
    engine::Text* label = nullptr;
    engine::Button* button = MakeButton("Balance", &label);
    auto* balance = button->gameObject()->AddComponent<UIBalanceSupportButton>();
    balance->buttonText = label;
    button->gameObject()->SetActive(true);
    // Written after activation as a marker: a label write during the three frames or the click
    // would replace it and fail the last check.
    label->text = "untouched";
    Frames(3);
    Click(button);
    EXPECT_FALSE(balance->LabelInitialized());
    EXPECT_EQ(label->text, "untouched");
}

TEST_F(OnScreenButtonsTest, BalanceButtonCyclesTheSphereModesAndFindsALateContainer) {
    engine::Text* label = nullptr;
    engine::Button* button = MakeButton("Balance", &label);
    auto* balance = button->gameObject()->AddComponent<UIBalanceSupportButton>();
    balance->buttonText = label;
    button->gameObject()->SetActive(true);
    Frames(2);
    // The level (and its rider's sphere) arrives after the button started.
    auto* container = scene.CreateGameObject("Sphere")->AddComponent<RagdollSphereContainer>();
    // Set before the next frame runs, so the first label the button writes has a known mode to
    // show.
    container->SetMode(Mode::Disabled);
    // One frame is enough for the button to find the container and label itself; no click is
    // needed.
    Frames(1);
    EXPECT_TRUE(balance->LabelInitialized());
    EXPECT_EQ(label->text, "Balance: OFF");
    const struct {
        Mode mode;
        const char* label;
    } cycle[] = {{Mode::ActiveInvisible, "Balance: ON"}, {Mode::ActiveVisible, "Balance: Visible"}, {Mode::Disabled, "Balance: OFF"}};
    // Starting from Disabled, three clicks visit both active modes and wrap round to Disabled.
    // Mode and label are checked together so that they cannot drift apart.
    for (const auto& step : cycle) {
        Click(button);
        EXPECT_EQ(container->CurrentMode(), step.mode);
        EXPECT_EQ(label->text, step.label);
    }
}

TEST_F(OnScreenButtonsTest, HideAllUIButtonCyclesAllProdHideAndBack) {
    engine::Text* label = nullptr;
    engine::Button* button = MakeButton("HideAll", &label);
    auto* group = button->gameObject()->AddComponent<engine::CanvasGroup>();
    engine::GameObject* debugA = scene.CreateGameObject("DebugA");
    engine::GameObject* prodA = scene.CreateGameObject("ProdA");
    auto* hideAll = button->gameObject()->AddComponent<UIDebugHideAllUIButton>();
    hideAll->indexText = label;
    hideAll->debugUIObjects = {debugA, nullptr};  // an empty entry is skipped
    hideAll->prodUIObjects = {prodA};
    button->gameObject()->SetActive(true);
    // No frame has run yet, so the label must be written during activation itself.
    EXPECT_EQ(label->text, "1/3:All");

    const struct {
        const char* label;
        bool debug, prod;
        float alpha;
    } steps[] = {{"2/3:Prod", false, true, 0.0f}, {"3/3:Hide", false, false, 0.0f}, {"1/3:All", true, true, 1.0f}};
    // The first click hides only the debug object, the second hides the prod object too, and the
    // third restores both. The button's own alpha is already 0 in the Prod step, although prod
    // objects still show there.
    for (const auto& s : steps) {
        Click(button);
        EXPECT_EQ(label->text, s.label);
        EXPECT_EQ(debugA->ActiveSelf(), s.debug) << s.label;
        EXPECT_EQ(prodA->ActiveSelf(), s.prod) << s.label;
        EXPECT_EQ(group->alpha, s.alpha) << s.label;
    }
    EXPECT_EQ(hideAll->CurrentMode(), UIDebugHideAllUIButton::UIMode::All);
}

TEST_F(OnScreenButtonsTest, DownButtonLatchesPressesWhileInteractable) {
    engine::GameObject* go = scene.CreateGameObject("Down");
    auto* image = go->AddComponent<engine::Image>();
    auto* down = go->AddComponent<DownButton>();
    down->graphic = image;
    engine::PointerEventData e;

    down->SetInteractable(false);
    EXPECT_EQ(image->color, engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    down->OnPointerDown(e);
    // This read also shows that nothing is latched beforehand, so the later true can only come
    // from the second press.
    EXPECT_FALSE(down->PopClicked()) << "not interactable: no latch";

    down->SetInteractable(true);
    EXPECT_EQ(image->color, engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    down->OnPointerDown(e);
    // The release must leave the latch set, since the owner may read it many frames after the
    // finger has gone.
    down->OnPointerUp(e);
    Frames(30);
    EXPECT_TRUE(down->PopClicked()) << "the latch waits for the owner";
    EXPECT_FALSE(down->PopClicked()) << "and is cleared by reading it";

    down->Hide();
    EXPECT_FALSE(down->Visible());
    down->Show();
    EXPECT_TRUE(down->Visible());
}

TEST_F(OnScreenButtonsTest, ToggleButtonSlidesHalfWayInAnEighthOfASecond) {
    engine::GameObject* go = scene.CreateGameObject("Toggle");
    auto* base = go->AddComponent<engine::Image>();
    engine::GameObject* knobObject = scene.CreateGameObject("Knob", go->transform());
    auto* knobRect = knobObject->AddComponent<engine::RectTransform>();
    // A position off zero on both axes, so the check after ManualStart proves that the knob was
    // moved and not merely left alone.
    knobRect->anchoredPosition = {5, 7};
    auto* knob = knobObject->AddComponent<engine::Image>();
    auto* toggle = go->AddComponent<ToggleButton>();
    toggle->baseImage = base;
    toggle->innerImage = knob;

    toggle->ManualStart(false);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(knobRect->anchoredPosition, engine::Vector2(0, 0));
    EXPECT_EQ(base->color, toggle->offBaseColor);

    engine::PointerEventData e;
    // The press flips the state at once; the knob and the base colour follow only as ManualUpdate
    // is given time.
    toggle->OnPointerDown(e);
    EXPECT_TRUE(toggle->IsOn());
    knobRect->anchoredPosition.y = 3;  // the slide keeps the knob's height
    // A full slide takes 0.25 s, so 0.125 s covers half of it: 0.5 of the 64 units of travel puts
    // the knob at x = 32.
    toggle->ManualUpdate(0.125f);
    EXPECT_FLOAT_EQ(toggle->NormalizedPosition(), 0.5f);
    EXPECT_FLOAT_EQ(knobRect->anchoredPosition.x, 32.0f);
    EXPECT_FLOAT_EQ(knobRect->anchoredPosition.y, 3.0f);
    EXPECT_FLOAT_EQ(base->color.r, 0.25f);
    EXPECT_FLOAT_EQ(base->color.g, 0.75f);
    EXPECT_FLOAT_EQ(base->color.b, 0.25f);

    toggle->OnPointerDown(e);  // reversed in mid-slide
    // The slide turns back from where it is, without jumping to an end: 0.0625 s is a quarter of
    // the travel, so 0.5 - 0.25 = 0.25, and 0.25 * 64 = 16.
    toggle->ManualUpdate(0.0625f);
    EXPECT_FLOAT_EQ(knobRect->anchoredPosition.x, 16.0f);
    // Far more time than the slide has left. The position must stop at exactly 0, which is why
    // these checks compare without tolerance.
    toggle->ManualUpdate(1.0f);
    EXPECT_EQ(toggle->NormalizedPosition(), 0.0f);
    EXPECT_EQ(base->color, toggle->offBaseColor);

    // Starting again snaps straight to the on end with no slide, and also resets the height of 3
    // set above to 0.
    toggle->ManualStart(true);
    EXPECT_EQ(knobRect->anchoredPosition, engine::Vector2(64, 0));
    EXPECT_EQ(base->color, toggle->onBaseColor);
    toggle->Hide();
    EXPECT_FALSE(toggle->Visible());
}

TEST_F(OnScreenButtonsTest, VibrationButtonFlipsItsIconAndHidesWithoutAVibrator) {
    engine::GameObject* go = scene.CreateGameObject("Vibration");
    auto* button = go->AddComponent<engine::Button>();
    auto* icon = go->AddComponent<engine::Image>();
    auto* vib = go->AddComponent<VibrationToggleButton>();
    vib->button = button;
    vib->icon = icon;
    // Two separate textures, because the icon checks compare pointers and could not tell the
    // states apart if both sprites were one object.
    vib->onSprite = std::make_shared<engine::Texture2D>(2, 2);
    vib->offSprite = std::make_shared<engine::Texture2D>(2, 2);

    vib->ManualStart(true, true);
    EXPECT_EQ(icon->sprite, vib->onSprite);
    button->onClick.Invoke();
    EXPECT_TRUE(vib->Clicked);
    EXPECT_FALSE(vib->IsOn());
    EXPECT_EQ(icon->sprite, vib->offSprite);
    // Clicked stays set until it is reset here; resetting it leaves the on/off state alone.
    vib->ResetClicked();
    EXPECT_FALSE(vib->Clicked);
    // A second start must not leave two click listeners behind: two flips from off would end at
    // off again, and the IsOn check below would fail.
    vib->ManualStart(true, false);  // started again: one click still flips once
    button->onClick.Invoke();
    EXPECT_TRUE(vib->IsOn());

    // The first argument decides alone here: the object is deactivated even though the second asks
    // for on.
    vib->ManualStart(false, true);
    EXPECT_FALSE(go->ActiveSelf()) << "no vibrator: hidden for good";
}
