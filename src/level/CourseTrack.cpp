#include "level/CourseTrack.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

using engine::Color;
using engine::Vector3;

namespace {

Color Scaled(const Color& c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }

/// Appends one flat quad a-b-c-d (clockwise seen from its front) in one colour.
void AddQuad(CourseMeshData& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
             const Color& color) {
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (const Vector3& p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.colors.push_back(color);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

}  // namespace

Vector3 CourseTrack::RightAt(size_t i) const {
    const size_t n = centerLine.size();
    if (n < 2) return Vector3::Right();
    const Vector3 ahead = centerLine[std::min(i + 1, n - 1)];
    const Vector3 behind = centerLine[i == 0 ? 0 : i - 1];
    const Vector3 tangent = ahead - behind;
    const Vector3 right = Vector3::Cross(Vector3::Up(), Vector3(tangent.x, 0.0f, tangent.z));
    const Vector3 r = right.Normalized();
    return r == Vector3::Zero() ? Vector3::Right() : r;
}

CourseMeshData CourseTrack::BuildMesh() const {
    CourseMeshData m;
    const size_t n = centerLine.size();
    if (n < 2) return m;
    const Vector3 down = Vector3::Down() * std::max(thickness, 0.01f);
    std::vector<Vector3> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector3 half = RightAt(i) * (std::max(WidthAt(i), 0.1f) * 0.5f);
        left[i] = centerLine[i] - half;
        right[i] = centerLine[i] + half;
    }
    const int stripe = std::max(stripeSegments, 1);
    const Color side = edgeColor;
    const Color under = Scaled(edgeColor, 0.6f);
    for (size_t i = 0; i + 1 < n; ++i) {
        const bool even = (static_cast<int>(i) / stripe) % 2 == 0;
        const Color top = even ? surfaceColorA : surfaceColorB;
        const Vector3 l0 = left[i], l1 = left[i + 1], r0 = right[i], r1 = right[i + 1];
        // Top: seen from above, left-to-ahead-to-right is clockwise. With curbs, a band of
        // alternating colour runs along each edge.
        const float w0 = std::max(WidthAt(i), 0.1f), w1 = std::max(WidthAt(i + 1), 0.1f);
        const float c0 = std::clamp(curbWidth / w0, 0.0f, 0.45f), c1 = std::clamp(curbWidth / w1, 0.0f, 0.45f);
        if (c0 > 0.0f && c1 > 0.0f) {
            const Color curb = (i % 2 == 0) ? curbColorA : curbColorB;
            const Vector3 li0 = l0 + (r0 - l0) * c0, li1 = l1 + (r1 - l1) * c1;
            const Vector3 ri0 = r0 + (l0 - r0) * c0, ri1 = r1 + (l1 - r1) * c1;
            AddQuad(m, l0, l1, li1, li0, curb);
            AddQuad(m, li0, li1, ri1, ri0, top);
            AddQuad(m, ri0, ri1, r1, r0, curb);
        } else {
            AddQuad(m, l0, l1, r1, r0, top);
        }
        // Right side faces outward (+right), left side outward (-right).
        AddQuad(m, r0, r1, r1 + down, r0 + down, side);
        AddQuad(m, l1, l0, l0 + down, l1 + down, side);
        // Underside faces down.
        AddQuad(m, l0 + down, r0 + down, r1 + down, l1 + down, under);
    }
    // End caps: the start faces back along the line, the end faces ahead.
    AddQuad(m, left[0], right[0], right[0] + down, left[0] + down, side);
    AddQuad(m, right[n - 1], left[n - 1], left[n - 1] + down, right[n - 1] + down, side);
    return m;
}

std::vector<CourseTrack::SegmentBox> CourseTrack::BuildColliderBoxes() const {
    std::vector<SegmentBox> boxes;
    const size_t n = centerLine.size();
    if (n < 2) return boxes;
    const float depth = std::max(colliderThickness, 0.01f);
    // Straight runs of one width become one box, so there are only as many joints as the
    // bends and slope changes need. A run goes on while every point of it stays within a
    // few millimetres of the straight line from its first point (points written to the
    // millimetre wander that much off a straight line).
    auto continues = [&](size_t from, size_t to) {
        if (to + 1 >= n) return false;
        if (std::fabs(WidthAt(to + 1) - WidthAt(from)) >= 1e-3f || std::fabs(WidthAt(to) - WidthAt(from)) >= 1e-3f)
            return false;
        const Vector3 chord = centerLine[to + 1] - centerLine[from];
        const float len = chord.Magnitude();
        if (len < 1e-4f) return false;
        const Vector3 dir = chord / len;
        for (size_t k = from + 1; k <= to; ++k) {
            const Vector3 d = centerLine[k] - centerLine[from];
            if ((d - dir * Vector3::Dot(d, dir)).Magnitude() > StraightTolerance) return false;
        }
        return true;
    };
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = 0; i + 1 < n;) {
        size_t j = i + 1;
        while (continues(i, j)) ++j;
        if ((centerLine[j] - centerLine[i]).Magnitude() >= 1e-4f) runs.emplace_back(i, j);
        i = j;
    }
    // How far a box reaches past the joint it shares with its neighbour. The rounded
    // ends of two boxes that just meet leave a groove, so each end is buried under the
    // neighbour's flat top by a few centimetres, except where the road bends downward:
    // there the neighbour's top lies lower, and a reach would stand up as a lip. At the
    // outer edge of a bend the neighbours part by half the width times the turn, so
    // bends reach that much further.
    auto reach = [&](const Vector3& before, const Vector3& after, float w) {
        const Vector3 a = before.Normalized(), b = after.Normalized();
        const float turn =
            Vector3::Angle(Vector3(a.x, 0, a.z), Vector3(b.x, 0, b.z)) * engine::Mathf::Deg2Rad;
        const bool bendsDown = b.y < a.y - 1e-4f;
        return (bendsDown ? 0.0f : 0.03f) + 0.5f * w * 0.5f * turn;
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        const auto [i, j] = runs[r];
        const Vector3 d = centerLine[j] - centerLine[i];
        const float len = d.Magnitude();
        const Vector3 fwd = d / len;
        Vector3 right = Vector3::Cross(Vector3::Up(), Vector3(fwd.x, 0.0f, fwd.z)).Normalized();
        if (right == Vector3::Zero()) right = Vector3::Right();
        const Vector3 up = Vector3::Cross(fwd, right).Normalized();  // forward × right = up
        const float w = std::max(std::max(WidthAt(i), WidthAt(j)), 0.1f);
        float back = 0.0f, ahead = 0.0f;
        if (r > 0) {
            const auto [pi, pj] = runs[r - 1];
            back = reach(centerLine[pj] - centerLine[pi], d, w);
        }
        if (r + 1 < runs.size()) {
            const auto [ni, nj] = runs[r + 1];
            ahead = reach(d, centerLine[nj] - centerLine[ni], w);
        }
        SegmentBox b;
        // Joints between two boxes are seams; the two ends of the road are real ends.
        b.seamBack = r > 0;
        b.seamFront = r + 1 < runs.size();
        b.size = Vector3(w, depth, len + back + ahead);
        b.center = (centerLine[i] + centerLine[j]) * 0.5f + fwd * ((ahead - back) * 0.5f) - up * (depth * 0.5f);
        b.rotation = engine::Quaternion::LookRotation(fwd, up);
        boxes.push_back(b);
    }
    return boxes;
}

