#pragma once
// Scenes built in code that tests, benchmarks and debug tools share: sloped ground,
// a chain of capsules joined by character joints (a ragdoll's spine in miniature),
// and a course of static boxes for query costs.
#include <cstdint>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class BoxCollider;
class CharacterJoint;
class GameObject;
class Rigidbody;
class Scene;

struct CapsuleChainOptions {
    int links = 16;
    float radius = 0.05f;       ///< m
    float linkLength = 0.3f;    ///< m, full capsule length including the caps
    float linkMass = 1.0f;      ///< kg
    float friction = 0.9f;
    float twistLimit = 20.0f;   ///< degrees either way
    float swingLimit = 30.0f;   ///< degrees, both swing limits
    bool keepAwake = false;     ///< bodies never sleep (benchmarks measure the solver)
};

struct CapsuleChain {
    std::vector<Rigidbody*> bodies;
    std::vector<CharacterJoint*> joints;  ///< joint i ties bodies[i + 1] to bodies[i]
};

class PhysicsSampleScenes {
public:
    /// Rotation of ground tilted down along +Z by degrees.
    static Quaternion SlopeRotation(float degrees);
    /// A static box whose top face passes through `top`, tilted down along +Z.
    static BoxCollider* CreateGround(Scene& scene, float slopeDegrees, float friction,
                                     const Vector3& size = {20, 1, 40}, const Vector3& top = {0, 0, 0});
    /// Capsules end to end from `start` along the rotation's forward axis, each joined to
    /// the one before with a character joint at their shared end.
    static CapsuleChain CreateCapsuleChain(Scene& scene, const Vector3& start, const Quaternion& rotation,
                                           const CapsuleChainOptions& options);
    /// A chain lying straight down the fall line of a slope made by CreateGround with
    /// the same angle, its first link `along` metres down from `top`, shifted by `side` in x.
    static CapsuleChain CreateChainOnSlope(Scene& scene, float slopeDegrees, float side, float along,
                                           const CapsuleChainOptions& options, const Vector3& top = {0, 0, 0});
    /// `count` static boxes (0.5..2 m) scattered over a course 200 m long, seeded.
    static std::vector<GameObject*> CreateBoxCourse(Scene& scene, int count, uint32_t seed);
};

}  // namespace engine
