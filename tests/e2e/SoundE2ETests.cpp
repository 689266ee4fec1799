// What a ride sounds like: the game binary riding Level0 headless with a shipped script
// and its audio recorded (--audio-out). While the rider rolls the slide loop is heard
// all the way; at the goal the jingle's notes ring out and the rolling stops; a run off
// the course sounds its crash at the moment of death and then falls silent.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/RunWobble.h"
#include "engine/audio/AudioClip.h"

namespace {

struct Recording {
    std::vector<float> left;  ///< full-scale units
    int rate = 0;

    /// RMS level (dBFS) over [from, to) seconds.
    double LevelDb(double from, double to) const {
        const auto [a, b] = Span(from, to);
        double sum = 0.0;
        for (size_t i = a; i < b; ++i) sum += static_cast<double>(left[i]) * left[i];
        const double rms = b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
        return 20.0 * std::log10(std::max(rms, 1e-9));
    }
    /// Level (dB) of one frequency over [from, to) s: a Goertzel filter, scaled so that a
    /// full-scale sine reads about 0 dB.
    double ToneDb(double from, double to, double hz) const {
        const auto [a, b] = Span(from, to);
        const double k = 2.0 * std::cos(2.0 * M_PI * hz / rate);
        double s1 = 0.0, s2 = 0.0;
        for (size_t i = a; i < b; ++i) {
            const double s0 = left[i] + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double n = static_cast<double>(b - a);
        const double power = (s1 * s1 + s2 * s2 - k * s1 * s2) * 4.0 / (n * n);
        return 10.0 * std::log10(std::max(power, 1e-12));
    }
    /// Loudest 0.1 s stretch (dBFS) within [from, to) s.
    double PeakLevelDb(double from, double to) const {
        double best = -200.0;
        for (double t = from; t + 0.1 <= to + 1e-9; t += 0.02) best = std::max(best, LevelDb(t, t + 0.1));
        return best;
    }
    double Seconds() const { return rate > 0 ? static_cast<double>(left.size()) / rate : 0.0; }

private:
    std::pair<size_t, size_t> Span(double from, double to) const {
        const auto clampIndex = [&](double t) {
            return static_cast<size_t>(std::clamp(t * rate, 0.0, static_cast<double>(left.size())));
        };
        return {clampIndex(from), clampIndex(to)};
    }
};

Recording Load(const std::filesystem::path& wav) {
    Recording r;
    std::string error;
    auto clip = engine::AudioClip::LoadWav(wav.string(), "ride", &error);
    if (!clip) {
        ADD_FAILURE() << error;
        return r;
    }
    EXPECT_EQ(clip->Channels(), 2);
    r.rate = clip->Frequency();
    for (size_t i = 0; i < clip->Data().size(); i += 2) r.left.push_back(clip->Data()[i] / 32768.0f);
    return r;
}

double EventTime(const nlohmann::json& report, const std::string& name) {
    for (const auto& e : report["events"])
        if (e["event"] == name) return e["t"].get<double>();
    ADD_FAILURE() << "no " << name << " event in the report";
    return 0.0;
}

/// Saved data in which the rider's sounds are switched on by their AB test, so the run
/// sounds whatever group a fresh start would draw.
void SeedSoundOn(const std::filesystem::path& dataDir) {
    const nlohmann::json save = {
        {"testGroupAssigned", true},
        {"testGroupValues", {"", "InterstitialTiming_30", "CurveEffect_off", "Se_on"}},
        {"userData", "{\"levelIndex\":0}"},
    };
    std::ofstream(dataDir / "settings.json") << nlohmann::json{{"Ovelto.HyperCasual.SystemService.SaveData", save.dump()}}.dump();
}

/// Rides Level0 with a script for seconds, recording the audio.
std::pair<nlohmann::json, Recording> RideAndListen(const TempDir& dir, const std::string& script, float seconds) {
    SeedSoundOn(dir.path);
    const auto report = dir.path / "report.json";
    const auto wav = dir.path / "ride.wav";
    const WobbleRun r = RunWobble("--headless --quiet --seed 1 --level Level0 --seconds " + std::to_string(seconds) +
                                  " --data-dir '" + dir.path.string() + "' --report '" + report.string() +
                                  "' --input '" + WOBBLE_TEST_DATA + "/" + script + "' --audio-out '" + wav.string() +
                                  "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return {ReadJsonFile(report), Load(wav)};
}

TEST(SoundE2E, RollingIsHeardAllTheWayAndTheGoalRingsItsJingle) {
    TempDir dir;
    const auto [report, audio] = RideAndListen(dir, "Level0-clear.jsonl", 13.0f);
    ASSERT_EQ(audio.rate, 44100);
    EXPECT_NEAR(audio.Seconds(), 13.0, 0.05);  // the recording keeps pace with game time
    const double goal = EventTime(report, "levelEnd");
    ASSERT_GT(goal, 4.0);
    EXPECT_LT(audio.LevelDb(0.0, 0.5), -80.0) << "silence while the rider stands at the start";
    for (double t = 2.0; t + 0.5 < goal; t += 0.5)
        EXPECT_GT(audio.LevelDb(t, t + 0.5), -50.0) << "rolling sound missing at " << t << " s";
    // Faster is louder: the slide loop's level follows the speed, from the first second of
    // rolling (slow, just pushed off) to the last seconds before the goal.
    double rollStart = 0.5;
    while (rollStart < goal && audio.LevelDb(rollStart, rollStart + 0.25) < -50.0) rollStart += 0.25;
    EXPECT_GT(audio.LevelDb(goal - 3.0, goal - 0.1), audio.LevelDb(rollStart, rollStart + 1.0) + 6.0);
    // The jingle's notes (C5 E5 G5 C6) stand far above the rolling before the goal.
    for (double hz : {523.25, 659.25, 783.99, 1046.5})
        EXPECT_GT(audio.ToneDb(goal + 0.35, goal + 1.0, hz), audio.ToneDb(goal - 1.0, goal - 0.1, hz) + 15.0) << hz;
    // Loops stop at the goal: once the jingle has rung out it is quiet until the next run.
    EXPECT_LT(audio.LevelDb(goal + 2.2, goal + 2.9), -60.0);
}

TEST(SoundE2E, CrashSoundsAtTheDeathAndThenTheRideFallsSilent) {
    TempDir dir;
    const auto [report, audio] = RideAndListen(dir, "Level0-offcourse.jsonl", 10.0f);
    const double death = EventTime(report, "death");
    ASSERT_GT(death, 2.0);
    const double rolling = audio.LevelDb(death - 0.6, death - 0.1);
    EXPECT_GT(rolling, -40.0);
    EXPECT_GT(audio.PeakLevelDb(death, death + 0.4), rolling + 6.0) << "the crash stands out of the rolling";
    EXPECT_LT(audio.LevelDb(death + 1.8, death + 2.8), -60.0) << "loops stopped, crash over";
}

}  // namespace
