/*
 * Reduces a triangle mesh by joining triangles into polygon outlines, dropping corners that add
 * nothing and cutting the outlines into triangles again. Optimize drives the stages: snap, weld,
 * merge, clean, cut, then compact the vertex lists. Each Band is a closed ring of indices into the
 * welded lists, so those lists must not change until the last stage. Bands merge where they share
 * an edge by index, and an index stands for a position and a normal together, so faces that meet
 * with different normals along an edge stay separate there.
 */
#include "util/MeshOptimizer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"

namespace Ovelto {

namespace {

using engine::Vector3;

// Vectors in log lines: "(x, y, z)" with up to six significant digits (no "-0").
std::string VecText(const Vector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x + 0.0f, v.y + 0.0f, v.z + 0.0f);
    return buf;
}

// Vectors in the dumps: two decimals.
std::string VecText2(const Vector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x + 0.0f, v.y + 0.0f, v.z + 0.0f);
    return buf;
}

const char* BoolText(bool b) { return b ? "True" : "False"; }

// Nearest integer, halves away from zero. Done in double without an integer cast, so
// no input (huge, infinite, NaN) is undefined; + 0.0 turns a negative zero positive.
double RoundHalfAway(double v) { return (v >= 0.0 ? std::trunc(v + 0.5) : -std::trunc(0.5 - v)) + 0.0; }

// Removes the part of x along normal, which must have unit length for the result to lie in the
// plane. With x (1, 2, 3) and normal (0, 1, 0) the dot product is 2 and the result (1, 0, 3).
Vector3 ProjectOnPlaneThroughOrigin(const Vector3& x, const Vector3& normal) {
    return x - normal * Vector3::Dot(x, normal);
}

// The loop guards below end a run through this, so an input too large for them stops with an
// exception.
void Fail(const std::string& message) { throw std::runtime_error(message); }

// The stages index the position and normal lists with the triangle indices as they come.
// A normal list shorter than the positions, an index outside the vertices or a last
// triangle cut short would read past the end of a list (a crash or garbage in the welded
// mesh), so a run is refused with the reason before anything is touched.
void ValidateMesh(std::span<const Vector3> positions, std::span<const Vector3> normals, std::span<const int> indices,
                  const char* method) {
    const std::string prefix = std::string("MeshOptimizer.") + method + ": ";
    if (positions.size() != normals.size())
        throw std::invalid_argument(prefix + std::to_string(positions.size()) + " positions but " +
                                    std::to_string(normals.size()) + " normals");
    if (indices.size() % 3 != 0)
        throw std::invalid_argument(prefix + "the index count " + std::to_string(indices.size()) +
                                    " is not a multiple of 3");
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= positions.size())
            throw std::invalid_argument(prefix + "index " + std::to_string(indices[i]) + " at " + std::to_string(i) +
                                        " is outside the " + std::to_string(positions.size()) + " vertices");
}

}  // namespace

// --- PosNrm ------------------------------------------------------------------

bool MeshOptimizer::PosNrm::operator==(const PosNrm& o) const {
    // Exact comparison without a tolerance: nearly equal vertices match only if they were snapped
    // to the same grid point beforehand. A NaN component is unequal even to itself, so such a
    // vertex welds with nothing.
    return position.x == o.position.x && position.y == o.position.y && position.z == o.position.z &&
           normal.x == o.normal.x && normal.y == o.normal.y && normal.z == o.normal.z;
}

size_t MeshOptimizer::PosNrmHash::operator()(const PosNrm& v) const {
    // Hash the bit patterns, with -0 folded onto +0 so that equal keys hash alike.
    const float parts[6] = {v.position.x + 0.0f, v.position.y + 0.0f, v.position.z + 0.0f,
                            v.normal.x + 0.0f,   v.normal.y + 0.0f,   v.normal.z + 0.0f};
    size_t h = 1469598103934665603ull;
    // Mixing the components in one after another makes their order count; a plain xor would give
    // (1, 0, 0) and (0, 1, 0) the same hash.
    for (float f : parts) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    }
    return h;
}

// --- Band --------------------------------------------------------------------

MeshOptimizer::Band::Band(int i0, int i1, int i2, std::span<const Vector3> positions) : indices{i0, i1, i2} {
    const Vector3 a = positions[static_cast<size_t>(i0)];
    const Vector3 b = positions[static_cast<size_t>(i1)];
    const Vector3 c = positions[static_cast<size_t>(i2)];
    // The sign follows the winding: (0, 0, 0), (1, 0, 0), (1, 1, 0) have edges (1, 0, 0) and (0,
    // 1, 0) and the normal (0, 0, 1). Triangulate's convexity test uses the same edge order, so
    // the two must agree.
    normal = Vector3::Cross(b - a, c - b).Normalized();
}

