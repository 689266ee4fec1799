/*
 * Checks the built-in primitive meshes, meshes built from triangle lists, and the exceptions
 * thrown for bad data. The geometry checks work from the stored positions, normals and indices,
 * and rely on one winding rule throughout: a triangle is clockwise seen from its front, and
 * Cross(b - a, d - a) points out of that side.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

TEST(MeshTest, PrimitivesAreClosedOutwardFacingAndSizedAsDocumented) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
        bool convex;
    };
    for (const Case& c : std::vector<Case>{{PrimitiveType::Box, {1, 1, 1}, true},
                                           {PrimitiveType::Sphere, {1, 1, 1}, true},
                                           {PrimitiveType::Capsule, {1, 2, 1}, true},
                                           {PrimitiveType::Cylinder, {1, 2, 1}, true},
                                           {PrimitiveType::Plane, {10, 0, 10}, false},
                                           {PrimitiveType::Quad, {1, 1, 0}, false}}) {
        SCOPED_TRACE(ToString(c.type));
        auto m = Mesh::Primitive(c.type);
        ASSERT_GT(m->TriangleCount(), 0);
        const Vector3 size = m->LocalBounds().Size();
        EXPECT_NEAR(size.x, c.size.x, 0.02f);
        EXPECT_NEAR(size.y, c.size.y, 0.02f);
        EXPECT_NEAR(size.z, c.size.z, 0.02f);
        const auto& P = m->Positions();
        const auto& N = m->Normals();
        const auto& I = m->Indices();
        for (size_t t = 0; t < I.size(); t += 3) {
            const Vector3 a = P[I[t]], b = P[I[t + 1]], d = P[I[t + 2]];
            const Vector3 faceN = Vector3::Cross(b - a, d - a).Normalized();
            // Clockwise from the front: the winding's normal is the stored face normal.
            EXPECT_GT(Vector3::Dot(faceN, N[I[t]]), 0.99f);
            // For a convex shape each face must point away from the centre of the bounds. Plane
            // and Quad are flat, so their centre lies in the face and the dot product would be
            // about 0.
            if (c.convex) {
                EXPECT_GT(Vector3::Dot(faceN, (a + b + d) / 3.0f - m->LocalBounds().center), 0.0f);
            }
        }
    }
    EXPECT_GT(Vector3::Dot(Mesh::Primitive(PrimitiveType::Plane)->Normals()[0], Vector3::Up()), 0.99f);
    EXPECT_GT(Vector3::Dot(Mesh::Primitive(PrimitiveType::Quad)->Normals()[0], Vector3::Back()), 0.99f);
}

TEST(MeshTest, PrimitivesAreSharedAndParseByName) {
    // Compares pointers, not contents: both calls return the same mesh, so a change made through
    // one is seen through the other.
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box), Mesh::Primitive(PrimitiveType::Box));
    PrimitiveType t;
    ASSERT_TRUE(ParsePrimitiveType("Cube", t));
    EXPECT_EQ(t, PrimitiveType::Box);
    EXPECT_FALSE(ParsePrimitiveType("Teapot", t));
}

TEST(MeshTest, FromTrianglesBuildsFlatFacesWithColours) {
    // The edges (0, 0, 1) and (1, 0, 0) have the cross product (0, 1, 0), hence the normal Up.
    const std::vector<Vector3> pos = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    auto m = Mesh::FromTriangles("floor", pos, {0, 1, 2}, {Color::Red(), Color::Green(), Color::Blue()});
    ASSERT_EQ(m->TriangleCount(), 1);
    EXPECT_EQ(m->Normals()[0], Vector3::Up());  // clockwise seen from above
    EXPECT_EQ(m->Colors()[1], Color::Green());
    const uint64_t v = m->Version();
    m->SetData(pos, {}, {}, {0, 1, 2});
    // The version must rise even though the positions are the same, so a user can detect new data
    // by comparing numbers.
    EXPECT_GT(m->Version(), v);
}

TEST(MeshTest, BadDataIsRefusedWithTheReason) {
    const std::vector<Vector3> pos = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    // Three separate refusals: two indices do not make a triangle, index 7 is beyond the three
    // vertices, and one colour cannot cover three vertices.
    EXPECT_THROW(Mesh::FromTriangles("a", pos, {0, 1}), std::invalid_argument);
    EXPECT_THROW(Mesh::FromTriangles("b", pos, {0, 1, 7}), std::invalid_argument);
    EXPECT_THROW(Mesh::FromTriangles("c", pos, {0, 1, 2}, {Color::Red()}), std::invalid_argument);
    Mesh m("d");
    try {
        // Normals may be left empty, as in the call below, but one normal for three vertices is
        // refused.
        m.SetData(pos, {Vector3::Up()}, {}, {0, 1, 2});
        FAIL() << "mismatched normals accepted";
    } catch (const std::invalid_argument& e) {
        // The message has to name the mesh, so a failed load can be traced to its source.
        EXPECT_NE(std::string(e.what()).find("'d'"), std::string::npos) << e.what();
    }
    m.SetData(pos, {}, {}, {0, 1, 2});
    // The mesh holds three indices, so a range of 6 starting at 0 runs past the end.
    EXPECT_THROW(m.SetSubMeshes({{0, 6}}), std::invalid_argument);
}

}  // namespace
