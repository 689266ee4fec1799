// The hidden gesture: which cell a press lands in, and which tap sequences open the menu,
// delivered through the real UI event system.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/SceneFixture.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "ui/HiddenCommand.h"

using Ovelto::HiddenCommand;

namespace {

struct CellCase {
    float x, y;
    char digit;  // 0: outside the grid
};

class HiddenCommandTest : public SceneFixture {
protected:
    void SetUp() override {
        engine::Screen::Reset();  // 540 x 960
        events = scene.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
    }

    HiddenCommand* Make(const std::string& password) {
        engine::GameObject* go = scene.CreateGameObject("HiddenCommand");
        go->SetActive(false);  // the password is set before it awakes, as a template would
        HiddenCommand* c = go->AddComponent<HiddenCommand>();
        c->password = password;
        c->onMatch = [this] { ++matches; };
        go->SetActive(true);
        return c;
    }
    // The centre of a cell "1".."9" in screen pixels.
    static engine::Vector2 Centre(char digit) {
        const int i = digit - '1';
        return {(static_cast<float>(i % 3) + 0.5f) * 180.0f, (static_cast<float>(i / 3) + 0.5f) * 320.0f};
    }
    // One frame of the event system with one finger.
    void Pointer(engine::Vector2 p, bool down, int id = 0) { events->Process({{id, p, down}}); }
    void Idle() { events->Process({}); }
    // Press and release on a cell, then an idle frame.
    void Tap(char digit) {
        Pointer(Centre(digit), true);
        Pointer(Centre(digit), false);
        Idle();
    }
    void Taps(const std::string& digits) {
        for (char d : digits) Tap(d);
    }

    engine::EventSystem* events = nullptr;
    int matches = 0;
};

}  // namespace

TEST_F(HiddenCommandTest, CellOfAPressOnTheThreeByThreeGrid) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CellCase cases[] = {
        {0, 0, '1'},           {270, 480, '5'},    {539.9f, 0, '3'},  {0, 959.9f, '7'},   {539.9f, 959.9f, '9'},
        {180, 0, '2'},         // a cell's left edge belongs to it
        {179.9f, 320, '4'},    {360, 640, '9'},
        {540, 100, 0},         // the right edge is outside
        {100, 960, 0},         // the top edge is outside
        {-0.1f, 100, 0},       {100, -0.1f, 0},    {nan, 100, 0},
    };
    for (const CellCase& c : cases)
        EXPECT_EQ(HiddenCommand::CellDigit({c.x, c.y}, 540, 960), c.digit) << "at (" << c.x << ", " << c.y << ")";
    EXPECT_EQ(HiddenCommand::CellDigit({10, 10}, 0, 960), 0) << "an empty screen has no cells";
}

TEST_F(HiddenCommandTest, TapSequencesAgainstTheCode) {
    struct Case {
        const char* what;
        const char* password;
        const char* taps;
        int matches;
    } cases[] = {
        {"two-digit code in order", "19", "19", 1},
        {"another press in between", "19", "159", 0},
        {"an extra press before does not matter", "19", "519", 1},
        {"reversed order", "19", "91", 0},
        {"only the first half", "19", "1", 0},
        {"the game's five-tap code", "46461", "46461", 1},
        {"the code twice in a row", "46461", "4646146461", 2},
        {"a wrong tap in the middle restarts nothing: the window slides", "46461", "4646546461", 1},
        {"overlapping repeats of one digit", "11", "111", 2},
        {"every cell with an empty code", "", "123456789123456789", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HiddenCommand* command = Make(c.password);
        matches = 0;
        Taps(c.taps);
        EXPECT_EQ(matches, c.matches);
        engine::GameObject::DestroyImmediate(command->gameObject());
    }
}

TEST_F(HiddenCommandTest, NoTimeoutBetweenTaps) {
    Make("19");
    Tap('1');
    Frames(600, 1.0f);  // ten minutes of nothing
    Tap('9');
    EXPECT_EQ(matches, 1);
}

TEST_F(HiddenCommandTest, EmptyCodeBecomesNineBlanksThatNoTapProduces) {
    HiddenCommand* command = Make("");
    EXPECT_EQ(command->password, "         ");
    EXPECT_EQ(command->Word(), "         ");
    Taps("123456789");
    EXPECT_EQ(matches, 0);
    EXPECT_EQ(command->Word(), "123456789");
}

TEST_F(HiddenCommandTest, AHeldFingerDraggedAcrossCellsCountsOnceAtThePress) {
    HiddenCommand* command = Make("123");
    Pointer(Centre('1'), true);
    Pointer(Centre('2'), true);
    Pointer(Centre('3'), true);
    Pointer(Centre('3'), false);
    Idle();
    EXPECT_EQ(command->Word(), "  1");
    EXPECT_EQ(matches, 0);
}

TEST_F(HiddenCommandTest, PressesOnTheTopAndRightEdgesAreIgnored) {
    HiddenCommand* command = Make("12");
    Pointer({540, 10}, true);
    Pointer({540, 10}, false);
    Idle();
    Pointer({10, 960}, true);
    Pointer({10, 960}, false);
    Idle();
    EXPECT_EQ(command->Word(), "  ");
}

TEST_F(HiddenCommandTest, APressInTheFrameRightAfterAReleaseIsANewPress) {
    Make("19");
    Pointer(Centre('1'), true);
    Pointer(Centre('1'), false);
    Pointer(Centre('9'), true);  // no idle frame in between
    Pointer(Centre('9'), false);
    EXPECT_EQ(matches, 1);
}

TEST_F(HiddenCommandTest, OneDownFlagServesAllPointers) {
    HiddenCommand* command = Make("19");
    // Finger 0 holds cell 1 while finger 1 taps cell 9: with a pointer already down, the
    // second finger's press is not a new press of the gesture.
    events->Process({{0, Centre('1'), true}});
    events->Process({{0, Centre('1'), true}, {1, Centre('9'), true}});
    events->Process({{0, Centre('1'), true}, {1, Centre('9'), false}});
    EXPECT_EQ(command->Word(), " 1");
    EXPECT_EQ(matches, 0);
}

TEST_F(HiddenCommandTest, NeverReportsAHitAndTriggerInvokesTheAction) {
    HiddenCommand* command = Make("19");
    engine::PointerEventData d;
    d.position = Centre('5');
    std::vector<engine::RaycastResult> hits;
    events->RaycastAll(d, hits);
    EXPECT_TRUE(hits.empty());
    command->Trigger();
    EXPECT_EQ(matches, 1);
    command->onMatch = nullptr;
    command->Trigger();  // no action: nothing happens
    EXPECT_EQ(matches, 1);
}
