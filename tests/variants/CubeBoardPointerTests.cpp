/*
 * Drives the pointer state through made-up presses, one Read call per frame with the pressed flag,
 * the position and the stroke threshold in pixels. The first pressed Read fixes the drag origin,
 * later ones compare with the previous position to find a stroke, and a Read with the flag off
 * resets the press. Order matters, since each call builds on the state left by the one before.
 */
#include "variants/CubeBoardPointer.h"

#include <gtest/gtest.h>

using engine::Vector2;

TEST(CubeBoardPointer, ClassifiesMovementsWithTiesGoingVertical) {
    struct Case {
        Vector2 m;
        InputDirection expected;
    };
    // The larger axis decides the class and y grows upwards. Equal sizes go vertical, so (3, 3) is
    // Up, while (4, -3.9) is still Right. Movements under about a thousandth of a pixel have no
    // direction.
    const Case cases[] = {
        {{0.0f, 0.0f}, InputDirection::None},      {{0.0009f, -0.0009f}, InputDirection::None},
        {{0.0f, 5.0f}, InputDirection::Up},        {{0.0f, -5.0f}, InputDirection::Down},
        {{5.0f, 0.0f}, InputDirection::Right},     {{-5.0f, 0.0f}, InputDirection::Left},
        {{3.0f, 3.0f}, InputDirection::Up},        {{-3.0f, -3.0f}, InputDirection::Down},
        {{4.0f, -3.9f}, InputDirection::Right},    {{-2.0f, 2.5f}, InputDirection::Up},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CubeBoardPointer::ClassifyDirection(c.m), c.expected) << c.m.x << ", " << c.m.y;
}

TEST(CubeBoardPointer, StrokesUnderTheThresholdNeverSetADirection) {
    CubeBoardPointer p;
    p.Read(true, {100, 500}, 3.0f);
    // Each frame moves only 2 px, under the threshold of 3. The drag still adds up to 40 px, so
    // strokes are judged per frame and not from the origin.
    for (int i = 1; i <= 20; ++i) p.Read(true, {100, 500.0f - 2.0f * static_cast<float>(i)}, 3.0f);
    EXPECT_EQ(p.currentDirection, InputDirection::None);
    EXPECT_EQ(p.dragDelta, Vector2(0, -40));
    // The last position was 460, so this moves 3 px; reaching the threshold is enough.
    p.Read(true, {100, 457}, 3.0f);  // exactly 3 px
    EXPECT_EQ(p.currentDirection, InputDirection::Down);
}

TEST(CubeBoardPointer, DownThenUpWithinOnePressMakesTheJumpPair) {
    CubeBoardPointer p;
    p.Read(true, {200, 800}, 3.0f);
    EXPECT_TRUE(p.pointerDown);
    EXPECT_EQ(p.dragOrigin, Vector2(200, 800));
    p.Read(true, {200, 780}, 3.0f);
    EXPECT_EQ(p.currentDirection, InputDirection::Down);
    // Holding still keeps the stroke.
    for (int i = 0; i < 10; ++i) p.Read(true, {200, 780}, 3.0f);
    EXPECT_EQ(p.currentDirection, InputDirection::Down);
    EXPECT_EQ(p.previousDirection, InputDirection::None);
    // A change of class moves Down into previousDirection and makes Up current, the pair a jump is
    // read from.
    p.Read(true, {200, 783}, 3.0f);
    EXPECT_EQ(p.previousDirection, InputDirection::Down);
    EXPECT_EQ(p.currentDirection, InputDirection::Up);
    // The same class again changes nothing.
    p.Read(true, {200, 790}, 3.0f);
    // If a repeated Up were shifted too, the Down would be lost and the pair with it.
    EXPECT_EQ(p.previousDirection, InputDirection::Down);
}

TEST(CubeBoardPointer, ReleaseClearsTheDirectionsTheDragAndTheJumpLatch) {
    CubeBoardPointer p;
    p.Read(true, {200, 800}, 3.0f);
    p.Read(true, {240, 700}, 3.0f);
    // Set by hand, so that the release has a latch to clear.
    p.jumpFiredThisPress = true;
    p.Read(false, {240, 700}, 3.0f);
    EXPECT_FALSE(p.pointerDown);
    EXPECT_FALSE(p.prevPointerValid);
    EXPECT_FALSE(p.jumpFiredThisPress);
    EXPECT_EQ(p.currentDirection, InputDirection::None);
    EXPECT_EQ(p.previousDirection, InputDirection::None);
    EXPECT_EQ(p.dragDelta, Vector2::Zero());
    // A new press starts its drag from its own point.
    p.Read(true, {10, 10}, 3.0f);
    EXPECT_EQ(p.dragOrigin, Vector2(10, 10));
    EXPECT_EQ(p.dragDelta, Vector2::Zero());
}

TEST(CubeBoardPointer, NegativeThresholdCountsAsZero) {
    CubeBoardPointer p;
    p.Read(true, {0, 0}, -5.0f);
    // Half a pixel is enough once the threshold is taken as 0.
    p.Read(true, {0.5f, 0}, -5.0f);
    EXPECT_EQ(p.currentDirection, InputDirection::Right);
}
