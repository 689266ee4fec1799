/*
 * Checks the reduction of triangle meshes: vertices are welded on a grid, triangles sharing an
 * edge are joined into polygon rings called bands, the rings are cleaned up, and ears are cut off
 * to make triangles again. The first tests run the whole chain through MeshOptimizer::Optimize and
 * compare surfaces rather than exact triangles where the cut may vary. The Band tests then drive
 * single steps on hand-written rings of vertex numbers. Both groups depend on winding: a ring runs
 * counter-clockwise when seen against its normal. LogCapture objects take the log output, which
 * some tests also read to confirm which step ran.
 */
#include "util/MeshOptimizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

using engine::Vector3;
using Ovelto::MeshOptimizer;
using Band = MeshOptimizer::Band;

// An unwelded flat-shaded mesh: every triangle has three vertices of its own with the face normal.
struct Mesh {
    // Parallel arrays: normals[i] belongs to positions[i], and three consecutive indices form one
    // triangle.
    std::vector<Vector3> positions, normals;
    std::vector<int> indices;

    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
        // Crossing with c - b gives the same vector as crossing with c - a, because the two differ
        // by a multiple of b - a. Counter-clockwise corners give a normal pointing at the viewer.
        const Vector3 n = Vector3::Cross(b - a, c - b).Normalized();
        for (const Vector3& p : {a, b, c}) {
            // The index is taken before the push, so it equals the slot the new vertex is about to
            // fill.
            indices.push_back(static_cast<int>(positions.size()));
            positions.push_back(p);
            normals.push_back(n);
        }
    }
    int Triangles() const { return static_cast<int>(indices.size() / 3); }
};

struct Result {
    std::vector<Vector3> positions, normals;
    std::vector<int> indices;
};

Result Optimize(const Mesh& m) {
    engine::LogCapture quiet;
    // The destinations begin empty, so the indices that come back can be used directly on the
    // positions that come back.
    Result r;
    MeshOptimizer::Optimize(m.positions, m.normals, m.indices, r.positions, r.normals, r.indices);
    return r;
}

double Area(const Vector3& a, const Vector3& b, const Vector3& c) {
    return 0.5 * Vector3::Cross(b - a, c - a).Magnitude();
}

// Works for Mesh and Result alike, since it needs no more than positions and indices. The areas
// are unsigned: overlapping or flipped triangles add to the sum instead of cancelling out, so a
// matching total is a meaningful check.
template <class M>
double TotalArea(const M& m) {
    double sum = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3)
        sum += Area(m.positions[m.indices[i]], m.positions[m.indices[i + 1]], m.positions[m.indices[i + 2]]);
    return sum;
}

// Expects a, b, c counter-clockwise about n, and n of unit length so that the first test is a true
// distance from the plane. The point must then lie to the left of all three edges. The small
// negative margin lets points on an edge count as inside.
bool InTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& n) {
    const float eps = 1e-5f;
    if (std::fabs(Vector3::Dot(p - a, n)) > eps) return false;
    return Vector3::Dot(Vector3::Cross(b - a, p - a), n) >= -eps && Vector3::Dot(Vector3::Cross(c - b, p - b), n) >= -eps &&
           Vector3::Dot(Vector3::Cross(a - c, p - c), n) >= -eps;
}

