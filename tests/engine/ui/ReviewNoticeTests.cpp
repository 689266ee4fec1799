// The desktop review notice: it takes the presses on its box (so the UI under it gets
// none), closes on time, and completes its launch once.
#include <gtest/gtest.h>

#include "engine/SceneFixture.h"
#include "engine/ui/ReviewNotice.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {
class ReviewNoticeTest : public SceneFixture {
protected:
    void SetUp() override { Screen::Reset(); }
};
}  // namespace

TEST_F(ReviewNoticeTest, TakesThePressesOnItsBoxAboveTheCanvas) {
    auto* events = scene.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvasGo = scene.CreateGameObject("Canvas");
    canvasGo->AddComponent<Canvas>()->scaleWithScreenSize = false;
    canvasGo->AddComponent<GraphicRaycaster>();
    GameObject* buttonGo = scene.CreateGameObject("Button", canvasGo->transform());
    buttonGo->AddComponent<RectTransform>()->StretchToParent();
    buttonGo->AddComponent<Image>();
    int clicks = 0;
    buttonGo->AddComponent<Button>()->onClick.Add([&clicks] { ++clicks; });

    auto tap = [&](Vector2 p) {
        events->Process({{0, p, true}});
        events->Process({{0, p, false}});
    };
    tap({270, 480});
    EXPECT_EQ(clicks, 1);
    auto* notice = scene.CreateGameObject("ReviewNotice")->AddComponent<ReviewNotice>();
    tap({270, 480});  // the middle of the screen is the notice's
    EXPECT_EQ(clicks, 1);
    tap({270, 20});  // outside its box the UI works
    EXPECT_EQ(clicks, 2);

    int closed = 0;
    notice->onClosed = [&closed] { ++closed; };
    notice->seconds = 0.5f;
    Frames(30, 0.02f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(scene.FindObjectOfType<ReviewNotice>(), nullptr);
    tap({270, 480});
    EXPECT_EQ(clicks, 3);
}
