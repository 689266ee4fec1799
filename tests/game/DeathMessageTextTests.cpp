// The death message's words: the cause, the bone and what the bone touched, in plain words.
#include "game/DeathMessageText.h"

#include <gtest/gtest.h>

TEST(DeathMessageText, SaysWhatEndedTheRunInPlainWords) {
    struct Case {
        DeathCause cause;
        const char* bone;
        const char* touched;
        const char* message;
    };
    // The touched text is a path from the object up to its ancestors, nearest first. With nothing
    // recognised in it, a contact says "something" and an impulse speaks of a knock. Causes such
    // as KillGround ignore the bone. The value 42 is no named cause and must read like Unknown.
    const Case cases[] = {
        {DeathCause::ImpulseDeathBone, "Head", "PillarLeft/Course/Level3", "Head hit the pillar"},
        // The touched object's own name may say nothing: its ancestors are asked.
        {DeathCause::Contact, "Spine_2", "Collider4/Road1/Course/Level2", "Back hit the road"},
        {DeathCause::Contact, "Spine_3", "Trunk/Tree7/Scenery/Level1", "Chest hit a tree"},
        {DeathCause::ImpulseDeathBone, "Hips", "JumpPost1L/Jump0/Level2", "Hips hit a post"},
        {DeathCause::ImpulseDeathBone, "Head", "Cube/Thing", "Head took too hard a knock"},
        {DeathCause::Contact, "Head", "", "Head hit something"},
        {DeathCause::PartBreak, "Left_ForeArm", "", "Left forearm broke off"},
        {DeathCause::PartBreak, "Right_Leg", "", "Right leg broke off"},
        {DeathCause::KillGround, "Hips", "", "Fell into the lava"},
        {DeathCause::KillZone, "Spine_1", "", "Touched a glowing kill strip"},
        {DeathCause::HitCube, "", "", "Hit a deadly block"},
        {DeathCause::HitCubeContactTime, "", "", "Stayed on a block too long"},
        {DeathCause::BothFeetDetach, "Left_Foot", "", "Both legs came off the board"},
        {DeathCause::DetachedFromBoard, "Hips", "", "Fell off the board"},
        {DeathCause::FallOutOfBounds, "", "", "Fell off the course"},
        {DeathCause::ForceKill, "", "", "Knocked out"},
        {DeathCause::Unknown, "Head", "PillarLeft", "Wiped out"},
        {static_cast<DeathCause>(42), "", "", "Wiped out"},
    };
    // The cause, bone and path are printed on failure, as the rows have no names.
    for (const Case& c : cases)
        EXPECT_EQ(DeathMessageText::Compose(c.cause, c.bone, c.touched), c.message)
            << static_cast<int>(c.cause) << " " << c.bone << " " << c.touched;
}

TEST(DeathMessageText, BonesByTheirPlayersNames) {
    EXPECT_EQ(DeathMessageText::BodyPart("Left_Thigh"), "Left thigh");
    EXPECT_EQ(DeathMessageText::BodyPart("Right_Hand"), "Right hand");
    EXPECT_EQ(DeathMessageText::BodyPart("Right_Arm"), "Right arm");
    EXPECT_EQ(DeathMessageText::BodyPart("Spine_3"), "Chest");
    // An empty name and one that is no body part both fall back to "Body", so the sentence still
    // has a subject.
    EXPECT_EQ(DeathMessageText::BodyPart(""), "Body");
    EXPECT_EQ(DeathMessageText::BodyPart("Board"), "Body");
    // The result brings its own article, ready to stand after "hit".
    EXPECT_EQ(DeathMessageText::Thing("Finish/Goal/Level0"), "the goal arch");
    // An empty result means that no name in the path is known, which leaves the choice of words to
    // the caller.
    EXPECT_EQ(DeathMessageText::Thing("a/b/c"), "");
}