// The result keeps the surface: same area, every triangle faces along its vertices' normals,
// and sample points of the original surface lie on the result.
void ExpectSameSurface(const Mesh& in, const Result& out) {
    // Equal area and coverage of the samples work together: coverage alone would accept
    // overlapping triangles, and area alone would accept a patch in the wrong place.
    EXPECT_NEAR(TotalArea(out), TotalArea(in), 1e-4);
    ASSERT_EQ(out.positions.size(), out.normals.size());
    for (size_t i = 0; i < out.indices.size(); i += 3) {
        const int a = out.indices[i], b = out.indices[i + 1], c = out.indices[i + 2];
        // The length of this cross product is twice the triangle's area, so slivers below about
        // 5e-7 are refused before the vector is normalized.
        const Vector3 n = Vector3::Cross(out.positions[b] - out.positions[a], out.positions[c] - out.positions[b]);
        ASSERT_GT(n.Magnitude(), 1e-6f) << "degenerate triangle at " << i;
        for (int v : {a, b, c}) {
            // A triangle wound the wrong way would give -1 here, so this checks winding as well as
            // direction.
            EXPECT_NEAR(Vector3::Dot(n.Normalized(), out.normals[v]), 1.0f, 1e-4f) << "triangle " << i;
        }
    }
    // A fixed seed makes the sample points the same on each run with the same library.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.02f, 0.98f);
    for (size_t i = 0; i < in.indices.size(); i += 3) {
        const Vector3 a = in.positions[in.indices[i]], b = in.positions[in.indices[i + 1]], c = in.positions[in.indices[i + 2]];
        const Vector3 n = in.normals[in.indices[i]];
        for (int k = 0; k < 5; ++k) {
            float s = u(rng), t = u(rng);
            // Pairs past the diagonal are mirrored back into the triangle: s = 0.9, t = 0.5
            // becomes 0.08, 0.48. The limit 0.98 instead of 1 keeps samples a little away from the
            // edge b-c.
            if (s + t > 0.98f) s = 0.98f - s, t = 0.98f - t;
            const Vector3 p = a + (b - a) * s + (c - a) * t;
            int covering = 0;
            for (size_t j = 0; j < out.indices.size(); j += 3)
                covering += InTriangle(p, out.positions[out.indices[j]], out.positions[out.indices[j + 1]],
                                       out.positions[out.indices[j + 2]], n);
            // A sample on an edge between two result triangles counts for both, so more than one
            // hit is acceptable.
            EXPECT_GE(covering, 1) << "sample of triangle " << i / 3 << " not covered";
        }
    }
}

// A unit cube, every face a fan of four triangles around its centre.
Mesh FanCube() {
    Mesh m;
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Three axes with two signs give six faces, 24 triangles and 72 unwelded vertices.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            // For n = +x this gives u = +y and v = +z, and the corners below run counter-clockwise
            // about n. For n = -x, v turns to -z, which keeps the same sense of rotation on the
            // opposite face.
            const Vector3 n = axes[axis] * sign;
            const Vector3 u = axes[(axis + 1) % 3];
            const Vector3 v = Vector3::Cross(n, u);  // u x v points along n
            const Vector3 centre = n * 0.5f;
            const Vector3 corners[4] = {centre - u * 0.5f - v * 0.5f, centre + u * 0.5f - v * 0.5f,
                                        centre + u * 0.5f + v * 0.5f, centre - u * 0.5f + v * 0.5f};
            for (int k = 0; k < 4; ++k) {
                // Wound so that the triangle's normal is n.
                if (Vector3::Dot(Vector3::Cross(corners[k] - centre, corners[(k + 1) % 4] - corners[k]), n) > 0)
                    m.AddTriangle(centre, corners[k], corners[(k + 1) % 4]);
                else
                    m.AddTriangle(centre, corners[(k + 1) % 4], corners[k]);
            }
        }
    return m;
}

// Counter-clockwise seen from +z, so a ring 0, 1, 2, 3 matches the normal (0, 0, 1).
std::vector<Vector3> SquarePositions() { return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}; }

TEST(MeshOptimizer, QuantizeRoundsHalvesAwayFromZero) {
    struct Case {
        float x, expected;
    };
    const float g = 1.0f / 1024.0f;
    // Values are scaled by 1024, rounded and scaled back. -0.0004 becomes -0.41 and rounds to 0,
    // 0.00049 becomes 0.502 and rounds to 1, and -2.3 becomes -2355.2 and ends as -2355 / 1024.
    const Case cases[] = {{-0.0004f, 0.0f}, {0.00049f, g}, {0.5f * g, g},   {-0.5f * g, -g},
                          {0.49f * g, 0.0f}, {1.0f, 1.0f}, {-2.3f, -2.2998046875f}};
    for (const Case& c : cases) {
        const float q = MeshOptimizer::QuantizeNumber(c.x, 1024.0f);
        EXPECT_EQ(q, c.expected) << c.x;
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit has to be checked separately.
        EXPECT_FALSE(std::signbit(q) && q == 0.0f) << "negative zero for " << c.x;
    }
    // Out-of-range values pass through instead of overflowing an integer.
    EXPECT_EQ(MeshOptimizer::QuantizeNumber(3e30f, 1024.0f), 3e30f);
    EXPECT_TRUE(std::isinf(MeshOptimizer::QuantizeNumber(INFINITY, 1024.0f)));

    std::vector<Vector3> dst{{9, 9, 9}};
    const std::vector<Vector3> src{{0.3f, -0.3f, 0.76f}};
    // The last argument is a number of binary places, so 2 means steps of 1/4: 0.3 scales to 1.2
    // and gives 0.25, 0.76 scales to 3.04 and gives 0.75.
    MeshOptimizer::QuantizeNumbers(src, dst, 2);  // appended, grid of 1/4
    ASSERT_EQ(dst.size(), 2u);
    EXPECT_EQ(dst[1].x, 0.25f);
    EXPECT_EQ(dst[1].y, -0.25f);
    EXPECT_EQ(dst[1].z, 0.75f);
}

