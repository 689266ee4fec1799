// The vibrator's pacing and failure handling, and the player's switch in front of it.
#include "services/Vibrator.h"

#include <gtest/gtest.h>

#include "engine/ScopedEnv.h"
#include "engine/core/Log.h"
#include "services/Vibration.h"

using namespace Ovelto::HyperCasual;
using namespace std::chrono_literals;

namespace {

// Collects pulse lengths in milliseconds from the shared Vibration event and runs the vibrator on
// a clock the tests move by hand, so pacing is checked without sleeping.
class VibratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler captures this, so TearDown has to remove it by its token; left registered,
        // it would write into a destroyed fixture.
        token = Vibration::OnPulse().Add([this](int ms) { pulses.push_back(ms); });
        vibrator.SetClock([this] { return now; });
    }
    void TearDown() override { Vibration::OnPulse().Remove(token); }

    Vibrator vibrator;
    Vibrator::Clock::time_point now = Vibrator::Clock::now();
    std::vector<int> pulses;
    int token = 0;
};

}  // namespace

TEST_F(VibratorTest, PulsesCloserThanTheIntervalAreDropped) {
    const struct {
        std::chrono::milliseconds gap;
        // The first call fires in each row, so fired is 1 plus the second call's outcome: 124 ms
        // is still dropped, while exactly 125 ms passes.
        size_t fired;
    } cases[] = {{100ms, 1}, {124ms, 1}, {125ms, 2}, {200ms, 2}};
    for (const auto& c : cases) {
        // A new Vibrator per row keeps the last pulse time of one row from pacing the next. Its
        // pulses still reach the fixture, whose handler listens on the shared event.
        Vibrator v;
        auto t = Vibrator::Clock::now();
        v.SetClock([&t] { return t; });
        pulses.clear();
        engine::LogCapture log;
        v.VibrateWeak();
        t += c.gap;
        v.VibrateWeak();
        EXPECT_EQ(pulses.size(), c.fired) << c.gap.count() << " ms";
    }
}

TEST_F(VibratorTest, WeakAndStrongPulsesHaveTheirLengths) {
    engine::LogCapture log;
    vibrator.VibrateWeak();
    // One second is well past the 125 ms interval, so pacing drops none of the three pulses.
    now += 1s;
    vibrator.VibrateStrong();
    now += 1s;
    vibrator.VibrateDefault();
    EXPECT_EQ(pulses, (std::vector<int>{16, 125, Vibration::DefaultPulseMilliseconds}));
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "[Vibration] pulse 16 ms"));
}

TEST_F(VibratorTest, AFailingPulseIsLoggedAndReportedAndTheCallerGoesOn) {
    std::string reported;
    vibrator.OnError = [&reported](const std::exception& e) { reported = e.what(); };
    vibrator.AndroidWeakDuration = 0;  // no pulse the motor can give
    engine::LogCapture log;
    EXPECT_NO_THROW(vibrator.VibrateWeak());
    EXPECT_EQ(log.Count(engine::LogType::Exception), 1);
    EXPECT_NE(reported.find("0 ms is no pulse"), std::string::npos);
    EXPECT_TRUE(pulses.empty());
}

TEST_F(VibratorTest, ADeviceWithoutVibratorIsNotEnabled) {
    {
        testsupport::ScopedEnv none(Vibration::NoVibratorVariable, "1");
        EXPECT_FALSE(Vibrator().Enabled);
        Vibrator v;
        v.VibrateEngineApi();
        EXPECT_TRUE(pulses.empty());
    }
    // The scope above has ended and the variable is restored, so a newly built Vibrator is enabled
    // again.
    EXPECT_TRUE(Vibrator().Enabled);
}
