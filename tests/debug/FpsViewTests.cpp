// The FPS overlay's figures: the smoothed and spike-weighted frame rates and the text.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameFlowWorld.h"
#include "services/SystemService.h"
#include "debug/FpsView.h"

using Ovelto::HyperCasual::FpsView;

namespace {

// Checks the overlay's numbers and text by feeding it chosen frame times. The fixture puts the
// view and its background image on one object and the text on a child, wires them by hand and
// starts each test hidden. Some tests call Measure directly and read the rates; the text test lets
// the world's frames drive the view.
class FpsViewTest : public testsupport::GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        engine::Screen::Reset();
        engine::GameObject* go = Create("FpsView");
        view = go->AddComponent<FpsView>();
        text = Create("Text", go)->AddComponent<engine::Text>();
        background = go->AddComponent<engine::Image>();
        view->text = text;
        view->background = background;
        view->Hide();
    }
    FpsView* view = nullptr;
    engine::Text* text = nullptr;
    engine::Image* background = nullptr;
};

}  // namespace

TEST_F(FpsViewTest, SteadySixtyFramesASecondReadsSixtyForBoth) {
    for (int i = 0; i < 2000; ++i) view->Measure(1.0f / 60.0f);
    EXPECT_NEAR(view->AverageFps(), 60.0f, 0.05f);
    EXPECT_NEAR(view->SpikeFps(), 60.0f, 0.05f);
}

TEST_F(FpsViewTest, OneLongFrameLowersTheSpikeRateFarMoreThanTheAverage) {
    for (int i = 0; i < 2000; ++i) view->Measure(1.0f / 60.0f);
    // A 0.1 s frame alone is 10 frames a second. The bounds below mean the spike figure must pass
    // 0.05 s a frame (20 fps), while the average stays under about 0.022 s (45 fps).
    view->Measure(0.1f);
    const float avgDrop = 60.0f - view->AverageFps();
    const float spikeDrop = 60.0f - view->SpikeFps();
    EXPECT_GT(avgDrop, 0.0f);
    EXPECT_GT(spikeDrop, 3.0f * avgDrop) << "AVG " << view->AverageFps() << " SPK " << view->SpikeFps();
    EXPECT_LT(view->SpikeFps(), 20.0f);
    EXPECT_GT(view->AverageFps(), 45.0f);
}

TEST_F(FpsViewTest, SmoothingIsClampedToZeroAndOne) {
    view->interpolation = -1.0f;
    view->Measure(0.5f);
    // Holding shows as exactly 0 because nothing was measured before.
    EXPECT_EQ(view->FrameTime(), 0.0f) << "negative smoothing holds the value";
    view->interpolation = 5.0f;
    view->Measure(0.25f);
    EXPECT_FLOAT_EQ(view->FrameTime(), 0.25f) << "above 1 takes the new frame whole";
}

TEST_F(FpsViewTest, TextShowsEveryFigureOnlyWhileVisible) {
    // A stored record with a known density, sample count and cascade switch.
    Store().SetString(Ovelto::HyperCasual::SystemService::SaveDataKey,
                      R"({"urpDpi": 187.5, "msaa": 4, "shadowCascadeEnabled": true})");
    // The record must be in the store before ManualStart, so that 187.5, aa4 and cs1 can reach the
    // text.
    auto* hub = Create("SystemService")->AddComponent<Ovelto::HyperCasual::SystemService>();
    hub->ManualStart(Ovelto::HyperCasual::AbTestEntries{}, nullptr, nullptr);
    view->interpolation = 1.0f;  // each figure is the last frame's

    Step();
    EXPECT_EQ(text->text, "") << "hidden: not written";
    EXPECT_FALSE(view->Visible());
    view->Show(hub);
    EXPECT_TRUE(view->Visible());
    EXPECT_TRUE(background->IsEnabledSelf());
    Frame(0.025f);  // 40 frames a second
    EXPECT_EQ(text->text, "AVG: 40.0\nSPK: 40.0\n540x960(187.5)\nadT: 0.0\naa4 cs1 pFPS:50");
    view->Hide();
    EXPECT_FALSE(background->IsEnabledSelf());
    Frame(0.05f);
    // A write while hidden would have shown 20.0, from 1 / 0.05.
    EXPECT_EQ(text->text, "AVG: 40.0\nSPK: 40.0\n540x960(187.5)\nadT: 0.0\naa4 cs1 pFPS:50");
    EXPECT_FLOAT_EQ(view->FrameTime(), 0.05f) << "measured while hidden too";
}

TEST_F(FpsViewTest, PhysicsRateIsRoundedHalfToEven) {
    view->Show(nullptr);
    const struct {
        float step;
        const char* tail;
    } cases[] = {{0.02f, "pFPS:50"}, {1.0f / 60.0f, "pFPS:60"}, {2.0f, "pFPS:0"} /* 0.5 goes to even 0 */};
    // The rate is 1 / step: 2 s gives 0.5, which rounding half up would turn into 1.
    for (const auto& c : cases) {
        engine::Time::SetFixedDeltaTime(c.step);
        const std::string t = view->Compose();
        EXPECT_EQ(t.substr(t.rfind(' ') + 1), c.tail) << c.step;
    }
    // The step is static state outside the fixture, so it is put back; the EXPECT above lets a
    // failing case still get here.
    engine::Time::SetFixedDeltaTime(0.02f);
}