TEST(MeshOptimizer, PosNrmEqualityIsExact) {
    const MeshOptimizer::PosNrm a{{1, 2, 3}, {0, 0, 1}};
    MeshOptimizer::PosNrm b = a;
    EXPECT_TRUE(a == b);
    // A step of 1e-6 is about eight times the spacing of floats near 1, so the addition really
    // changes the stored value.
    b.position.x += 1e-6f;  // engine::Vector3's approximate == would call these equal
    EXPECT_FALSE(a == b);
    const MeshOptimizer::PosNrm z{{0, 0, 0}, {0, 0, 1}}, nz{{-0.0f, 0, 0}, {0, 0, 1}};
    EXPECT_TRUE(z == nz);
    // Values that compare equal must hash equally, or a hash table could hold both zeros as
    // separate vertices.
    EXPECT_EQ(MeshOptimizer::PosNrmHash{}(z), MeshOptimizer::PosNrmHash{}(nz));
}

TEST(MeshOptimizer, UnitSquareBecomesOneBandAndTwoEars) {
    const std::vector<Vector3> positions = SquarePositions();
    const std::vector<Vector3> normals(4, Vector3{0, 0, 1});
    const std::vector<int> indices{0, 1, 2, 0, 2, 3};

    std::list<Band> bands;
    // The triangles run along their common edge in opposite directions, 2 to 0 and 0 to 2, so they
    // fuse and vertex 3 enters the ring after 2.
    MeshOptimizer::CreateBands(positions, indices, bands);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands.front().ToString(), "[0, 1, 2, 3]");

    engine::LogCapture log;
    std::vector<Vector3> dstPositions{{7, 7, 7}}, dstNormals;
    std::vector<int> dstIndices{42};
    MeshOptimizer::Optimize(positions, normals, indices, dstPositions, dstNormals, dstIndices);
    // Each ear is written as previous corner, tip, next corner. Tip 0 gives 3, 0, 1; the ring is
    // then 1, 2, 3, and tip 1 gives 3, 1, 2.
    EXPECT_EQ(dstIndices, (std::vector<int>{42, 3, 0, 1, 3, 1, 2}));  // appended
    // Unlike the indices, positions are replaced: the old entry (7, 7, 7) is gone and the new
    // indices count from 0.
    ASSERT_EQ(dstPositions.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE((MeshOptimizer::PosNrm{dstPositions[i], dstNormals[i]} == MeshOptimizer::PosNrm{positions[i], normals[i]}));
    }
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "MergeVertices: 4 -> 4"));
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "[Vertices 4]\n\t0\t(0.00, 0.00, 0.00)\n"));
    // The heading counts indices, not triangles, and the row labels are offsets into the index
    // list, hence 0 and 3.
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "[Triangles 6]\n\t0\t0 1 2\n\t3\t0 2 3\n"));
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "remove ear: 0 4"));
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "remove ear: 1 3"));
}

