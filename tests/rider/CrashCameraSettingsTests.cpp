// The crash's time scale curve, and which deaths it slows.
#include "rider/CrashCameraSettings.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CrashCameraSettings, TheTimeScaleEasesToAQuarterHoldsAndComesBack) {
    const CrashCameraSettings s;  // 0.25, in 0.2 s, held 1 s, out 0.3 s
    struct Point {
        float t, scale;
    };
    const Point curve[] = {
        {-0.1f, 1.0f}, {0.0f, 1.0f},  {0.1f, 0.625f}, {0.2f, 0.25f},  {0.7f, 0.25f},
        {1.19f, 0.25f}, {1.2f, 0.25f}, {1.35f, 0.625f}, {1.5f, 1.0f}, {9.0f, 1.0f},
    };
    for (const Point& p : curve) EXPECT_NEAR(s.TimeScaleAt(p.t), p.scale, 1e-5f) << "at " << p.t << " s";
    EXPECT_FLOAT_EQ(s.TotalSeconds(), 1.5f);
    // Never faster than full speed nor slower than the hold, and without steps: a frame of
    // 1/60 s never moves the scale by more than the ease allows.
    float last = 1.0f;
    for (float t = 0.0f; t < 1.6f; t += 1.0f / 60.0f) {
        const float v = s.TimeScaleAt(t);
        EXPECT_GE(v, 0.25f - 1e-6f);
        EXPECT_LE(v, 1.0f);
        EXPECT_LT(std::fabs(v - last), 0.2f) << "a jump at " << t << " s";
        last = v;
    }
}

TEST(CrashCameraSettings, OutOfRangeSettingsStayWithinSense) {
    CrashCameraSettings s;
    s.slowTimeScale = 0.0f;   // would stop time for ever
    s.easeInSeconds = -1.0f;  // read as none
    s.easeOutSeconds = 0.0f;
    EXPECT_FLOAT_EQ(s.TimeScaleAt(0.0f), 0.01f);
    EXPECT_FLOAT_EQ(s.TimeScaleAt(0.99f), 0.01f);
    EXPECT_FLOAT_EQ(s.TimeScaleAt(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(s.TotalSeconds(), 1.0f);
}

TEST(CrashCameraSettings, ImpactsAreSlowedAndDeathsWithoutOneOnlyWhenAsked) {
    struct Case {
        DeathCause cause;
        bool byDefault;
    };
    const Case cases[] = {
        {DeathCause::ImpulseDeathBone, true}, {DeathCause::Contact, true},       {DeathCause::PartBreak, true},
        {DeathCause::HitCube, true},          {DeathCause::BothFeetDetach, true}, {DeathCause::DetachedFromBoard, true},
        {DeathCause::KillGround, false},      {DeathCause::KillZone, false},      {DeathCause::FallOutOfBounds, false},
        {DeathCause::Unknown, false},
    };
    CrashCameraSettings s;
    CrashCameraSettings all;
    all.slowKillZoneDeaths = true;
    CrashCameraSettings off;
    off.slowMotion = false;
    off.slowKillZoneDeaths = true;
    for (const Case& c : cases) {
        EXPECT_EQ(s.Slows(c.cause), c.byDefault) << DeathCauseName(c.cause);
        EXPECT_TRUE(all.Slows(c.cause)) << DeathCauseName(c.cause);
        EXPECT_FALSE(off.Slows(c.cause)) << DeathCauseName(c.cause);
    }
}
