/*
 * The shared null objects stand in for a missing ragdoll or part: the null ragdoll is one unarmed
 * instance, dead before and after a reported death, and the null part belongs to it.
 */
#include "ragdoll/RagdollNullObject.h"

#include <gtest/gtest.h>

#include "ragdoll/RagdollPartNullObject.h"

namespace {

TEST(RagdollNullObjectTests, IsDeadUnarmedAndIgnoresDeaths) {
    RagdollNullObject* r = RagdollNullObject::Instance();
    ASSERT_EQ(r, RagdollNullObject::Instance());
    EXPECT_TRUE(r->IsDead());
    EXPECT_FALSE(r->IsDeathDetectionActive());
    EXPECT_EQ(r->GroundStateProvider(), nullptr);
    r->OnDeath(nullptr, DeathCause::Contact);
    EXPECT_TRUE(r->IsDead());
}

TEST(RagdollPartNullObjectTests, BelongsToTheNullRagdoll) {
    EXPECT_EQ(RagdollPartNullObject::Instance()->Ragdoll(), RagdollNullObject::Instance());
}

}  // namespace
