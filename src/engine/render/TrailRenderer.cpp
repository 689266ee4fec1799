/*
 * Keeps a queue of dropped points, oldest at the front, and turns it into triangles on demand.
 * Advance first retires expired points, then may append one at the object's position. BuildRibbon
 * and WorldBounds leave the queue alone and walk it from the object back to the oldest point, so
 * what they see depends on the last Advance.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/assets/FieldCodec.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Scene.h"

namespace engine {

// Drop times rise towards the back of the queue, so expiry can stop at the first point still
// alive. With time at zero or below, stored points last only until the next call.
void TrailRenderer::Advance(float now) {
    const float life = std::max(time, 0.0f);
    while (!_points.empty() && now - _points.front().time >= life) _points.pop_front();
    if (!emitting) return;
    const Vector3 p = transform()->Position();
    const float minDist = std::max(minVertexDistance, 1e-4f);
    // Distance is measured from the last stored point, not the last frame: at 0.04 m a frame and a
    // 0.1 m minimum, the next point is dropped on the third frame, at 0.12 m.
    if (_points.empty() || (p - _points.back().position).SqrMagnitude() >= minDist * minDist)
        _points.push_back({p, now, transform()->Up()});
}

std::optional<Bounds> TrailRenderer::WorldBounds(float now) const {
    // The positions BuildRibbon draws: the object while emitting, then the points.
    const float life = std::max(time, 1e-4f);
    std::optional<Bounds> box;
    Vector3 last;
    int positions = 0;
    auto add = [&](const Vector3& p, float age) {
        // Skip threshold, order and age must match BuildRibbon, or the box no longer fits the
        // ribbon.
        if (positions > 0 && (p - last).SqrMagnitude() < 1e-10f) return;
        const float half = 0.5f * std::max(0.0f, widthCurve.Evaluate(age) * widthMultiplier);
        const Bounds b{p, Vector3(half, half, half)};
        if (box) box->Encapsulate(b);
        else box = b;
        last = p;
        ++positions;
    };
    if (emitting) add(transform()->Position(), 0.0f);
    for (auto it = _points.rbegin(); it != _points.rend(); ++it) add(it->position, Mathf::Clamp01((now - it->time) / life));
    if (positions < 2) return std::nullopt;
    return box;
}

void TrailRenderer::BuildRibbon(const Vector3& cameraPosition, float now, std::vector<ColorVertex>& out) const {
    // Positions from the object (head) to the oldest point (tail).
    const Vector3 head = transform()->Position();
    const float life = std::max(time, 1e-4f);
    struct Sample {
        Vector3 p;
        float age;
        Vector3 up;
    };
    thread_local std::vector<Sample> samples;
    samples.clear();
    if (emitting) samples.push_back({head, 0.0f, transform()->Up()});
    for (auto it = _points.rbegin(); it != _points.rend(); ++it) {
        // A point just dropped sits at the head; keeping both would give the first sample a zero
        // tangent.
        if (!samples.empty() && (it->position - samples.back().p).SqrMagnitude() < 1e-10f) continue;
        // With time at 2, a point dropped 0.5 s ago has age 0.25.
        samples.push_back({it->position, Mathf::Clamp01((now - it->time) / life), it->up});
    }
    if (samples.size() < 2) return;
    const Color tint = material ? material->color : Color::White();
    const size_t n = samples.size();
    Vector3 prevL, prevR;
    Color prevC;
    for (size_t i = 0; i < n; ++i) {
        // Tangent from the neighbours; the side vector is perpendicular to it and to the
        // view (or to the point's up axis, for a flat ribbon).
        const Vector3 a = samples[i > 0 ? i - 1 : 0].p, b = samples[i + 1 < n ? i + 1 : n - 1].p;
        const Vector3 tangent = (b - a).Normalized();
        const Vector3 facing =
            alignment == TrailAlignment::Flat ? samples[i].up : (cameraPosition - samples[i].p).Normalized();
        Vector3 side = Vector3::Cross(tangent, facing).Normalized();
        // The cross product of parallel directions vanishes, as when the trail runs straight at
        // the camera, so world up supplies the side instead.
        if (side.SqrMagnitude() < 0.5f) side = Vector3::Cross(tangent, Vector3::Up()).Normalized();
        // Width and colour go by the share of the trail's life, so a trail fades as it ages.
        const float t = samples[i].age;
        const float half = 0.5f * std::max(0.0f, widthCurve.Evaluate(t) * widthMultiplier);
        const Vector3 l = samples[i].p - side * half, r = samples[i].p + side * half;
        const Color c = colorGradient.Evaluate(t) * tint;
        // Each pair of neighbouring samples yields two triangles sharing the edge from prevL to r,
        // so three samples append 12 vertices.
        if (i > 0) {
            out.push_back({prevL, prevC});
            out.push_back({prevR, prevC});
            out.push_back({r, c});
            out.push_back({prevL, prevC});
            out.push_back({r, c});
            out.push_back({l, c});
        }
        prevL = l;
        prevR = r;
        prevC = c;
    }
}

void TrailRenderer::OnEnable() {
    // Points kept from before a disable would be joined to the object's new position by a long
    // strip.
    _points.clear();
    scene()->GetSystem<RenderWorld>().Add(this);
}

void TrailRenderer::OnDisable() { scene()->GetSystem<RenderWorld>().Remove(this); }

}  // namespace engine

using engine::TrailRenderer;
ENGINE_REGISTER_COMPONENT(TrailRenderer) {
    t.Field("time", &TrailRenderer::time);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.Field("widthMultiplier", &TrailRenderer::widthMultiplier);
    t.Field("widthCurve", &TrailRenderer::widthCurve);
    t.Field("colorGradient", &TrailRenderer::colorGradient);
    t.Field("emitting", &TrailRenderer::emitting);
    t.Field("alignment", &TrailRenderer::alignment);
    t.Field("material", &TrailRenderer::material);
}
