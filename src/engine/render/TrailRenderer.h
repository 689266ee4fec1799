#pragma once
// A ribbon left behind a moving object: a point is dropped whenever the object has
// moved minVertexDistance from the last one, points live `time` seconds of game time,
// and the ribbon faces the camera, or lies flat across the object's up axis (a mark
// on the ground that reads the line the object took). Along its length (0 at the object, 1 at the oldest
// point) the width is widthCurve x widthMultiplier and the colour is colorGradient
// (alpha included) times the material colour.
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/core/AnimationCurve.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"

namespace engine {

/// How a trail's ribbon is turned: toward the camera, or flat across the object's up
/// axis as it was when each point was dropped.
enum class TrailAlignment { View, Flat };
ENGINE_ENUM(TrailAlignment, View, Flat)

/// A position with a display colour (lines, trails).
struct ColorVertex {
    Vector3 position;
    Color color;
};

class TrailRenderer : public Behaviour {
public:
    ENGINE_COMPONENT(TrailRenderer)

    struct Point {
        Vector3 position;
        float time = 0.0f;  ///< game time when dropped
        Vector3 up = Vector3::Up();  ///< the object's up axis when dropped (flat ribbons)
    };

    float time = 1.0f;                ///< s a point lives
    float minVertexDistance = 0.1f;   ///< m between dropped points
    float widthMultiplier = 1.0f;     ///< m, scales widthCurve
    AnimationCurve widthCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    Gradient colorGradient;
    bool emitting = true;             ///< false: no new points; the old ones fade out
    TrailAlignment alignment = TrailAlignment::View;
    std::shared_ptr<const Material> material;  ///< colour tint (null: white)

    /// Drops every point.
    void Clear() { _points.clear(); }
    /// Dropped points, oldest first (the object's current position is not among them).
    const std::deque<Point>& Points() const { return _points; }
    /// Samples the object's position and drops expired points (RenderWorld calls it
    /// every frame with the game time).
    void Advance(float now);
    /// Appends the ribbon as triangles facing cameraPosition, or flat (nothing with
    /// under two positions). Colours are display colours with alpha.
    void BuildRibbon(const Vector3& cameraPosition, float now, std::vector<ColorVertex>& out) const;
    /// World-space box around the ribbon as it is drawn at game time now (each position
    /// widened by half its width); none when there is no ribbon (under two positions).
    std::optional<Bounds> WorldBounds(float now) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::deque<Point> _points;
};

}  // namespace engine