TEST(MeshOptimizer, FlatShadedFanCubeKeepsItsSurfaceWithFewerTriangles) {
    Mesh cube = FanCube();
    ASSERT_EQ(cube.Triangles(), 24);
    const Result out = Optimize(cube);
    EXPECT_EQ(out.indices.size(), 12u * 3u);  // two triangles per face
    // Each of the 8 cube corners belongs to three faces with different normals, so welding keeps
    // three copies of it.
    EXPECT_EQ(out.positions.size(), 24u);     // 4 corners per face; the face centres are gone
    EXPECT_NEAR(TotalArea(out), 6.0, 1e-5);
    ExpectSameSurface(cube, out);
}

TEST(MeshOptimizer, FlatGridsKeepTheirSurfaceWithFewerTriangles) {
    // n x n quads, two triangles each. Interior vertices join the faces into one polygon
    // whose slits the clean-up folds away, so the counts drop well below 2 n^2.
    struct Case {
        int n;
        size_t maxTriangles;
    };
    // The limits are upper bounds because the exact count depends on the order in which triangles
    // join. For n = 2, eight triangles have to shrink to the least possible two; for n = 5, fifty
    // have to shrink to eight or fewer.
    for (const Case c : {Case{2, 2}, Case{3, 5}, Case{4, 5}, Case{5, 8}}) {
        Mesh m;
        for (int i = 0; i < c.n; ++i)
            for (int j = 0; j < c.n; ++j) {
                const float x = static_cast<float>(i), y = static_cast<float>(j);
                // Both halves of a quad are counter-clockwise and split along the same diagonal,
                // so neighbouring triangles meet on whole edges.
                m.AddTriangle({x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0});
                m.AddTriangle({x, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0});
            }
        const Result out = Optimize(m);
        EXPECT_LE(out.indices.size() / 3, c.maxTriangles) << c.n;
        ExpectSameSurface(m, out);
    }
}

TEST(MeshOptimizer, NearlyEqualVerticesWeldOnTheGrid) {
    // A 4 x 1 strip of quads whose shared vertices differ by less than half a grid step.
    Mesh strip;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> jitter(-1e-4f, 1e-4f);
    // Each call draws fresh noise, so copies of one corner differ by up to 2e-4 on an axis. The
    // ideal corners are whole numbers and therefore grid points, which places the noisy copies
    // around the centre of a rounding cell rather than at its border.
    auto p = [&](float x, float y) { return Vector3{x + jitter(rng), y + jitter(rng), 0.0f}; };
    for (int i = 0; i < 4; ++i) {
        const float x = static_cast<float>(i);
        strip.AddTriangle(p(x, 0), p(x + 1, 0), p(x + 1, 1));
        strip.AddTriangle(p(x, 0), p(x + 1, 1), p(x, 1));
    }
    // Normals as a modeller would export them: exactly the face normal.
    for (Vector3& n : strip.normals) n = {0, 0, 1};
    const Result out = Optimize(strip);
    EXPECT_EQ(out.indices.size(), 2u * 3u);  // the straight long edges lose their middle vertices
    EXPECT_EQ(out.positions.size(), 4u);
    // The tolerance is wider than elsewhere because the input itself deviates from the ideal
    // strip.
    EXPECT_NEAR(TotalArea(out), 4.0, 1e-3);
}

