#include <gtest/gtest.h>

#include <cmath>

#include "level/CourseTrack.h"

using engine::Vector3;

namespace {

Vector3 FaceNormal(const CourseMeshData& m, size_t tri) {
    const Vector3 a = m.positions[m.indices[tri * 3]];
    const Vector3 b = m.positions[m.indices[tri * 3 + 1]];
    const Vector3 c = m.positions[m.indices[tri * 3 + 2]];
    return Vector3::Cross(b - a, c - a).Normalized();  // clockwise front faces, left-handed
}

void MakeStraightDownhill(CourseTrack& t) {
    t.centerLine = {Vector3(0, 0, 0), Vector3(0, -1, 10), Vector3(0, -2, 20)};
    t.width = 4.0f;
    t.thickness = 0.5f;
    t.stripeSegments = 1;
    t.curbWidth = 0.0f;
}

}  // namespace

TEST(CourseTrack, RibbonFacesPointOutward) {
    CourseTrack t;
    MakeStraightDownhill(t);
    const CourseMeshData m = t.BuildMesh();
    // Two segments of four quads plus two caps, two triangles each.
    ASSERT_EQ(m.indices.size(), (2u * 4u + 2u) * 6u);
    ASSERT_EQ(m.colors.size(), m.positions.size());
    // Per segment: top, right side, left side, underside.
    const Vector3 expected[] = {Vector3::Up(), Vector3::Right(), Vector3::Left(), Vector3::Down()};
    for (size_t seg = 0; seg < 2; ++seg)
        for (size_t q = 0; q < 4; ++q)
            for (size_t k = 0; k < 2; ++k) {
                const Vector3 n = FaceNormal(m, (seg * 4 + q) * 2 + k);
                // The top and bottom follow the slope; test the dominant direction.
                EXPECT_GT(Vector3::Dot(n, expected[q]), 0.9f) << "segment " << seg << " quad " << q;
            }
    EXPECT_LT(FaceNormal(m, 16).z, -0.9f);  // start cap faces back
    EXPECT_GT(FaceNormal(m, 18).z, 0.9f);   // end cap faces ahead
    // Stripes alternate along the road.
    EXPECT_EQ(m.colors[0].r, t.surfaceColorA.r);
    EXPECT_EQ(m.colors[16].r, t.surfaceColorB.r);
}

TEST(CourseTrack, CurbsSplitTheTopIntoThreeBands) {
    CourseTrack t;
    MakeStraightDownhill(t);
    t.curbWidth = 0.5f;
    const CourseMeshData m = t.BuildMesh();
    // Per segment: three top bands, two sides, underside; plus the two caps.
    ASSERT_EQ(m.indices.size(), (2u * 6u + 2u) * 6u);
    // The left curb spans the outer 0.5 m of the 4 m road.
    EXPECT_NEAR(m.positions[0].x, -2.0f, 1e-5f);
    EXPECT_NEAR(m.positions[3].x, -1.5f, 1e-5f);
    EXPECT_EQ(m.colors[0].r, t.curbColorA.r);
    EXPECT_EQ(m.colors[4].r, t.surfaceColorA.r);
}

TEST(CourseTrack, WidthsAndTurns) {
    CourseTrack t;
    t.curbWidth = 0.0f;
    t.centerLine = {Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(10, 0, 20)};
    t.widths = {8.0f};  // first point only; the rest use width
    t.width = 4.0f;
    EXPECT_FLOAT_EQ(t.WidthAt(0), 8.0f);
    EXPECT_FLOAT_EQ(t.WidthAt(2), 4.0f);
    EXPECT_EQ(t.RightAt(0), Vector3::Right());
    // In the turn the right vector bisects the two directions.
    const Vector3 r1 = t.RightAt(1);
    // Tangent (10, 0, 20) from the neighbours: right is (2, 0, -1) / sqrt(5).
    EXPECT_NEAR(r1.x, 2.0f / std::sqrt(5.0f), 1e-5f);
    EXPECT_NEAR(r1.z, -1.0f / std::sqrt(5.0f), 1e-5f);
    const CourseMeshData m = t.BuildMesh();
    EXPECT_NEAR(m.positions[0].x, -4.0f, 1e-5f);  // half of 8 m to the left of the start
    EXPECT_NEAR(t.Length(), 10.0f + std::sqrt(200.0f), 1e-4f);
}