MeshOptimizer::Band::Band(std::vector<int> ring, const Vector3& n) : indices(ring.begin(), ring.end()), normal(n) {}

// Neighbours with the same winding run along their shared edge in opposite directions, so that is
// what the search looks for; the first such edge is used. Rings 0 1 2 and 2 1 3 share 1 -> 2,
// found at p0 = 1, and become 0 1 3 2. other stays unchanged, and the caller has to discard it
// after a success.
bool MeshOptimizer::Band::TryMerge(const Band& other) {
    if (indices.empty() || other.indices.empty()) return false;
    int outer = 0;
    for (Node p0 = indices.begin(); p0 != indices.end(); ++p0) {
        // Reaching a 101st corner without a match throws, which bounds the size of the rings that
        // can be searched.
        if (++outer > 100) Fail("BAKANA 1");
        const int after = *Next(p0);
        int inner = 0;
        for (auto p1 = other.indices.cbegin(); p1 != other.indices.cend(); ++p1) {
            if (++inner > 100) Fail("BAKANA 2");
            // The edge p0 -> next in this ring runs the other way in the other ring.
            if (*p1 == *p0 && *other.Prev(p1) == after) {
                Merge(other, p0, p1);
                return true;
            }
        }
    }
    return false;
}

// Splices in the corners of other except the two ends of the shared edge, which this ring already
// has. Rings of a and b corners therefore give one of a + b - 2. Any further edge the two share
// stays behind as a spike or a repeated corner for Simplify.
void MeshOptimizer::Band::Merge(const Band& other, Node p0, Ring::const_iterator p1) {
    const int count = static_cast<int>(other.indices.size());
    auto from = other.Next(p1);
    for (int inserted = 0; inserted < count - 2; ++inserted) {
        if (inserted + 1 > 100) Fail("BAKANA " + std::to_string(inserted + 1) + " " + std::to_string(count));
        // Moving p0 on to the new node keeps the corners in other's order; inserting after the
        // original p0 each time would reverse them.
        p0 = indices.insert(std::next(p0), *from);
        from = other.Next(from);
    }
}

// Removes what merging leaves inside an outline. Triangles 0 1 2, 0 2 3 and 0 3 1 around corner 0
// merge into 0 3 1 2 3; the spike 3, 0, 3 across the ring's seam goes, leaving the outer triangle
// 1 2 3. The walk holds iterators across erases, so the ring container must keep the iterators of
// other nodes valid.
void MeshOptimizer::Band::Simplify() {
    if (indices.size() < 2) return;
    Node prev = Prev(indices.begin());
    Node cur = indices.begin();
    for (size_t step = 0; step < indices.size() && indices.size() >= 2; ++step) {
        const Node next = Next(cur);
        if (*cur == *prev) {
            // Repeated corner: drop it; the predecessor stays.
            cur = indices.erase(cur);
            // Erasing the last node returns end(), so the walk wraps to the front to keep the ring
            // closed.
            if (cur == indices.end()) cur = indices.begin();
        } else if (indices.size() >= 3 && *prev == *next) {
            // Spike A, B, A: drop B and the second A, then look again at the corner the
            // removal joined (prev), so nested spikes A, B, C, B, A fold up in one walk.
            indices.erase(cur);
            // With three or more corners next is a different node from prev, so prev survives this
            // erase and can become the current corner. In a ring of two they would be the same
            // node.
            indices.erase(next);
            cur = prev;
            prev = Prev(prev);
        } else {
            prev = cur;
            cur = next;
        }
    }
}