TEST(MeshOptimizer, ConcaveFaceIsCutOnlyIntoInsideEars) {
    // An L-shaped face as a fan of triangles from its inner corner.
    const Vector3 c{1, 1, 0};
    const std::vector<Vector3> outline{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    Mesh l;
    l.AddTriangle({0, 0, 0}, {2, 0, 0}, {2, 1, 0});
    l.AddTriangle({0, 0, 0}, {2, 1, 0}, c);
    l.AddTriangle({0, 0, 0}, c, {1, 2, 0});
    l.AddTriangle({0, 0, 0}, {1, 2, 0}, {0, 2, 0});
    const Result out = Optimize(l);
    EXPECT_EQ(out.indices.size(), 4u * 3u);  // a hexagon always needs four
    // The L has an area of 3. An ear cut across the notch, (2,1), (1,1), (1,2), would lie outside
    // and add 0.5, which the area comparison would notice.
    ExpectSameSurface(l, out);
}

TEST(MeshOptimizer, MidEdgeVertexIsRemovedBeforeTriangulation) {
    std::vector<Vector3> positions = SquarePositions();
    positions.push_back({0.5f, 0, 0});  // 4: middle of the bottom edge
    const std::vector<Vector3> normals(5, Vector3{0, 0, 1});
    // The first two triangles meet at vertex 4, so it stays on the outline between 0 and 1 when
    // the three triangles are joined.
    const std::vector<int> indices{0, 4, 2, 4, 1, 2, 0, 2, 3};
    std::vector<Vector3> dstPositions, dstNormals;
    std::vector<int> dstIndices;
    engine::LogCapture quiet;
    MeshOptimizer::Optimize(positions, normals, indices, dstPositions, dstNormals, dstIndices);
    EXPECT_EQ(dstIndices.size(), 6u);
    ASSERT_EQ(dstPositions.size(), 4u);
    // The dropped corner must also vanish from the vertex list, not merely from the indices.
    for (const Vector3& p : dstPositions) EXPECT_NE(p.x, 0.5f);
}

TEST(MeshOptimizer, DifferentNormalsKeepTrianglesApart) {
    // Vertices 3 and 4 repeat the positions of 0 and 2. All six points lie in one plane, so the
    // supplied normals are the sole difference between the two sides.
    const std::vector<Vector3> positions{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<Vector3> normals{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}};
    const std::vector<int> indices{0, 1, 2, 3, 4, 5};
    engine::LogCapture quiet;
    std::vector<Vector3> weldedPositions, weldedNormals;
    std::vector<int> weldedIndices;
    MeshOptimizer::MergeVertices(positions, normals, indices, weldedPositions, weldedNormals, weldedIndices);
    // A vertex is welded just when position and normal both match. With nothing welded the
    // triangles share no vertex number, and without a common edge CreateBands leaves two rings.
    EXPECT_EQ(weldedPositions.size(), 6u);
    std::list<Band> bands;
    MeshOptimizer::CreateBands(weldedPositions, weldedIndices, bands);
    EXPECT_EQ(bands.size(), 2u);

    std::vector<Vector3> dstPositions, dstNormals;
    std::vector<int> dstIndices;
    MeshOptimizer::Optimize(positions, normals, indices, dstPositions, dstNormals, dstIndices);
    EXPECT_EQ(dstIndices.size(), 6u);
    EXPECT_EQ(dstPositions.size(), 6u);
}

TEST(MeshOptimizer, LargePolygonStopsAfterTwentyOneEars) {
    // A convex 30-gon given as a fan of 28 triangles.
    Mesh poly;
    std::vector<Vector3> ring;
    for (int i = 0; i < 30; ++i) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(i) / 30.0f;
        ring.push_back({std::cos(a), std::sin(a), 0.0f});
    }
    for (int i = 1; i + 1 < 30; ++i) poly.AddTriangle(ring[0], ring[i], ring[i + 1]);
    const Result out = Optimize(poly);
    // A 30-gon would need 28 ears. After 21 of them 9 corners are still in the ring, and no
    // triangles are made from these.
    EXPECT_EQ(out.indices.size(), 21u * 3u);
    EXPECT_LT(TotalArea(out), TotalArea(poly));  // the corners left over produce nothing
}

