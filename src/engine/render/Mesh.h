#pragma once
// Triangle mesh data: positions, normals, optional vertex colours, and index ranges
// (sub-meshes, one per material slot). Meshes are shared (std::shared_ptr) between the
// renderers that draw them; the renderer uploads a mesh on first use and again after
// its data changes (Version).
//
// Winding: front faces are clockwise seen from outside (left-handed world).
// The primitives are built flat-shaded: every triangle has its own face normal.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {

/// Axis-aligned box: centre and half extents.
struct Bounds {
    Vector3 center;
    Vector3 extents;
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    /// Grows the box to contain p.
    void Encapsulate(const Vector3& p);
    void Encapsulate(const Bounds& b);
    bool Contains(const Vector3& p) const;
};

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

/// Parses "Box", "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"; false when unknown.
bool ParsePrimitiveType(const std::string& name, PrimitiveType& out);
const char* ToString(PrimitiveType type);

class Mesh {
public:
    struct SubMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    Mesh() = default;
    explicit Mesh(std::string name) : _name(std::move(name)) {}

    /// A shared primitive, built once: a unit box (1 m edges), sphere (diameter 1),
    /// capsule (height 2, diameter 1, along Y), cylinder (height 2, diameter 1, along Y),
    /// plane (10 x 10 m, facing +Y) or quad (1 x 1 m, facing -Z).
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
    /// A flat-shaded mesh from triangles given by positions and indices (three per
    /// triangle, clockwise seen from the front); colours per position are optional
    /// (empty or one per position). Degenerate triangles are kept, with a zero normal
    /// replaced by +Y. Indices out of range throw std::invalid_argument.
    static std::shared_ptr<Mesh> FromTriangles(std::string name, const std::vector<Vector3>& positions,
                                               const std::vector<uint32_t>& indices,
                                               const std::vector<Color>& colors = {});

    const std::string& Name() const { return _name; }
    /// Replaces the vertex data (normals and colours may be empty; otherwise one per
    /// position) and makes one sub-mesh of all indices. Throws std::invalid_argument on
    /// mismatched sizes or indices out of range.
    void SetData(std::vector<Vector3> positions, std::vector<Vector3> normals, std::vector<Color> colors,
                 std::vector<uint32_t> indices);
    /// Splits the index list into sub-meshes (ranges must lie within the indices).
    void SetSubMeshes(std::vector<SubMesh> subMeshes);

    const std::vector<Vector3>& Positions() const { return _positions; }
    const std::vector<Vector3>& Normals() const { return _normals; }
    const std::vector<Color>& Colors() const { return _colors; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    const std::vector<SubMesh>& SubMeshes() const { return _subMeshes; }
    int SubMeshCount() const { return static_cast<int>(_subMeshes.size()); }
    /// Local-space bounds of the positions.
    const Bounds& LocalBounds() const { return _bounds; }
    /// Increments on every data change.
    uint64_t Version() const { return _version; }
    /// Process-unique id (renderers key their uploads by it).
    uint64_t Id() const { return _id; }
    int TriangleCount() const { return static_cast<int>(_indices.size() / 3); }

private:
    std::string _name;
    std::vector<Vector3> _positions;
    std::vector<Vector3> _normals;
    std::vector<Color> _colors;
    std::vector<uint32_t> _indices;
    std::vector<SubMesh> _subMeshes;
    Bounds _bounds;
    uint64_t _version = 0;
    uint64_t _id = NextId();
    static uint64_t NextId();
};

}  // namespace engine