void MeshOptimizer::Band::RemoveRedundant(std::span<const Vector3> positions, float parallelThreshold) {
    if (indices.size() <= 1) return;
    auto pos = [&](Node n) { return positions[static_cast<size_t>(*n)]; };
    Node prev = Prev(indices.begin());
    Node cur = indices.begin();
    Vector3 d0 = pos(cur) - pos(prev);
    // A kept corner raises this count and a removed one lowers the ring's size, so the gap shrinks
    // by one each step and the loop ends after one visit to each starting corner.
    size_t kept = 0;
    while (kept < indices.size()) {
        const Node next = Next(cur);
        Vector3 d1 = pos(next) - pos(cur);
        // Compares the cosine of the turn with the threshold without dividing: 0.999 drops turns
        // under about 2.6 degrees. A zero-length edge gives 0 > 0, so its corner stays.
        if (Vector3::Dot(d0, d1) > d0.Magnitude() * parallelThreshold * d1.Magnitude()) {
            // Nearly straight on: the corner adds nothing to the outline.
            indices.erase(cur);
            // The incoming edge of the next corner now starts at prev. With corners at x = 0, 1
            // and 2 on a line, dropping the middle one makes it (2, 0, 0) instead of (1, 0, 0).
            d1 = pos(next) - pos(prev);
        } else {
            ++kept;
            prev = cur;
        }
        cur = next;
        d0 = d1;
    }
}

// Ear clipping: each round looks from the start of the ring for a corner whose triangle can be cut
// off, emits that triangle and removes the corner. A ring of n corners needs n - 2 cuts, so five
// corners give three triangles and leave two corners. The ring is used up on the way, and
// dstIndices is appended to, so several bands can share it.
void MeshOptimizer::Band::Triangulate(std::span<const Vector3> positions, std::vector<int>& dstIndices) {
    const int n = static_cast<int>(indices.size());
    if (n - 2 <= 0) return;
    auto pos = [&](Node node) { return positions[static_cast<size_t>(*node)]; };
    for (int i = 0;;) {
        engine::Log::Info(ToString(positions));
        Node prev = Prev(indices.begin());
        Node cur = indices.begin();
        const size_t corners = indices.size();
        for (size_t k = 0; k < corners; ++k) {
            const Node next = Next(cur);
            const Vector3 a = pos(prev), b = pos(cur), c = pos(next);
            // A positive value means the outline turns the way the band's normal prescribes. A
            // straight corner gives 0 and is not cut, which keeps triangles without area out of
            // the result.
            const bool convex = Vector3::Dot(normal, Vector3::Cross(b - a, c - b)) > 0.0f;
            if (convex && CanCut(prev, cur, next, positions, normal)) {
                // Emitting the corners in ring order gives the new triangle the winding of the
                // outline.
                dstIndices.push_back(*prev);
                dstIndices.push_back(*cur);
                dstIndices.push_back(*next);
                engine::Log::Info("remove ear: " + std::to_string(*cur) + " " + std::to_string(indices.size()));
                indices.erase(cur);
                break;
            }
            prev = cur;
            cur = next;
        }
        if (i == 20) {
            engine::Log::Info(ToString(positions));
            break;
        }
        if (indices.size() < 3) break;
        if (++i >= n - 2) break;
    }
}

// The cut replaces two outline edges by the line from cutBegin to cutEnd, so no other corner may
// lie in the triangle and no other edge may cross that line. The walk starts after cutEnd and
// stops at cutBegin, which leaves out the ear's own corners.
bool MeshOptimizer::Band::CanCut(Node cutBegin, Node cutVertex, Node cutEnd, std::span<const Vector3> positions,
                                 const Vector3& n) const {
    // Three corners are the last triangle itself, with nothing left that could be in the way.
    if (indices.size() <= 3) return true;
    auto pos = [&](Ring::const_iterator node) { return positions[static_cast<size_t>(*node)]; };
    const Vector3 p0 = pos(cutBegin), p1 = pos(cutVertex), p2 = pos(cutEnd);
    engine::Log::Info("CanCut: " + VecText(p0) + " " + VecText(p1) + " " + VecText(p2));
    const Ring::const_iterator begin = cutBegin;
    for (Ring::const_iterator it = Next(Ring::const_iterator(cutEnd)); it != begin; it = Next(it)) {
        const Vector3 v = pos(it);
        const bool inside = TestInclusionPointInTriangle(v, p0, p1, p2, n);
        engine::Log::Info("\tpoint" + VecText(v) + " Ret=" + BoolText(inside));
        if (inside) return false;
        // The last edge tested ends at cutBegin; touching the new line at its end does not count
        // as a crossing.
        const Vector3 edge = pos(Next(it)) - v;
        const bool crosses = TestIntersectionLineSegment(p0, p2 - p0, v, edge, n);
        engine::Log::Info("\tline" + VecText(v) + " t*" + VecText(edge) + " Ret=" + BoolText(crosses));
        if (crosses) return false;
    }
    return true;
}