TEST(MeshOptimizer, GuardsStopLargeInputsAndLeaveDestinationsAlone) {
    struct Case {
        int triangles;
        const char* error;  // nullptr: passes
    };
    // The two messages belong to separate limits: 100 triangles get past one check and fail at the
    // other, while 101 fail with a different text.
    for (const Case c : {Case{99, nullptr}, Case{100, "BAKANA D"}, Case{101, "BAKANA E"}}) {
        Mesh m;
        for (int i = 0; i < c.triangles; ++i) {
            // Triangles one unit wide placed three units apart have no vertex in common, so
            // nothing merges and each one remains a band of its own.
            const float x = 3.0f * static_cast<float>(i);
            m.AddTriangle({x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0});
        }
        engine::LogCapture quiet;
        std::vector<Vector3> dstPositions{{5, 5, 5}}, dstNormals{{0, 1, 0}};
        std::vector<int> dstIndices{1, 2, 3};
        if (!c.error) {
            MeshOptimizer::Optimize(m.positions, m.normals, m.indices, dstPositions, dstNormals, dstIndices);
            // Three old indices plus 3 * 99 new ones make 300.
            EXPECT_EQ(dstIndices.size(), 3u + 3u * c.triangles);
            continue;
        }
        try {
            MeshOptimizer::Optimize(m.positions, m.normals, m.indices, dstPositions, dstNormals, dstIndices);
            // Reached when nothing was thrown. ADD_FAILURE records the failure and carries on, so
            // the destination checks below still run.
            ADD_FAILURE() << c.triangles << " triangles passed";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        EXPECT_EQ(dstPositions.size(), 1u);
        EXPECT_EQ(dstNormals.size(), 1u);
        EXPECT_EQ(dstIndices, (std::vector<int>{1, 2, 3}));
    }
}

TEST(MeshOptimizer, BadMeshesAreRejectedBeforeAnythingIsTouched) {
    const std::vector<Vector3> positions = SquarePositions();
    const std::vector<Vector3> normals(4, Vector3{0, 0, 1});
    const std::vector<Vector3> shortNormals(3, Vector3{0, 0, 1});
    struct Case {
        const std::vector<Vector3>* normals;
        std::vector<int> indices;
    };
    // In order: fewer normals than positions, an index count that is not a multiple of three, an
    // index equal to the vertex count and so one past the end, and a negative index.
    const Case cases[] = {{&shortNormals, {0, 1, 2}}, {&normals, {0, 1}}, {&normals, {0, 1, 4}}, {&normals, {0, -1, 2}}};
    for (const Case& c : cases) {
        std::vector<Vector3> dstPositions{{5, 5, 5}}, dstNormals;
        std::vector<int> dstIndices{9};
        EXPECT_THROW(MeshOptimizer::Optimize(positions, *c.normals, c.indices, dstPositions, dstNormals, dstIndices),
                     std::invalid_argument);
        EXPECT_EQ(dstPositions.size(), 1u);
        EXPECT_EQ(dstIndices, std::vector<int>{9});
    }
}

TEST(MeshOptimizer, CountLogsDistinctPositionsAndPairs) {
    std::vector<Vector3> positions = SquarePositions();
    positions.push_back({1, 1, 0});  // 4: corner 2 again, other normal
    std::vector<Vector3> normals(5, Vector3{0, 0, 1});
    normals[4] = {1, 0, 0};
    engine::LogCapture log;
    MeshOptimizer::Count(positions, normals, std::vector<int>{0, 1, 2, 0, 4, 3});
    // Six indices, four distinct positions and five distinct pairs: vertex 4 repeats the position
    // of vertex 2 but brings its own normal.
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "Count: 6 4 5"));
}

TEST(Band, TriangleBandHasItsFaceNormal) {
    const std::vector<Vector3> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}};
    const Band b(0, 1, 2, positions);
    EXPECT_EQ(b.ToString(), "[0, 1, 2]");
    EXPECT_EQ(b.Normal().z, 1.0f);
    EXPECT_EQ(b.ToString(positions),
              "[Band n=(0, 0, 1)]\n\t0\t(0.00, 0.00, 0.00)\n\t1\t(1.00, 0.00, 0.00)\n\t2\t(0.00, 1.00, 0.00)\n");
    // The points lie on one line, so the cross product is zero. The normal stays a zero vector
    // instead of turning into NaN through a division by its length.
    const Band flat(0, 1, 3, positions);  // collinear: no normal
    EXPECT_EQ(flat.Normal().SqrMagnitude(), 0.0f);
}

TEST(Band, TryMergeNeedsAnEdgeInOppositeDirections) {
    const std::vector<Vector3> positions = SquarePositions();
    Band a(0, 1, 2, positions);
    // Both rings contain the step 2 to 0, which means they face opposite ways. The refused merge
    // must leave the ring as it was.
    EXPECT_FALSE(a.TryMerge(Band(0, 3, 2, positions)));  // shares 0-2 in the same direction
    EXPECT_EQ(a.ToString(), "[0, 1, 2]");
    EXPECT_TRUE(a.TryMerge(Band(0, 2, 3, positions)));
    EXPECT_EQ(a.ToString(), "[0, 1, 2, 3]");
}

