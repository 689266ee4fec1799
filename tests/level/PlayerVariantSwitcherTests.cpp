/*
 * Checks how PlayerVariantSwitcher shows one rider out of several by switching named objects below
 * its own object. Each variant holds a list of names; Apply turns the chosen variant's objects on
 * and the others' off, working through the variants in order so that the last list naming an
 * object decides. The tests build a small tree under root, apply an index and read the objects'
 * own active flags.
 */
#include <gtest/gtest.h>

#include "game/GameFlowWorld.h"
#include "level/PlayerVariantSwitcher.h"

namespace {

class PlayerVariantSwitcherTest : public testsupport::GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        root = Create("Level");
        switcher = root->AddComponent<PlayerVariantSwitcher>();
    }
    // Reads the object's own flag, not whether its parents are active too. The path must exist,
    // since the result of Find is used unchecked.
    bool Active(const std::string& path) { return root->transform()->Find(path)->gameObject()->ActiveSelf(); }
    engine::GameObject* root = nullptr;
    PlayerVariantSwitcher* switcher = nullptr;
};

}  // namespace

TEST_F(PlayerVariantSwitcherTest, DefaultVariantsNameTheThreeRiders) {
    ASSERT_EQ(switcher->Count(), 3);
    EXPECT_EQ(switcher->GetLabel(0), "Pattern1");
    EXPECT_EQ(switcher->GetLabel(2), "Pattern3");
    EXPECT_EQ(switcher->variants[0].objectNames, (std::vector<std::string>{"Main Camera", "CharacterWobblejack"}));
    EXPECT_EQ(switcher->variants[2].objectNames,
              (std::vector<std::string>{"PlayerCubeBoard_v1.2", "PlayerCubeBoardMainCamera_v1.2"}));
    // -1 and 3 lie just outside the valid range of 0 to 2; both give an empty label instead of
    // failing.
    EXPECT_EQ(switcher->GetLabel(-1), "");
    EXPECT_EQ(switcher->GetLabel(3), "");
}

TEST_F(PlayerVariantSwitcherTest, ApplyActivatesTheVariantsObjectsIncludingInactiveAndNested) {
    Create("Main Camera", root);
    Create("CharacterWobblejack", root);
    engine::GameObject* group = Create("Group", root);
    Create("PlayerCubeBoard_v1.2", group)->SetActive(false);
    Create("PlayerCubeBoardMainCamera_v1.2", group)->SetActive(false);
    group->SetActive(false);  // a whole inactive subtree is still searched
    // No variant names the group, so it stays inactive itself. The two checks on its children
    // still pass because they look at each child's own flag.
    switcher->Apply(2);
    EXPECT_FALSE(Active("Main Camera"));
    EXPECT_FALSE(Active("CharacterWobblejack"));
    EXPECT_TRUE(Active("Group/PlayerCubeBoard_v1.2"));
    EXPECT_TRUE(Active("Group/PlayerCubeBoardMainCamera_v1.2"));
    switcher->Apply(0);
    EXPECT_TRUE(Active("Main Camera"));
    EXPECT_FALSE(Active("Group/PlayerCubeBoard_v1.2"));
}

TEST_F(PlayerVariantSwitcherTest, OutOfRangeIndexChangesNothing) {
    Create("Main Camera", root);
    // Covers one below the range, one past its end and one far beyond. The camera belongs to
    // variant 0, so an index treated as "none selected" would switch it off and fail here.
    for (int index : {-1, 3, 100}) {
        switcher->Apply(index);
        EXPECT_TRUE(Active("Main Camera")) << index;
    }
}

TEST_F(PlayerVariantSwitcherTest, SharedNameEndsInTheStateOfTheLastVariantListingIt) {
    // With A chosen, "Shared" is turned on by A and then off by B. With B chosen, A turns it off
    // first and B turns it on again, so the order of the variants matters whenever lists share a
    // name.
    switcher->variants = {{"A", {"Shared", "OnlyA"}}, {"B", {"Shared"}}};
    Create("Shared", root);
    Create("OnlyA", root);
    switcher->Apply(0);
    EXPECT_FALSE(Active("Shared"));  // B lists it last and is not selected
    EXPECT_TRUE(Active("OnlyA"));
    switcher->Apply(1);
    EXPECT_TRUE(Active("Shared"));
}

TEST_F(PlayerVariantSwitcherTest, SetActiveByNameSwitchesEveryExactMatch) {
    engine::GameObject* a = Create("Rider", root);
    // Same name one level deeper: the search must not stop at the first match or at direct
    // children.
    engine::GameObject* b = Create("Rider", Create("Sub", root));
    engine::GameObject* c = Create("rider", root);
    engine::GameObject* d = Create("Rider2", root);
    // Passing true includes inactive objects; without it, an object switched off earlier could not
    // be found and switched on again.
    const auto nodes = root->GetComponentsInChildren<engine::Transform>(true);
    PlayerVariantSwitcher::SetActiveByName(nodes, "Rider", false);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_TRUE(c->ActiveSelf());  // case-sensitive
    EXPECT_TRUE(d->ActiveSelf());  // whole names only
    PlayerVariantSwitcher::SetActiveByName(nodes, "", false);
    EXPECT_TRUE(root->ActiveSelf());
}
