/*
 * Drives a FullScreenInputHandler through its raycast, press and release entry points, and in the
 * last test through an EventSystem. A raycast claims on-screen positions and moves both the
 * pointer with that id and the main pointer; a press or release sets the down state and creates a
 * missing pointer; ManualLateUpdate drops pointers that went untouched in the current frame. The
 * handler keeps its pointers between calls, so the order of calls within a test decides what is
 * expected.
 */
#include <gtest/gtest.h>

#include "common/FullScreenInputHandler.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/GameFlowWorld.h"

using Ovelto::FullScreenInputHandler;

namespace {

engine::PointerEventData At(int pointerId, engine::Vector2 position) {
    engine::PointerEventData e;
    e.pointerId = pointerId;
    e.position = position;
    return e;
}

class FullScreenInputHandlerTest : public testsupport::GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        InputFeed().FeedScreenSize(1080, 1920);
        handler = Create("Input")->AddComponent<FullScreenInputHandler>();
    }
    // The list is emptied first, so the result tells whether this one raycast added a hit.
    bool Raycast(int id, engine::Vector2 p) {
        auto e = At(id, p);
        hits.clear();
        handler->Raycast(e, hits);
        return !hits.empty();
    }
    void Down(int id, engine::Vector2 p) {
        auto e = At(id, p);
        handler->OnPointerDown(e);
    }
    // The release carries a default position, so the tests check the down state after it and not
    // where the pointer was let go.
    void Up(int id) {
        auto e = At(id, {});
        handler->OnPointerUp(e);
    }
    FullScreenInputHandler* handler = nullptr;
    std::vector<engine::RaycastResult> hits;
};

}  // namespace

TEST_F(FullScreenInputHandlerTest, NormalisesByTheShorterSide) {
    // Both axes are divided by the shorter side, so the longer one runs past 1: on 1080 x 1920,
    // 540 / 1080 = 0.5 and 960 / 1080 = 0.8889, while the far corner gives 1920 / 1080 = 1.7778.
    const struct {
        int width, height;
        engine::Vector2 pixels, expected;
    } cases[] = {
        {1080, 1920, {540, 960}, {0.5f, 0.8889f}},
        {1920, 1080, {960, 540}, {0.8889f, 0.5f}},
        {1080, 1920, {0, 0}, {0, 0}},
        {1080, 1920, {1080, 1920}, {1.0f, 1.7778f}},
    };
    for (const auto& c : cases) {
        // NormalizePointer is static and takes only the pixels, so the size has to be fed before
        // each call.
        InputFeed().FeedScreenSize(c.width, c.height);
        const engine::Vector2 n = FullScreenInputHandler::NormalizePointer(c.pixels);
        EXPECT_NEAR(n.x, c.expected.x, 1e-4f) << c.width << "x" << c.height;
        EXPECT_NEAR(n.y, c.expected.y, 1e-4f) << c.width << "x" << c.height;
    }
}

// Zero is on the screen, but the width and height themselves are not: 1079 is claimed and 1080 is
// refused. -0.5 is refused too, so a fraction below zero is not rounded up onto the screen.
TEST_F(FullScreenInputHandlerTest, RaycastClaimsOnScreenPositionsOnly) {
    const struct {
        engine::Vector2 position;
        bool claimed;
    } cases[] = {
        {{0, 0}, true},           {{1079, 1919}, true}, {{1080, 500}, false},
        {{500, 1920}, false},     {{-1, 500}, false},   {{500, -0.5f}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Raycast(3, c.position), c.claimed) << c.position.x << "," << c.position.y;
    }
    // Off-screen positions never moved or created a pointer.
    ASSERT_NE(handler->GetPointer(3), nullptr);
    // The second row is the last one claimed, so its position must survive the four refused
    // raycasts after it.
    EXPECT_EQ(handler->GetPointer(3)->ScreenPosition(), (engine::Vector2{1079, 1919}));
    EXPECT_EQ(handler->MainPointer().ScreenPosition(), (engine::Vector2{1079, 1919}));
    EXPECT_FALSE(handler->GetPointer(3)->Down());  // a raycast never presses
}

TEST_F(FullScreenInputHandlerTest, MainPointerFollowsTheLastPressAndTheFirstReleaseReleasesIt) {
    // The main pointer exists before any event and then has the smallest int as its id. It is
    // written as a subtraction because 2147483648 does not fit in an int.
    EXPECT_EQ(handler->MainPointer().Id(), -2147483647 - 1);
    EXPECT_FALSE(handler->MainPointer().Down());
    Raycast(1, {100, 100});
    Down(1, {100, 100});
    Raycast(2, {700, 300});
    Down(2, {700, 300});
    EXPECT_EQ(handler->MainPointer().DownScreenPosition(), (engine::Vector2{700, 300}));
    EXPECT_TRUE(handler->AnyDown());
    Up(1);
    // Pointer 1 clears the main pointer's press even though pointer 2 made that press later and is
    // still down. AnyDown stays true because of pointer 2.
    EXPECT_FALSE(handler->MainPointer().Down());
    EXPECT_FALSE(handler->GetPointer(1)->Down());
    EXPECT_TRUE(handler->GetPointer(2)->Down());
    EXPECT_TRUE(handler->AnyDown());
    // Raycasts of any pointer move the main pointer.
    Raycast(2, {800, 400});
    EXPECT_EQ(handler->MainPointer().ScreenPosition(), (engine::Vector2{800, 400}));
    // The main pointer is kept apart from the list: ids 1 and 2 give a size of 2, not 3.
    EXPECT_EQ(handler->GetPointers().size(), 2u);
}