TEST(Band, ScanAndInsertionGuards) {
    // Numbers from 1000 up occur in no other ring here, so the search for a common edge cannot
    // succeed early and runs into its limit.
    std::vector<int> longRing;
    for (int i = 0; i < 103; ++i) longRing.push_back(1000 + i);
    struct Case {
        std::vector<int> self, other;
        const char* error;
    };
    std::vector<int> inserting{1, 0};  // the other ring runs 1 -> 0, then 101 more corners
    for (int i = 2; i < 103; ++i) inserting.push_back(i);
    // The third case also has a ring of 103 corners, but its first edge 1 to 0 matches the edge 0
    // to 1 at once. The search therefore ends early, and the limit on inserted corners is what
    // throws, with 101 corners to insert out of 103.
    const Case cases[] = {
        {longRing, {1, 2, 3}, "BAKANA 1"},
        {{1, 2, 3}, longRing, "BAKANA 2"},
        {{0, 1, 500}, inserting, "BAKANA 101 103"},
    };
    for (const Case& c : cases) {
        Band self(c.self, {0, 0, 1});
        try {
            self.TryMerge(Band(c.other, {0, 0, 1}));
            ADD_FAILURE() << "no error, expected " << c.error;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(Band, SimplifyRemovesRepeatsAndSpikes) {
    struct Case {
        std::vector<int> ring;
        const char* expected;
    };
    // Folding 2, 9, 2 removes the tip and one of the twins. In 0, 1, 2, 3, 2, 1, 4 removing 3
    // brings the twos together, then the ones. The ring is closed, so in 5, 1, 2, 3, 1 the first
    // corner 5 sits between two ones. Rings of two different corners stay, although each corner
    // has the same neighbour on both sides.
    const Case cases[] = {
        {{1, 1, 2, 3}, "[1, 2, 3]"},
        {{1, 2, 3, 3}, "[1, 2, 3]"},
        {{4, 1, 2, 9, 2, 3}, "[4, 1, 2, 3]"},           // spike 2, 9, 2
        {{0, 1, 2, 3, 2, 1, 4}, "[0, 1, 4]"},           // nested spike folds in one walk
        {{5, 1, 2, 3, 1}, "[2, 3, 1]"},                 // spike around the ring's start
        {{7, 7}, "[7]"},
        {{7}, "[7]"},
        {{1, 2}, "[1, 2]"},
        {{1, 2, 3}, "[1, 2, 3]"},
    };
    for (const Case& c : cases) {
        Band b(c.ring, {0, 0, 1});
        b.Simplify();
        EXPECT_EQ(b.ToString(), c.expected);
    }
}

TEST(Band, RemoveRedundantDropsStraightCornersOnly) {
    const std::vector<Vector3> positions{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1.0f, 0.02f, 0}};
    struct Case {
        std::vector<int> ring;
        float threshold;
        const char* expected;
    };
    // A corner goes when the cosine between its incoming and outgoing directions exceeds the
    // threshold. Straight on gives 1 and a reversal gives -1, so the sign matters: in 0, 1, 2
    // corner 1 is dropped, but the turning points 0 and 2 remain.
    const Case cases[] = {
        {{0, 1, 2, 3, 4}, 0.9999f, "[0, 2, 3, 4]"},
        {{0, 5, 2, 3, 4}, 0.9999f, "[0, 5, 2, 3, 4]"},  // a bend of 2.3 degrees (cosine 0.9992)
        {{0, 5, 2, 3, 4}, 0.99f, "[0, 2, 3, 4]"},
        {{0, 1, 2}, 0.9999f, "[0, 2]"},                 // a reversal is never removed
        {{3}, 0.9999f, "[3]"},
    };
    for (const Case& c : cases) {
        Band b(c.ring, {0, 0, 1});
        b.RemoveRedundant(positions, c.threshold);
        EXPECT_EQ(b.ToString(), c.expected);
    }
}

TEST(Band, TriangulateSquareAndDegenerateRings) {
    const std::vector<Vector3> positions = SquarePositions();
    engine::LogCapture quiet;
    Band square({0, 1, 2, 3}, {0, 0, 1});
    std::vector<int> out;
    square.Triangulate(positions, out);
    EXPECT_EQ(out, (std::vector<int>{3, 0, 1, 3, 1, 2}));

    // Whether a corner is convex is judged against the band's normal, so the same ring with the
    // normal reversed offers no ear, and the search ends without output.
    Band wrongWay({0, 1, 2, 3}, {0, 0, -1});  // no corner is convex seen along -z
    std::vector<int> none;
    wrongWay.Triangulate(positions, none);
    EXPECT_TRUE(none.empty());
    Band twoCorners({0, 1}, {0, 0, 1});
    twoCorners.Triangulate(positions, none);
    EXPECT_TRUE(none.empty());
}

TEST(Band, CanCutRejectsEarsHoldingAnotherCorner) {
    // A dart: corner 3 pokes into the triangle (0, 1, 2).
    const std::vector<Vector3> positions{{0, 0, 0}, {2, 0, 0}, {1, 2, 0}, {1, 0.5f, 0}};
    engine::LogCapture log;
    // Corner 3 is the reflex one, so the single valid diagonal is 1-3 and the cut must give (0, 1,
    // 3) and (1, 2, 3). Starting the ring at 1 makes the forbidden ear the first candidate.
    Band dart({1, 2, 3, 0}, {0, 0, 1});  // the first corner tried is the ear (0, 1, 2)
    std::vector<int> out;
    dart.Triangulate(positions, out);
    ASSERT_EQ(out.size(), 6u);
    // Neither triangle may be (0, 1, 2), which covers the notch.
    for (size_t i = 0; i < out.size(); i += 3) {
        // Sorting makes the comparison independent of which corner a triangle starts with.
        std::vector<int> t{out[i], out[i + 1], out[i + 2]};
        std::sort(t.begin(), t.end());
        EXPECT_NE(t, (std::vector<int>{0, 1, 2}));
    }
    // The log shows that the ear was turned down by the point-in-triangle check finding a corner
    // inside, not passed over by chance.
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "Inclusion: "));
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "Ret=True"));
}