// n must have unit length, and t0, t1, t2 must wind around it as the band does, or the signs below
// flip. With n (0, 0, 1) and the triangle (0, 0), (1, 0), (0, 1), the point (0.25, 0.25) gives
// 0.25, 0.25 and 0.5 and is inside, while (1, 1) gives 1, 1 and -1 and is outside. Points within
// 1e-5 of a corner count as that corner.
bool MeshOptimizer::Band::TestInclusionPointInTriangle(const Vector3& p, const Vector3& t0, const Vector3& t1,
                                                       const Vector3& t2, const Vector3& n) {
    // A corner of the ear that appears again in the ring is not "inside" it.
    if ((p - t0).SqrMagnitude() < 1e-10f || (p - t1).SqrMagnitude() < 1e-10f || (p - t2).SqrMagnitude() < 1e-10f)
        return false;
    // Flattening along n lets the test work for corners that are not exactly in one plane.
    const Vector3 pp = ProjectOnPlaneThroughOrigin(p, n);
    const Vector3 q0 = ProjectOnPlaneThroughOrigin(t0, n);
    const Vector3 q1 = ProjectOnPlaneThroughOrigin(t1, n);
    const Vector3 q2 = ProjectOnPlaneThroughOrigin(t2, n);
    // Inside (edges included) when p is on the inner side of all three edges.
    const bool inside = Vector3::Dot(n, Vector3::Cross(q0 - q2, pp - q2)) >= 0.0f &&
                        Vector3::Dot(n, Vector3::Cross(q1 - q0, pp - q0)) >= 0.0f &&
                        Vector3::Dot(n, Vector3::Cross(q2 - q1, pp - q1)) >= 0.0f;
    if (inside)
        engine::Log::Info("Inclusion: " + VecText(p) + " in " + VecText(q0) + " " + VecText(q1) + " " + VecText(q2) +
                          " n=" + VecText(n));
    return inside;
}

// Tells whether the segments p0 to p0 + v0 and p1 to p1 + v1 cross when seen along the normal. For
// (0, 0) with direction (2, 0) and (1, -1) with direction (0, 2), a = 4, b = 0, c = 4, d = -2 and
// e = 2, so det is 16 and t and s are both 0.5: they cross halfway.
bool MeshOptimizer::Band::TestIntersectionLineSegment(const Vector3& p0, const Vector3& v0, const Vector3& p1,
                                                      const Vector3& v1, const Vector3& normal) {
    // Closest points of the two lines after flattening onto the plane normal to n: with
    // w = p0 - p1, t and s solve the 2x2 normal equations of |w + t v0 - s v1|^2.
    const Vector3 n = normal.Normalized();
    const Vector3 pv0 = ProjectOnPlaneThroughOrigin(v0, n);
    const Vector3 pv1 = ProjectOnPlaneThroughOrigin(v1, n);
    const Vector3 w = ProjectOnPlaneThroughOrigin(p0 - p1, n);
    const float a = Vector3::Dot(pv0, pv0);
    const float b = Vector3::Dot(pv0, pv1);
    const float c = Vector3::Dot(pv1, pv1);
    const float d = Vector3::Dot(pv0, w);
    const float e = Vector3::Dot(pv1, w);
    const float det = a * c - b * b;
    // The determinant is zero when the flattened directions are parallel or one has no length.
    // Such pairs count as not crossing, and the divisions below are avoided.
    if (det == 0.0f) return false;
    const float t = (b * e - c * d) / det;
    const float s = (a * e - b * d) / det;
    // Strictly inside both: segments that only touch at an end do not cross.
    const bool crosses = t > 0.0f && t < 1.0f && s > 0.0f && s < 1.0f;
    if (crosses) {
        engine::Log::Info("Intersection: line0 " + VecText(p0) + " dir " + VecText(v0) + " line1 " + VecText(p1) +
                          " dir " + VecText(v1) + " n=" + VecText(normal));
        engine::Log::Info("\tprojected dir0 " + VecText(pv0) + " dir1 " + VecText(pv1) + " t=" + std::to_string(t) +
                          " s=" + std::to_string(s));
    }
    return crosses;
}

std::string MeshOptimizer::Band::ToString(std::span<const Vector3> positions) const {
    std::string s = "[Band n=" + VecText(normal) + "]\n";
    for (int i : indices) {
        s += '\t';
        s += std::to_string(i);
        s += '\t';
        s += VecText2(positions[static_cast<size_t>(i)]);
        s += '\n';
    }
    return s;
}

std::string MeshOptimizer::Band::ToString() const {
    std::string s = "[";
    bool first = true;
    for (int i : indices) {
        if (!first) s += ", ";
        s += std::to_string(i);
        first = false;
    }
    return s + "]";
}

