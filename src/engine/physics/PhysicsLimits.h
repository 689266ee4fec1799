#pragma once
// The widest values the physics components accept from templates: far beyond anything
// a course needs (its objects sit within a few hundred metres and weigh a few kilograms
// to a few tonnes), and small enough that the solver and the broadphase stay well
// inside float range. A value beyond one fails to load with its file, object and field.
namespace engine {

inline constexpr double kMaxPhysicsLength = 1e5;  ///< m: sizes, radii, centres, anchors
inline constexpr double kMaxMass = 1e6;           ///< kg
inline constexpr double kMaxRate = 1e6;           ///< drags (1/s), angular speeds (rad/s), sleep thresholds
inline constexpr double kMaxFriction = 1e3;       ///< friction coefficients

}  // namespace engine