TEST(Band, PointInTriangle) {
    const Vector3 t0{0, 0, 0}, t1{2, 0, 0}, t2{0, 2, 0}, n{0, 0, 1};
    engine::LogCapture quiet;
    struct Case {
        Vector3 p;
        bool inside;
    };
    // Edges count as inside but corners do not, even with a deviation of a millionth. Height along
    // the normal is ignored, so unlike InTriangle a point 3 units above the plane still counts.
    const Case cases[] = {
        {{0.5f, 0.5f, 0}, true},   {{0.5f, 0.5f, 3}, true},   // seen along the normal
        {{1, 0, 0}, true},         {{1, 1, 0}, true},         // on edges
        {{0, 0, 0}, false},        {{2, 0.000001f, 0}, false},  // at a corner
        {{1.5f, 1.5f, 0}, false},  {{-0.1f, 0.5f, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Band::TestInclusionPointInTriangle(c.p, t0, t1, t2, n), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Band, SegmentsCrossOnlyStrictlyInside) {
    engine::LogCapture quiet;
    // v0 and v1 are directions with length, not end points: a segment runs from p to p + v.
    struct Case {
        Vector3 p0, v0, p1, v1;
        bool crosses;
    };
    const Vector3 n{0, 0, 1};
    // In the first X both segments meet at their midpoints, (1, 1). In the last case the lines
    // meet at (3, 3), three times as far out as the first segment reaches. Parallel lines have no
    // single meeting point and count as not crossing.
    const Case cases[] = {
        {{0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, -2, 0}, true},     // an X
        {{0, 0, 0}, {2, 2, 0}, {0, 2, 5}, {2, -2, -5}, true},    // an X seen along n
        {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {0, 2, 0}, false},     // touching at an end
        {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 1, 0}, false},     // one end on the other segment
        {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 0, 0}, false},     // parallel
        {{0, 0, 0}, {1, 1, 0}, {3, 0, 0}, {0, 3, 0}, false},     // lines cross beyond the ends
    };
    for (const Case& c : cases) EXPECT_EQ(Band::TestIntersectionLineSegment(c.p0, c.v0, c.p1, c.v1, n), c.crosses);
}

}  // namespace