// --- MeshOptimizer ---------------------------------------------------------------

float MeshOptimizer::QuantizeNumber(float x, float precision) {
    // precision is the number of grid steps per unit: with 16, 0.3 scales to 4.8, rounds to 5 and
    // comes back as 0.3125.
    return static_cast<float>(RoundHalfAway(static_cast<double>(x) * precision) / precision);
}

// Appends in source order, so with an empty dst the source's triangle indices fit the snapped list
// too; Optimize relies on that.
void MeshOptimizer::QuantizeNumbers(std::span<const Vector3> src, std::vector<Vector3>& dst, int precisionBits) {
    // 4 bits give 16 steps per unit; a negative count gives a grid coarser than one unit, as -1
    // does with steps of 2.
    const float precision = static_cast<float>(std::ldexp(1.0, precisionBits));
    dst.reserve(dst.size() + src.size());
    for (const Vector3& v : src)
        dst.emplace_back(QuantizeNumber(v.x, precision), QuantizeNumber(v.y, precision), QuantizeNumber(v.z, precision));
}

// The destination lists are cleared before the sources are read, so the spans must not view those
// same vectors.
void MeshOptimizer::MergeVertices(std::span<const Vector3> srcPositions, std::span<const Vector3> srcNormals,
                                  std::span<const int> srcIndices, std::vector<Vector3>& dstPositions,
                                  std::vector<Vector3>& dstNormals, std::vector<int>& dstIndices) {
    ValidateMesh(srcPositions, srcNormals, srcIndices, "MergeVertices");
    dstPositions.clear();
    dstNormals.clear();
    dstIndices.clear();
    // Number the distinct pairs in order of first appearance over all source vertices.
    std::unordered_map<PosNrm, int, PosNrmHash> numbers;
    std::vector<int> remap(srcPositions.size());
    for (size_t i = 0; i < srcPositions.size(); ++i) {
        const PosNrm key{srcPositions[i], srcNormals[i]};
        // The number offered is the next free one; for a known pair nothing is inserted and the
        // entry's earlier number comes back. Pairs A, B, A, C get 0, 1, 0, 2.
        auto [it, added] = numbers.try_emplace(key, static_cast<int>(dstPositions.size()));
        if (added) {
            dstPositions.push_back(key.position);
            dstNormals.push_back(key.normal);
        }
        remap[i] = it->second;
    }
    dstIndices.reserve(srcIndices.size());
    // Triangles keep their count and order; one whose corners were welded together repeats an
    // index here.
    for (int index : srcIndices) dstIndices.push_back(remap[static_cast<size_t>(index)]);

    engine::Log::Info("MergeVertices: " + std::to_string(srcPositions.size()) + " -> " +
                      std::to_string(dstPositions.size()));
    DumpMesh(dstPositions, dstIndices);
}

// Starts with one band per triangle and lets each band absorb later ones in the list: 0 1 2 and 0
// 2 3 become the quad 0 1 2 3.
void MeshOptimizer::CreateBands(std::span<const Vector3> positions, std::span<const int> srcIndices,
                                std::list<Band>& bands) {
    for (size_t i = 0; i + 2 < srcIndices.size(); i += 3)
        bands.emplace_back(srcIndices[i], srcIndices[i + 1], srcIndices[i + 2], positions);

    // Merge pairwise until a pass joins nothing. Quadratic per pass, hence the guards.
    int pass = 0;
    // One pass may not be enough: a band can pass over a neighbour of a triangle it absorbs only
    // later, and then reaches that neighbour in the next pass.
    for (bool merged = true; merged;) {
        if (++pass >= 100) Fail("BAKANA C");
        merged = false;
        int bandNumber = 0;
        for (auto b = bands.begin(); b != bands.end(); ++b) {
            if (++bandNumber >= 100) Fail("BAKANA D");
            int otherNumber = 0;
            for (auto o = std::next(b); o != bands.end();) {
                // Absorbed bands count here too, so a mesh of more than 100 triangles does not get
                // past the scan for its first band.
                if (++otherNumber >= 100) Fail("BAKANA E");
                // Taken before the merge, because erasing o invalidates its iterator.
                const auto following = std::next(o);
                if (b->TryMerge(*o)) {
                    bands.erase(o);
                    merged = true;
                }
                o = following;
            }
        }
    }
}

