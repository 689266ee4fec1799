/*
 * Builds small canvas hierarchies and checks three results: the scale factor derived from the
 * screen size, the rectangles worked out from anchors, and the list of elements to draw. The
 * screen size is global state that scaling and layout read, so the fixture resets it before and
 * after a test, and the tests that depend on it set it first. Rectangles are in screen pixels with
 * the origin at the bottom left. The expected values are often written as the sums that lead to
 * them.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::Reset(); }
    void TearDown() override { Screen::Reset(); }
    Scene scene;
};

TEST_F(CanvasTest, ScaleFactorBlendsWidthAndHeightRatios) {
    Canvas* c = scene.CreateGameObject("Canvas")->AddComponent<Canvas>();
    c->referenceResolution = {1080, 1920};
    struct Case {
        int w, h;
        float match, expected;
    };
    // The last row shows that the blend is geometric: the width ratio is 1 and the height ratio
    // 0.5, so halfway gives sqrt(0.5), about 0.707, where a plain average would give 0.75.
    for (const Case& k : std::vector<Case>{{540, 960, 0.5f, 0.5f},
                                           {1080, 1920, 0.0f, 1.0f},
                                           {1080, 960, 0.0f, 1.0f},   // follows the width
                                           {1080, 960, 1.0f, 0.5f},   // follows the height
                                           {1080, 960, 0.5f, std::sqrt(0.5f)}}) {
        Screen::SetResolution(k.w, k.h, false);
        c->matchWidthOrHeight = k.match;
        EXPECT_NEAR(c->ScaleFactor(), k.expected, 1e-5f) << k.w << "x" << k.h << " match " << k.match;
    }
}

TEST_F(CanvasTest, AnchorsPinToEdgesAndStretch) {
    Screen::SetResolution(1080, 1920, false);
    Canvas* c = scene.CreateGameObject("Canvas")->AddComponent<Canvas>();
    auto make = [&](const char* name, Transform* parent) {
        GameObject* go = scene.CreateGameObject(name, parent);
        return go->AddComponent<RectTransform>();
    };
    RectTransform* topRight = make("TopRight", c->transform());
    topRight->AnchorAt({1, 1}, {-20, -30}, {200, 100});
    // The offset runs from the parent's top-right corner to the element's own top-right corner,
    // which puts the bottom-left at (860, 1790).
    EXPECT_EQ(c->RectOf(topRight->gameObject()), (Rect{1080 - 20 - 200, 1920 - 30 - 100, 200, 100}));
    RectTransform* band = make("Band", c->transform());
    band->anchorMin = {0, 0};
    band->anchorMax = {1, 0.25f};
    band->sizeDelta = {-40, 0};
    band->pivot = {0.5f, 0.5f};
    // The anchors span 1080 x 480, as 0.25 * 1920 = 480. The size delta of -40 narrows that to
    // 1040, and the centred pivot splits the loss into 20 on both sides.
    EXPECT_EQ(c->RectOf(band->gameObject()), (Rect{20, 0, 1040, 480}));
    RectTransform* inner = make("Inner", band->transform());
    inner->StretchToParent();
    inner->transform()->SetLocalScale({0.5f, 0.5f, 1});
    // Stretched, the child would fill the band's 1040 x 480. Scaling by half about its centre
    // leaves 520 x 240, so the left edge is 20 + 260 = 280 and the bottom edge 120.
    EXPECT_EQ(c->RectOf(inner->gameObject()), (Rect{280, 120, 520, 240}));
    // At half the reference size the same layout shrinks with the scale factor.
    Screen::SetResolution(540, 960, false);
    EXPECT_EQ(c->RectOf(topRight->gameObject()), (Rect{540 - 10 - 100, 960 - 15 - 50, 100, 50}));
}

TEST_F(CanvasTest, ElementsAreInDrawOrderWithGroupAlphaAndSkipInactive) {
    GameObject* root = scene.CreateGameObject("Canvas");
    root->AddComponent<Canvas>();
    GameObject* a = scene.CreateGameObject("A", root->transform());
    a->AddComponent<Image>();
    a->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* a1 = scene.CreateGameObject("A1", a->transform());
    a1->AddComponent<Image>();
    a1->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* b = scene.CreateGameObject("B", root->transform());
    b->AddComponent<Image>();
    GameObject* hidden = scene.CreateGameObject("Hidden", root->transform());
    hidden->AddComponent<Image>();
    hidden->SetActive(false);
    std::vector<Canvas::Element> e;
    root->GetComponent<Canvas>()->CollectElements(e);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].graphic->gameObject(), a);
    EXPECT_FLOAT_EQ(e[0].alpha, 0.5f);
    EXPECT_EQ(e[1].graphic->gameObject(), a1);
    // Group alphas multiply down the hierarchy: 0.5 from the parent times 0.5 of its own. B is a
    // sibling outside both groups and keeps 1.
    EXPECT_FLOAT_EQ(e[1].alpha, 0.25f);
    EXPECT_EQ(e[2].graphic->gameObject(), b);
    EXPECT_FLOAT_EQ(e[2].alpha, 1.0f);
    EXPECT_LT(e[1].depth, e[2].depth);
}

}  // namespace
