// The pose track: kept samples, the poses between them, and the written form, which reads
// back within half a millimetre (the ghost's 1 cm holds with room to spare).
#include "replay/PoseTrack.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"

using engine::Quaternion;
using engine::Vector3;

TEST(PoseTrack, TheWrittenTrackReadsBackWithinHalfAMillimetre) {
    engine::Random::InitState(3);
    PoseTrack track({"A", "B", "C"});
    for (int i = 0; i < 300; ++i) {
        std::vector<PoseTrack::Pose> poses;
        for (int b = 0; b < 3; ++b)
            poses.push_back({Vector3(engine::Random::Range(-200.0f, 200.0f), engine::Random::Range(-30.0f, 30.0f),
                                     engine::Random::Range(0.0f, 900.0f)),
                             engine::Random::Rotation()});
        track.Append(poses);
    }
    PoseTrack back(track.Bodies());
    for (const std::string& line : track.FormatSamples()) {
        std::vector<int64_t> values;
        std::string item;
        for (char c : line.substr(1, line.size() - 2) + ",") {
            if (c == ',') {
                values.push_back(std::stoll(item));
                item.clear();
            } else {
                item += c;
            }
        }
        ASSERT_TRUE(back.AppendWritten(values));
    }
    ASSERT_EQ(back.SampleCount(), track.SampleCount());
    float worstMetres = 0.0f, worstRadians = 0.0f;
    for (int64_t step = 1; step <= track.LastStep(); ++step)
        for (int b = 0; b < 3; ++b) {
            const PoseTrack::Pose a = track.At(step, b), c = back.At(step, b);
            worstMetres = std::max(worstMetres, Vector3::Distance(a.position, c.position));
            worstRadians = std::max(worstRadians, Quaternion::Angle(a.rotation, c.rotation) * 3.14159265f / 180.0f);
        }
    EXPECT_LE(worstMetres, 0.0005f * std::sqrt(3.0f) + 1e-5f);
    EXPECT_LE(worstRadians, 2e-4f);
    EXPECT_FALSE(back.AppendWritten({1, 2, 3}));  // a sample of the wrong size
}

TEST(PoseTrack, KeepsTheLatestSamplesUnderTheirOwnSteps) {
    PoseTrack track({"A"});
    for (int i = 1; i <= 10; ++i) track.Append({{Vector3(static_cast<float>(i), 0, 0), Quaternion::Identity()}});
    EXPECT_TRUE(track.Complete());
    track.KeepLast(4);
    EXPECT_FALSE(track.Complete());
    EXPECT_EQ(track.FirstStep(), 7);
    EXPECT_EQ(track.LastStep(), 10);
    EXPECT_EQ(track.At(8, 0).position.x, 8.0f);
    EXPECT_EQ(track.At(2, 0).position.x, 7.0f);    // before the first kept: the first
    EXPECT_EQ(track.At(99, 0).position.x, 10.0f);  // after the last: the last
    EXPECT_NEAR(track.Between(8.25, 0).position.x, 8.25f, 1e-6f);
    track.Append({{Vector3(11, 0, 0), Quaternion::Identity()}});
    EXPECT_EQ(track.LastStep(), 11);
    track.Append({});  // a sample of the wrong size is not taken
    EXPECT_EQ(track.LastStep(), 11);
}