void MeshOptimizer::DumpMesh(std::span<const Vector3> positions, std::span<const int> indices) {
    std::string s = "[Vertices " + std::to_string(positions.size()) + "]\n";
    for (size_t i = 0; i < positions.size(); ++i) {
        s += '\t';
        s += std::to_string(i);
        s += '\t';
        s += VecText2(positions[i]);
        s += '\n';
    }
    s += "[Triangles ";
    // This is the number of indices, and each row is labelled with the offset of its first one:
    // two triangles print 6, with rows 0 and 3.
    s += std::to_string(indices.size());
    s += "]\n";
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        s += '\t';
        s += std::to_string(i);
        s += '\t';
        s += std::to_string(indices[i]);
        s += ' ';
        s += std::to_string(indices[i + 1]);
        s += ' ';
        s += std::to_string(indices[i + 2]);
        s += '\n';
    }
    engine::Log::Info(s);
}

// Logs the index count, the distinct positions and the distinct position and normal pairs among
// the vertices the triangles use. A cube with flat-shaded faces gives 36 8 24; the gap between the
// last two shows how much the normals split the vertices.
void MeshOptimizer::Count(std::span<const Vector3> positions, std::span<const Vector3> normals,
                          std::span<const int> srcIndices) {
    ValidateMesh(positions, normals, srcIndices, "Count");
    std::unordered_set<PosNrm, PosNrmHash> distinctPositions;  // normal left zero
    std::unordered_set<PosNrm, PosNrmHash> distinctPairs;
    for (int index : srcIndices) {
        const size_t i = static_cast<size_t>(index);
        distinctPositions.insert({positions[i], Vector3::Zero()});
        distinctPairs.insert({positions[i], normals[i]});
    }
    engine::Log::Info("Count: " + std::to_string(srcIndices.size()) + " " + std::to_string(distinctPositions.size()) +
                      " " + std::to_string(distinctPairs.size()));
}

// The stages work on local lists and the destinations are written only in step 5, so an exception
// from an earlier stage leaves them as they were.
void MeshOptimizer::Optimize(std::span<const Vector3> srcPositions, std::span<const Vector3> srcNormals,
                             std::span<const int> srcIndices, std::vector<Vector3>& dstPositions,
                             std::vector<Vector3>& dstNormals, std::vector<int>& dstIndices, float parallelThreshold,
                             int precisionBits) {
    ValidateMesh(srcPositions, srcNormals, srcIndices, "Optimize");

    // 1. Snap to the grid, so that vertices meant to be equal become equal.
    std::vector<Vector3> quantPositions, quantNormals;
    QuantizeNumbers(srcPositions, quantPositions, precisionBits);
    // The snapped normals are what ends up in the result, and they can be slightly off unit
    // length. The bands' own normals come from the positions instead.
    QuantizeNumbers(srcNormals, quantNormals, precisionBits);

    // 2. Weld.
    std::vector<Vector3> positions, normals;
    std::vector<int> indices;
    MergeVertices(quantPositions, quantNormals, srcIndices, positions, normals, indices);

    // 3. Join triangles into polygons.
    std::list<Band> bands;
    CreateBands(positions, indices, bands);
    for (const Band& band : bands) engine::Log::Info(band.ToString(positions));

    // 4. Clean each polygon and cut it into triangles again.
    std::vector<int> newIndices;
    for (Band& band : bands) {
        // Simplify goes first because repeated corners make zero-length edges, which
        // RemoveRedundant would keep. Both come before Triangulate, since each corner dropped
        // saves a triangle.
        band.Simplify();
        engine::Log::Info(band.ToString(positions));
        band.RemoveRedundant(positions, parallelThreshold);
        engine::Log::Info(band.ToString(positions));
        band.Triangulate(positions, newIndices);
        engine::Log::Info(band.ToString(positions));
    }

    // 5. Keep only the vertices the new triangles use, renumbered in their welded order.
    std::vector<int> newNumber(positions.size(), -1);
    for (int index : newIndices) newNumber[static_cast<size_t>(index)] = 0;
    int next = 0;
    for (int& number : newNumber)
        if (number == 0) number = next++;
    for (int index : newIndices) dstIndices.push_back(newNumber[static_cast<size_t>(index)]);
    dstPositions.clear();
    dstNormals.clear();
    // Walking in the order the numbers were given puts vertex i at position newNumber[i], where
    // the rewritten indices expect it.
    for (size_t i = 0; i < positions.size(); ++i) {
        if (newNumber[i] < 0) continue;
        dstPositions.push_back(positions[i]);
        dstNormals.push_back(normals[i]);
    }
}

}  // namespace Ovelto