TEST_F(FullScreenInputHandlerTest, PressWithoutEarlierEventCreatesItsPointer) {
    EXPECT_TRUE(handler->GetPointers().empty());
    EXPECT_FALSE(handler->AnyDown());
    Down(9, {10, 20});
    ASSERT_NE(handler->GetPointer(9), nullptr);
    EXPECT_TRUE(handler->GetPointer(9)->Down());
    EXPECT_EQ(handler->GetPointer(9)->Id(), 9);
    EXPECT_NE(handler->GetPointer(9)->DownTime(), FullScreenInputHandler::DateTime{});
    Up(11);  // a release creates its pointer too
    ASSERT_NE(handler->GetPointer(11), nullptr);
    EXPECT_FALSE(handler->GetPointer(11)->Down());
}

TEST_F(FullScreenInputHandlerTest, DragDeltasAndResetDownPointer) {
    Down(1, {200, 300});
    Raycast(1, {300, 300});
    FullScreenInputHandler::IPointer& p = *handler->GetPointer(1);
    // The delta runs from the press to the current position: 300 - 200 = 100 across and nothing
    // upwards.
    EXPECT_EQ(p.DownScreenPositionDelta(), (engine::Vector2{100, 0}));
    EXPECT_NEAR(p.DownNormalizedScreenPositionDelta().x, 100.0f / 1080.0f, 1e-6f);
    // The height is divided by 1080 as well, the shorter side, not by 1920.
    EXPECT_NEAR(p.DownNormalizedScreenPosition().y, 300.0f / 1080.0f, 1e-6f);
    // The press origin moves to the current position while the press goes on, so the next delta is
    // measured from {300, 300}.
    p.ResetDownPointer();
    EXPECT_EQ(p.DownScreenPositionDelta(), (engine::Vector2{0, 0}));
    EXPECT_EQ(p.DownScreenPosition(), (engine::Vector2{300, 300}));
    EXPECT_TRUE(p.Down());
}

TEST_F(FullScreenInputHandlerTest, LateUpdateForgetsUntouchedPointersAndAutoTaps) {
    Down(1, {100, 100});
    handler->ManualLateUpdate();  // touched this frame: kept
    EXPECT_NE(handler->GetPointer(1), nullptr);
    EXPECT_TRUE(handler->MainPointer().Down());
    // Without a new frame, the press above would still count as a touch of this frame and the
    // pointer would be kept.
    Step();
    handler->ManualLateUpdate();  // nothing touched it in this frame
    EXPECT_EQ(handler->GetPointer(1), nullptr);
    // Forgetting the pointer also lets go of the main pointer, although no release was sent.
    EXPECT_FALSE(handler->MainPointer().Down());
    handler->AutoTap = true;
    // With AutoTap set and no pointer left, the late update itself presses the main pointer at the
    // screen centre: 1080 / 2 = 540 and 1920 / 2 = 960.
    handler->ManualLateUpdate();
    EXPECT_TRUE(handler->MainPointer().Down());
    EXPECT_EQ(handler->MainPointer().ScreenPosition(), (engine::Vector2{540, 960}));
}

TEST_F(FullScreenInputHandlerTest, HitIsReportedOnTheHandlersObjectInFrontOfItsCamera) {
    engine::GameObject* camObject = Create("Camera");
    camObject->transform()->SetPosition({1, 2, 3});
    auto* camera = camObject->AddComponent<engine::Camera>();
    handler->attachedCamera = camera;
    handler->distanceFromCamera = 5.0f;
    EXPECT_EQ(handler->eventCamera(), camera);
    hits.resize(2);  // results of other raycasters already in the list
    auto e = At(4, {10, 10});
    handler->Raycast(e, hits);
    ASSERT_EQ(hits.size(), 3u);
    const engine::RaycastResult& hit = hits.back();
    EXPECT_EQ(hit.gameObject.Get(), handler->gameObject());
    EXPECT_EQ(hit.module.Get(), handler);
    // The index is the size of the list before the hit was added, here 2.
    EXPECT_EQ(hit.index, 2);
    EXPECT_EQ(hit.distance, 5.0f);
    // The unrotated camera looks along +z, so 5 units ahead of z = 3 is z = 8. The normal points
    // back towards the camera.
    EXPECT_EQ(hit.worldPosition, (engine::Vector3{1, 2, 8}));
    EXPECT_EQ(hit.worldNormal, (engine::Vector3{0, 0, -1}));
    EXPECT_EQ(hit.screenPosition, (engine::Vector2{10, 10}));
}

TEST_F(FullScreenInputHandlerTest, TheEventSystemDeliversPressesAnywhereToTheHandler) {
    auto* events = Create("EventSystem")->AddComponent<engine::EventSystem>();
    Step();
    events->Process({{0, {300, 1500}, true}});
    EXPECT_TRUE(handler->MainPointer().Down());
    ASSERT_NE(handler->GetPointer(0), nullptr);
    EXPECT_EQ(handler->GetPointer(0)->DownScreenPosition(), (engine::Vector2{300, 1500}));
    events->Process({{0, {350, 1400}, true}});
    // A second sample that is still down continues the same press: 350 - 300 = 50 and 1400 - 1500
    // = -100.
    EXPECT_EQ(handler->MainPointer().DownScreenPositionDelta(), (engine::Vector2{50, -100}));
    events->Process({{0, {350, 1400}, false}});
    EXPECT_FALSE(handler->MainPointer().Down());
}
