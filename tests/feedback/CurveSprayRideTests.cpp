// The curve sprays and the board trail on the shipped rider, riding a shipped course in
// process: a carve at speed throws sprays from the board's edge on the side it leans
// to, a straight roll at the same speed throws none, and the trail follows the board.
#include <gtest/gtest.h>


#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "feedback/BoardTrailEffect.h"
#include "feedback/WobblejackCurveEffect.h"
#include "rider/RideWorld.h"

namespace {

class CurveSprayRide : public testsupport::RideWorld {
protected:
    WobblejackCurveEffect* Effect() const { return scene.FindObjectOfType<WobblejackCurveEffect>(); }
    int Particles(bool right) const {
        int n = 0;
        for (CurveEffectPoint* p : scene.FindObjectsOfType<CurveEffectPoint>())
            if ((p->transform()->LocalPosition().x > 0) == right && p->effectParticle)
                n += p->effectParticle->ParticleCount();
        return n;
    }
};

}  // namespace

TEST_F(CurveSprayRide, ACarveAtSpeedSpraysFromTheLeaningSideAndAStraightRollDoesNot) {
    BuildGame("Level0");
    WobblejackCurveEffect* effect = Effect();
    ASSERT_NE(effect, nullptr);
    effect->SetAbTestVisible(true);  // whatever the AB draw gave this install
    Press(0.5f, 0.5f);
    for (int i = 0; i < 60 * 5 && Rider()->HorizSpeed() < 6.0f; ++i) Tick();
    ASSERT_GE(Rider()->HorizSpeed(), 6.0f);
    // Rolling straight on: fast enough, grounded, but no lean.
    bool emitted = false;
    for (int i = 0; i < 30; ++i) {
        Tick();
        emitted = emitted || effect->IsEmittingCurveEffect();
    }
    EXPECT_FALSE(emitted);
    EXPECT_EQ(Particles(false) + Particles(true), 0);
    // The trail follows the board, wide and opaque at this speed.
    auto* trail = scene.FindObjectOfType<BoardTrailEffect>()->Trail();
    ASSERT_NE(trail, nullptr);
    EXPECT_GT(trail->Points().size(), 10u);
    EXPECT_GT(trail->widthMultiplier, 0.05f);
    // A hard carve to the right: the right edge sprays, the left stays clean.
    DragTo(0.7f, 0.5f, 0.2f);
    int frames = 0;
    for (; frames < 60 && !effect->IsEmittingCurveEffect(); ++frames) Tick();
    ASSERT_TRUE(effect->IsEmittingCurveEffect()) << "steer " << Rider()->SteerInput() << " speed "
                                                 << Rider()->HorizSpeed();
    Ride(0.1f);
    EXPECT_GT(Particles(true), 0);
    EXPECT_EQ(Particles(false), 0);
}
