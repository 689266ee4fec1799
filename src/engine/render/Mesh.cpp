/*
 * Stores triangle meshes with their bounds and builds the primitive shapes. The shape builders and
 * FromTriangles pass loose triangles to a FlatBuilder, which gives each one its own vertices and a
 * single normal and then hands the arrays to SetData. SetData validates them, computes the bounds
 * and resets the mesh to one sub-mesh, so SetSubMeshes has to be called after it. Both raise the
 * version, by which a holder of older data can tell that the mesh has changed.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <stdexcept>

namespace engine {

// Works on the corners, because centre and half size both shift when one side grows. From centre 0
// and extent 1, a point at 3 gives the range -1 to 3, so centre 1 and extent 2.
void Bounds::Encapsulate(const Vector3& p) {
    const Vector3 lo = Vector3::Min(Min(), p);
    const Vector3 hi = Vector3::Max(Max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

// Two opposite corners are enough, since both boxes are aligned to the axes.
void Bounds::Encapsulate(const Bounds& b) {
    Encapsulate(b.Min());
    Encapsulate(b.Max());
}

bool Bounds::Contains(const Vector3& p) const {
    const Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Matching is case-sensitive, and out is left alone when the name is unknown. Cube is a second
// name for Box, so ToString gives it back as Box.
bool ParsePrimitiveType(const std::string& name, PrimitiveType& out) {
    static const std::map<std::string, PrimitiveType> names = {
        {"Box", PrimitiveType::Box},           {"Cube", PrimitiveType::Box},   {"Sphere", PrimitiveType::Sphere},
        {"Capsule", PrimitiveType::Capsule},   {"Cylinder", PrimitiveType::Cylinder},
        {"Plane", PrimitiveType::Plane},       {"Quad", PrimitiveType::Quad}};
    auto it = names.find(name);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

const char* ToString(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box: return "Box";
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Quad: return "Quad";
    }
    return "?";
}

// The counter is atomic, so meshes created on different threads still get different ids. Ids start
// at 1.
uint64_t Mesh::NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

void Mesh::SetData(std::vector<Vector3> positions, std::vector<Vector3> normals, std::vector<Color> colors,
                   std::vector<uint32_t> indices) {
    // All checks come before the first move, so a throw leaves the mesh with its old data. Empty
    // normals or colours are accepted and mean that the mesh has none.
    if (!normals.empty() && normals.size() != positions.size())
        throw std::invalid_argument("mesh '" + _name + "': " + std::to_string(normals.size()) + " normals for " +
                                    std::to_string(positions.size()) + " positions");
    if (!colors.empty() && colors.size() != positions.size())
        throw std::invalid_argument("mesh '" + _name + "': " + std::to_string(colors.size()) + " colours for " +
                                    std::to_string(positions.size()) + " positions");
    for (uint32_t i : indices)
        if (i >= positions.size())
            throw std::invalid_argument("mesh '" + _name + "': index " + std::to_string(i) + " is past the " +
                                        std::to_string(positions.size()) + " positions");
    _positions = std::move(positions);
    _normals = std::move(normals);
    _colors = std::move(colors);
    _indices = std::move(indices);
    // Earlier ranges may not fit the new index list, so a single range covering all of it takes
    // their place.
    _subMeshes = {SubMesh{0, static_cast<uint32_t>(_indices.size())}};
    _bounds = Bounds{};
    if (!_positions.empty()) {
        // Starting from the first vertex keeps the origin out of the box: a mesh spanning 10 to 12
        // would otherwise get bounds reaching back to 0.
        _bounds = Bounds{_positions[0], Vector3::Zero()};
        for (const Vector3& p : _positions) _bounds.Encapsulate(p);
    }
    ++_version;
}

void Mesh::SetSubMeshes(std::vector<SubMesh> subMeshes) {
    // The sum is taken in 64 bits, because in 32 bits a first index of 4294967295 plus a count of
    // 2 would wrap to 1 and pass.
    for (const SubMesh& s : subMeshes)
        if (static_cast<uint64_t>(s.firstIndex) + s.indexCount > _indices.size())
            throw std::invalid_argument("mesh '" + _name + "': a sub-mesh reaches past the index list");
    _subMeshes = std::move(subMeshes);
    ++_version;
}

namespace {

// Collects flat-shaded triangles: each gets its own three vertices and face normal.
struct FlatBuilder {
    // Positions, normals and indices grow in step, so index i names vertex i. Colours stay empty
    // unless the caller adds one per vertex. Build moves the arrays out, so a builder serves for
    // one mesh.
    std::vector<Vector3> positions, normals;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;

    // Adds a triangle facing away from `inside` (a point behind the face), fixing the
    // winding so the front is clockwise.
    void Tri(Vector3 a, Vector3 b, Vector3 c, const Vector3& outward) {
        // Only the sign of the dot product counts, so outward need not be unit length. Swapping
        // two corners reverses the winding, and the normal is negated to stay in step with it.
        Vector3 n = Vector3::Cross(b - a, c - a);
        if (Vector3::Dot(n, outward) < 0.0f) {
            std::swap(b, c);
            n = -n;
        }
        Add(a, b, c, n.Normalized());
    }
    // The corners must follow the outline in order, because the split runs along the diagonal from
    // a to c.
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& outward) {
        Tri(a, b, c, outward);
        Tri(a, c, d, outward);
    }
    void Add(const Vector3& a, const Vector3& b, const Vector3& c, Vector3 n) {
        // A unit normal has a squared length of 1. Anything below 0.5 is taken as a triangle
        // without a usable direction, and up stands in for it so that shading gets a real normal.
        if (n.SqrMagnitude() < 0.5f) n = Vector3::Up();
        for (const Vector3& p : {a, b, c}) {
            positions.push_back(p);
            normals.push_back(n);
            indices.push_back(static_cast<uint32_t>(indices.size()));
        }
    }
    std::shared_ptr<Mesh> Build(const std::string& name) {
        auto m = std::make_shared<Mesh>(name);
        m->SetData(std::move(positions), std::move(normals), std::move(colors), std::move(indices));
        return m;
    }
};

std::shared_ptr<Mesh> BuildBox() {
    FlatBuilder b;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (int s = -1; s <= 1; s += 2) {
            // For axis 0 and s = 1, n is +X, u is half of Y and v half of Z, so the corners run
            // round the face at x = 0.5. The modulo picks the two axes that span each face.
            Vector3 n, u, v;
            n[axis] = static_cast<float>(s);
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            const Vector3 c = n * h;
            b.Quad(c - u - v, c - u + v, c + u + v, c + u - v, n);
        }
    return b.Build("Box");
}

// Icosahedron subdivided twice: 320 faces, even facets all over.
std::shared_ptr<Mesh> BuildSphere() {
    // The golden ratio, about 1.618, makes all edges of the twelve-vertex starting shape equally
    // long.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vector3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (Vector3& p : v) p = p.Normalized();
    for (int level = 0; level < 2; ++level) {
        // Neighbouring faces share an edge and both ask for its midpoint; the map lets them share
        // one vertex. The key puts the smaller index first, so edges (3, 7) and (7, 3) are the
        // same entry.
        std::map<std::pair<int, int>, int> mid;
        auto midpoint = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            v.push_back(((v[a] + v[b]) * 0.5f).Normalized());
            const int idx = static_cast<int>(v.size()) - 1;
            mid.emplace(key, idx);
            return idx;
        };
        std::vector<std::array<int, 3>> next;
        for (const auto& f : faces) {
            const int a = midpoint(f[0], f[1]), b = midpoint(f[1], f[2]), c = midpoint(f[2], f[0]);
            // Each face becomes three corner triangles and a middle one, so the count goes from 20
            // to 80 to 320.
            next.push_back({f[0], a, c});
            next.push_back({f[1], b, a});
            next.push_back({f[2], c, b});
            next.push_back({a, b, c});
        }
        faces.swap(next);
    }
    FlatBuilder b;
    for (const auto& f : faces) {
        // Scales the unit directions to radius 0.5. The sum of the corners points away from the
        // centre, which is all Tri needs to orient the face.
        const Vector3 a = v[f[0]] * 0.5f, c1 = v[f[1]] * 0.5f, c2 = v[f[2]] * 0.5f;
        b.Tri(a, c1, c2, a + c1 + c2);
    }
    return b.Build("Sphere");
}

// Rings of a surface of revolution about Y: (radius, y) profile points, 16 sides.
std::shared_ptr<Mesh> BuildRevolution(const std::string& name, const std::vector<std::pair<float, float>>& profile,
                                      bool capEnds) {
    constexpr int sides = 16;
    FlatBuilder b;
    // Step 16 lands on the same angle as step 0 apart from rounding, so the last side closes the
    // ring without wrapping the index.
    auto point = [](float r, float y, int i) {
        const float a = static_cast<float>(i) * 2.0f * Mathf::PI / sides;
        return Vector3{r * std::cos(a), y, r * std::sin(a)};
    };
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const auto [r0, y0] = profile[k];
        const auto [r1, y1] = profile[k + 1];
        for (int i = 0; i < sides; ++i) {
            const Vector3 a = point(r0, y0, i), bb = point(r0, y0, i + 1);
            const Vector3 c = point(r1, y1, i + 1), d = point(r1, y1, i);
            // The profile runs upwards, so (dy, -dr) in the (radial, up) plane points away
            // from the axis.
            const Vector3 mid = (a + bb + c + d) * 0.25f;
            const Vector3 radial = Vector3{mid.x, 0.0f, mid.z}.Normalized();
            const Vector3 out = radial * (y1 - y0) - Vector3::Up() * (r1 - r0);
            // A ring of radius 0 is a single point, so two of the four corners coincide there. One
            // triangle is added instead of a quad, half of which would have no area.
            if (r0 < 1e-6f) b.Tri(a, c, d, out);
            else if (r1 < 1e-6f) b.Tri(a, bb, c, out);
            else b.Quad(a, bb, c, d, out);
        }
    }
    // Needed for profiles that end at a radius above 0, such as the cylinder; the capsule already
    // closes at its poles.
    if (capEnds) {
        for (int end = 0; end < 2; ++end) {
            const auto [r, y] = end == 0 ? profile.front() : profile.back();
            const Vector3 centre{0.0f, y, 0.0f};
            const Vector3 out = end == 0 ? Vector3::Down() : Vector3::Up();
            for (int i = 0; i < sides; ++i) b.Tri(centre, point(r, y, i), point(r, y, i + 1), out);
        }
    }
    return b.Build(name);
}

std::shared_ptr<Mesh> BuildCapsule() {
    // Hemispheres of radius 0.5 on a 1 m cylinder: 2 m tall in all.
    std::vector<std::pair<float, float>> profile;
    // The lower arc runs from -90 to 0 degrees and the upper from 0 to 90. Both include their
    // widest ring, at y = -0.5 and y = 0.5, and the band between those two rings is the straight
    // wall.
    constexpr int rings = 4;
    for (int i = 0; i <= rings; ++i) {
        const float a = -Mathf::PI * 0.5f + Mathf::PI * 0.5f * static_cast<float>(i) / rings;
        profile.emplace_back(0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a));
    }
    for (int i = 0; i <= rings; ++i) {
        const float a = Mathf::PI * 0.5f * static_cast<float>(i) / rings;
        profile.emplace_back(0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    // The cosine of a rounded quarter turn is not exactly 0; setting the radius by hand makes the
    // poles true points for BuildRevolution.
    profile.front().first = 0.0f;
    profile.back().first = 0.0f;
    return BuildRevolution("Capsule", profile, false);
}

std::shared_ptr<Mesh> BuildPlane() {
    FlatBuilder b;
    // Ten units on a side, made of just two triangles and facing up only.
    b.Quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, Vector3::Up());
    return b.Build("Plane");
}

std::shared_ptr<Mesh> BuildQuad() {
    FlatBuilder b;
    // One unit on a side in the XY plane, with its single front towards Vector3::Back().
    b.Quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, Vector3::Back());
    return b.Build("Quad");
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    // The shapes are built together on the first call and then shared by every caller, hence the
    // const meshes. The order here must match the values of PrimitiveType, because the type is
    // used directly as the index.
    static const std::array<std::shared_ptr<const Mesh>, 6> meshes = {
        BuildBox(), BuildSphere(), BuildCapsule(),
        BuildRevolution("Cylinder", {{0.5f, -1.0f}, {0.5f, 1.0f}}, true), BuildPlane(), BuildQuad()};
    return meshes[static_cast<size_t>(type)];
}

// Vertices shared between triangles are split to get flat shading: four positions with six indices
// become six vertices. It calls Add and not Tri, since no outward direction is known, so the
// caller's winding decides which way each face looks.
std::shared_ptr<Mesh> Mesh::FromTriangles(std::string name, const std::vector<Vector3>& positions,
                                          const std::vector<uint32_t>& indices, const std::vector<Color>& colors) {
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("mesh '" + name + "': " + std::to_string(indices.size()) +
                                    " indices is not a whole number of triangles");
    // Checked before the loop because colours are looked up there with indices tested only against
    // the positions.
    if (!colors.empty() && colors.size() != positions.size())
        throw std::invalid_argument("mesh '" + name + "': " + std::to_string(colors.size()) + " colours for " +
                                    std::to_string(positions.size()) + " positions");
    FlatBuilder b;
    for (size_t i = 0; i < indices.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k)
            if (indices[i + k] >= positions.size())
                throw std::invalid_argument("mesh '" + name + "': index " + std::to_string(indices[i + k]) +
                                            " is past the " + std::to_string(positions.size()) + " positions");
        const Vector3 &a = positions[indices[i]], &c1 = positions[indices[i + 1]], &c2 = positions[indices[i + 2]];
        b.Add(a, c1, c2, Vector3::Cross(c1 - a, c2 - a).Normalized());
        // Follows the order in which Add stored the three corners, so each colour lines up with
        // its vertex.
        if (!colors.empty())
            for (size_t k = 0; k < 3; ++k) b.colors.push_back(colors[indices[i + k]]);
    }
    return b.Build(std::move(name));
}

}  // namespace engine
