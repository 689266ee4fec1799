#pragma once
// Reduces the triangle count of a small flat-shaded triangle mesh: positions and normals
// are snapped to a grid, identical (position, normal) vertices are welded, triangles that
// share welded edges are joined into polygons ("bands"), repeated, spiked and collinear
// polygon corners are removed, and each polygon is re-triangulated by ear clipping.
//
// A development tool: every stage writes detailed text to the debug log (engine::Log::Info),
// and loop guards stop it with std::runtime_error ("BAKANA ...") on inputs beyond about
// 100 triangles, or polygons beyond about 100 corners. Polygons are triangulated up to
// 21 ears each (up to 23 corners fully); corners beyond that produce no triangles.
#include <list>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"

namespace Ovelto {

class MeshOptimizer {
public:
    using Vector3 = engine::Vector3;

    /// A vertex key: position and normal. Equality is exact on all six components
    /// (engine::Vector3's own == is approximate), as the welding table needs.
    struct PosNrm {
        Vector3 position;
        Vector3 normal;
        bool operator==(const PosNrm& o) const;
    };
    struct PosNrmHash {
        size_t operator()(const PosNrm& v) const;
    };

    /// One polygon: a ring of vertex indices (the last node's successor is the first) and the
    /// unit normal of the triangle it was made from (zero for a degenerate triangle).
    class Band {
    public:
        using Ring = std::list<int>;
        using Node = Ring::iterator;

        /// The ring i0 -> i1 -> i2 with normal normalise((p1 - p0) x (p2 - p1)), zero when that
        /// cross product is 1e-5 long or shorter. Indices must be valid in positions.
        Band(int i0, int i1, int i2, std::span<const Vector3> positions);
        /// A ring given corner by corner, with the normal to use for it.
        Band(std::vector<int> ring, const Vector3& normal);

        /// Joins other into this band when the two share an edge in opposite directions (the
        /// first such edge in ring order); true when merged. Throws "BAKANA 1" / "BAKANA 2"
        /// when a scan reaches a 101st node of this / the other ring.
        bool TryMerge(const Band& other);
        /// Inserts other's corners strictly between the shared edge's ends after p0, where p1 is
        /// other's node of p0's vertex. Throws "BAKANA <n> <count>" on a 101st insertion.
        void Merge(const Band& other, Node p0, Ring::const_iterator p1);
        /// One walk around the ring, as many steps as it has corners, removing repeated corners
        /// (A, A) and spikes (A, B, A). After a spike the walk looks again at the corner the
        /// removal joined, so nested spikes (A, B, C, B, A) fold up; rings of 2 keep both corners.
        void Simplify();
        /// One walk removing corners where the outline goes on in nearly the same direction
        /// (cosine above parallelThreshold); reversals are kept.
        void RemoveRedundant(std::span<const Vector3> positions, float parallelThreshold);
        /// Ear clipping: appends up to 21 triangles (index triples) to dstIndices, removing
        /// their ears from the ring; corners left over produce none.
        void Triangulate(std::span<const Vector3> positions, std::vector<int>& dstIndices);
        /// True when the ear (cutBegin, cutVertex, cutEnd) holds no other corner and no other
        /// edge crosses its diagonal cutBegin -> cutEnd; true at once for rings of 3 or fewer.
        bool CanCut(Node cutBegin, Node cutVertex, Node cutEnd, std::span<const Vector3> positions,
                    const Vector3& normal) const;
        /// True when p lies in the triangle (edges included) seen along normal (unit), and is
        /// not within 1e-5 of a corner.
        static bool TestInclusionPointInTriangle(const Vector3& p, const Vector3& t0, const Vector3& t1,
                                                 const Vector3& t2, const Vector3& normal);
        /// True when the segments p0 + t v0 and p1 + s v1, seen along normal, cross strictly
        /// inside both (0 < t, s < 1); parallel segments never cross.
        static bool TestIntersectionLineSegment(const Vector3& p0, const Vector3& v0, const Vector3& p1,
                                                const Vector3& v1, const Vector3& normal);
        /// "[Band n=<normal>]\n" and one line per corner: tab, index, tab, position (two decimals).
        std::string ToString(std::span<const Vector3> positions) const;
        /// "[i0, i1, ...]".
        std::string ToString() const;

        const Ring& Indices() const { return indices; }
        const Vector3& Normal() const { return normal; }

    private:
        Node Next(Node n) { return ++n == indices.end() ? indices.begin() : n; }
        Node Prev(Node n) { return n == indices.begin() ? std::prev(indices.end()) : --n; }
        Ring::const_iterator Next(Ring::const_iterator n) const { return ++n == indices.cend() ? indices.cbegin() : n; }
        Ring::const_iterator Prev(Ring::const_iterator n) const {
            return n == indices.cbegin() ? std::prev(indices.cend()) : --n;
        }

        Ring indices;
        Vector3 normal;
    };

    /// Runs the whole pipeline. srcPositions and srcNormals have one entry per vertex;
    /// srcIndices holds triangles (a multiple of 3, each index valid), else std::invalid_argument
    /// before anything is touched. dstPositions and dstNormals are cleared and refilled with the
    /// used vertices; the new triangles are appended to dstIndices (not cleared). On an error
    /// the destination lists keep their previous contents.
    static void Optimize(std::span<const Vector3> srcPositions, std::span<const Vector3> srcNormals,
                         std::span<const int> srcIndices, std::vector<Vector3>& dstPositions,
                         std::vector<Vector3>& dstNormals, std::vector<int>& dstIndices,
                         float parallelThreshold = 0.9999f, int precisionBits = 10);
    /// Appends each vector of src to dst with every component snapped to a grid of 1/2^precisionBits.
    static void QuantizeNumbers(std::span<const Vector3> src, std::vector<Vector3>& dst, int precisionBits);
    /// R(x * precision) / precision, R rounding halves away from zero.
    static float QuantizeNumber(float x, float precision);
    /// Welds vertices with equal (position, normal): dst lists are cleared and hold the distinct
    /// pairs in order of first appearance; dstIndices holds srcIndices renumbered to them.
    static void MergeVertices(std::span<const Vector3> srcPositions, std::span<const Vector3> srcNormals,
                              std::span<const int> srcIndices, std::vector<Vector3>& dstPositions,
                              std::vector<Vector3>& dstNormals, std::vector<int>& dstIndices);
    /// Appends one band per triangle of srcIndices to bands, then merges bands that share edges
    /// until a pass merges nothing. Throws "BAKANA C" on a 100th pass, "BAKANA D" when a pass
    /// reaches a 100th band, "BAKANA E" when one band's scan reaches a 100th other band.
    static void CreateBands(std::span<const Vector3> positions, std::span<const int> srcIndices,
                            std::list<Band>& bands);
    /// Logs the vertex positions and the triangles.
    static void DumpMesh(std::span<const Vector3> positions, std::span<const int> indices);
    /// Logs "Count: <corners> <distinct positions> <distinct (position, normal) pairs>" over the
    /// vertices that srcIndices references.
    static void Count(std::span<const Vector3> positions, std::span<const Vector3> normals,
                      std::span<const int> srcIndices);
};

}  // namespace Ovelto