TEST(CourseTrack, NearestPointOnTheCentreLine) {
    CourseTrack t;
    MakeStraightDownhill(t);
    int seg = -2;
    const Vector3 q = t.NearestPoint(Vector3(3, 5, 15), &seg);
    EXPECT_EQ(seg, 1);
    EXPECT_NEAR(q.x, 0.0f, 1e-5f);
    EXPECT_GT(q.z, 10.0f);
    // Beyond the end: the last point.
    EXPECT_EQ(t.NearestPoint(Vector3(0, -2, 40)), Vector3(0, -2, 20));
    CourseTrack empty;
    EXPECT_EQ(empty.NearestPoint(Vector3(1, 2, 3), &seg), Vector3(1, 2, 3));
    EXPECT_EQ(seg, -1);
    EXPECT_TRUE(empty.BuildMesh().positions.empty());
}

TEST(CourseTrack, CollisionBoxesSitUnderTheSurfaceAndOverlapInBends) {
    CourseTrack t;
    MakeStraightDownhill(t);
    auto boxes = t.BuildColliderBoxes();
    ASSERT_EQ(boxes.size(), 1u);  // one straight run: one box
    t.centerLine.push_back(Vector3(0, -2, 30));  // then flat: a second box
    boxes = t.BuildColliderBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& b : boxes) {
        // The top face's centre lies on the centre line.
        const Vector3 top = b.center + b.rotation * Vector3(0, b.size.y * 0.5f, 0);
        int seg = -1;
        EXPECT_LT((t.NearestPoint(top, &seg) - top).Magnitude(), 1e-4f);
        EXPECT_NEAR(b.size.x, 4.0f, 1e-5f);
        EXPECT_NEAR(b.size.y, t.colliderThickness, 1e-5f);
        EXPECT_GT(b.size.z, 10.0f);  // a little longer than its run
        EXPECT_GT((b.rotation * Vector3::Up()).y, 0.99f);
    }
    // In a bend the boxes are lengthened by about half the width times the turn.
    CourseTrack bend;
    bend.width = 8.0f;
    bend.centerLine = {Vector3(0, 0, 0), Vector3(0, 0, 2), Vector3(0.2f, 0, 4), Vector3(0.6f, 0, 6)};
    auto bent = bend.BuildColliderBoxes();
    ASSERT_EQ(bent.size(), 3u);
    EXPECT_GT(bent[1].size.z - Vector3::Distance(bend.centerLine[1], bend.centerLine[2]), 0.2f);
    CourseTrack empty;
    EXPECT_TRUE(empty.BuildColliderBoxes().empty());
}

TEST(CourseTrack, ABoxRunsOnOverPointsRoundedOffTheLineAndItsJointsAreSeams) {
    // A 5 degree straight written to the millimetre: its points wander off a true straight
    // line by up to half a millimetre, which still makes one box.
    CourseTrack t;
    t.width = 6.0f;
    const float drop = std::tan(5.0f * engine::Mathf::Deg2Rad);
    for (int i = 0; i <= 30; ++i)
        t.centerLine.push_back(Vector3(0, std::round(-drop * i * 1000.0f) / 1000.0f, static_cast<float>(i)));
    ASSERT_EQ(t.BuildColliderBoxes().size(), 1u);
    const auto single = t.BuildColliderBoxes().front();
    EXPECT_FALSE(single.seamBack);  // both ends of the road are real ends
    EXPECT_FALSE(single.seamFront);
    // A point a few centimetres off the line (a slope change) starts a new box.
    t.centerLine.push_back(Vector3(0, -drop * 30.0f - 0.02f, 31.0f));
    t.centerLine.push_back(Vector3(0, -drop * 30.0f - 0.04f, 32.0f));
    const auto boxes = t.BuildColliderBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(boxes[0].seamBack);
    EXPECT_TRUE(boxes[0].seamFront);
    EXPECT_TRUE(boxes[1].seamBack);
    EXPECT_FALSE(boxes[1].seamFront);
}