Vector3 CourseTrack::NearestPoint(const Vector3& p, int* outSegment) const {
    if (outSegment) *outSegment = -1;
    if (centerLine.size() < 2) return p;
    float best = std::numeric_limits<float>::max();
    Vector3 nearest = centerLine.front();
    for (size_t i = 0; i + 1 < centerLine.size(); ++i) {
        const Vector3 a = centerLine[i], ab = centerLine[i + 1] - a;
        const float len2 = ab.SqrMagnitude();
        const float t = len2 > 0.0f ? std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const Vector3 q = a + ab * t;
        const float d = (p - q).SqrMagnitude();
        if (d < best) {
            best = d;
            nearest = q;
            if (outSegment) *outSegment = static_cast<int>(i);
        }
    }
    return nearest;
}

float CourseTrack::Length() const {
    float total = 0.0f;
    for (size_t i = 0; i + 1 < centerLine.size(); ++i) total += Vector3::Distance(centerLine[i], centerLine[i + 1]);
    return total;
}

ENGINE_REGISTER_COMPONENT(CourseTrack) {
    t.Field("centerLine", &CourseTrack::centerLine);
    t.Field("widths", &CourseTrack::widths);
    t.Field("width", &CourseTrack::width);
    t.Field("thickness", &CourseTrack::thickness);
    t.Field("stripeSegments", &CourseTrack::stripeSegments);
    t.Field("surfaceColorA", &CourseTrack::surfaceColorA);
    t.Field("surfaceColorB", &CourseTrack::surfaceColorB);
    t.Field("edgeColor", &CourseTrack::edgeColor);
    t.Field("friction", &CourseTrack::friction);
    t.Field("colliderThickness", &CourseTrack::colliderThickness);
    t.Field("curbWidth", &CourseTrack::curbWidth);
    t.Field("curbColorA", &CourseTrack::curbColorA);
    t.Field("curbColorB", &CourseTrack::curbColorB);
}

void CourseTrack::Awake() {
    if (centerLine.size() < 2) {
        engine::Log::Warning("[CourseTrack] " + Name() + ": centerLine needs at least two points.", this);
        return;
    }
    const CourseMeshData data = BuildMesh();
    if (auto* filter = GetComponent<engine::MeshFilter>())
        filter->mesh = engine::Mesh::FromTriangles(Name(), data.positions, data.indices, data.colors);
    engine::Scene* s = scene();
    if (!s) return;
    const std::vector<SegmentBox> boxes = BuildColliderBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) {
        engine::GameObject* go = s->CreateGameObject("Collider" + std::to_string(i), transform());
        go->SetLayer(gameObject()->Layer());
        go->transform()->SetLocalPosition(boxes[i].center);
        go->transform()->SetLocalRotation(boxes[i].rotation);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(boxes[i].size);
        box->SetFriction(std::max(friction, 0.0f));
        box->SetSeamEnds(boxes[i].seamBack, boxes[i].seamFront);
    }
}
