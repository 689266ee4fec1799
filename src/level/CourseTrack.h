#pragma once
// A ridden course surface built from its centre line: a solid ribbon of road (top,
// sides, underside and end caps) through the centre-line points, in this object's
// local space, with the road's width at each point. At creation it hands the
// triangles to the MeshFilter (drawn with alternating stripe colours so that speed
// reads at a glance) and builds the road's collision as one solid box per segment,
// on child objects of its own layer: a light board squeezed by a heavy rider is
// pushed out of a solid, where a triangle surface would let it through. The boxes
// overlap at the joints, which buries their rounded edges under the neighbour's top
// and leaves no gap at the outer edge of a bend; the joints are marked as seams, so a
// board sunk a little into the top slides over them instead of striking the
// neighbour's end face. The centre
// line is also the course's spline for riders that follow it.
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"

/// Triangles of a course ribbon: clockwise seen from outside, one colour per position.
struct CourseMeshData {
    std::vector<engine::Vector3> positions;
    std::vector<uint32_t> indices;
    std::vector<engine::Color> colors;
};

class CourseTrack : public engine::Behaviour {
public:
    ENGINE_COMPONENT(CourseTrack)

    std::vector<engine::Vector3> centerLine;  ///< road surface points (m, local), in riding order
    std::vector<float> widths;                ///< m per point; missing entries use width
    float width = 6.0f;                       ///< m, road width where widths has no entry
    float thickness = 1.0f;                   ///< m, depth of the road slab below the surface
    int stripeSegments = 2;                   ///< segments per colour stripe (≥ 1)
    engine::Color surfaceColorA{0.93f, 0.93f, 0.95f, 1.0f};  ///< stripe colour
    engine::Color surfaceColorB{0.80f, 0.84f, 0.90f, 1.0f};  ///< alternate stripe colour
    engine::Color edgeColor{0.35f, 0.38f, 0.48f, 1.0f};      ///< sides, underside and caps
    float curbWidth = 0.35f;                                 ///< m, coloured band along each edge (0: none)
    engine::Color curbColorA{0.92f, 0.22f, 0.25f, 1.0f};     ///< curb colour
    engine::Color curbColorB{0.98f, 0.98f, 0.98f, 1.0f};     ///< alternate curb colour
    float friction = 0.05f;                   ///< friction coefficient of the road's boxes
    /// m, depth of the collision boxes. Kept thin because the physics rounds a box's edges
    /// by a margin that grows with its smallest side, and the rounded edges of two boxes
    /// meeting at a seam leave a groove a board's edge catches in.
    float colliderThickness = 0.08f;

    /// One collision box of the road: placement in this object's local space, full size.
    struct SegmentBox {
        engine::Vector3 center;
        engine::Quaternion rotation;
        engine::Vector3 size;  ///< width, thickness, length along the segment (m)
        bool seamBack = false;   ///< the end behind joins the previous box
        bool seamFront = false;  ///< the end ahead joins the next box
    };
    /// m, how far the points of one collision box's run may lie off its straight line.
    static constexpr float StraightTolerance = 0.004f;

    /// Road width at point i (m).
    float WidthAt(size_t i) const { return i < widths.size() ? widths[i] : width; }
    /// Horizontal unit vector to the right of the road at point i (up × tangent); +X when
    /// the tangent is vertical or the line has fewer than two points.
    engine::Vector3 RightAt(size_t i) const;
    /// The ribbon's triangles; empty with fewer than two centre-line points.
    CourseMeshData BuildMesh() const;
    /// One box per straight run of segments (one width, one direction), its top face on the
    /// surface, lengthened at both ends so that neighbours overlap (more in bends); empty
    /// with fewer than two points.
    std::vector<SegmentBox> BuildColliderBoxes() const;
    /// Nearest point of the centre line to p (local space), with the index of the segment
    /// it lies on; p itself and -1 with fewer than two points.
    engine::Vector3 NearestPoint(const engine::Vector3& p, int* outSegment = nullptr) const;
    /// Length of the centre line (m).
    float Length() const;

    /// Builds the mesh for the MeshFilter and the collision boxes ("Collider0"...).
    void Awake() override;
};
