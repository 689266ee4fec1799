/*
 * Builds small physics setups inside a scene the caller passes in, and keeps no state of its own.
 * The ground and the slope chain take their tilt from the same rotation helper, so equal angles
 * give parallel surfaces. Placing a chain on a slope works out just a start point and a rotation
 * and hands both to the general chain builder, which creates the links in order because each one
 * joins itself to the link made before it. The box course draws its sizes and places from one
 * seeded generator.
 */
#include "engine/physics/PhysicsSampleScenes.h"

#include <random>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

namespace engine {

// A positive turn about +X takes +Z to (0, -sin, cos), so the ground falls towards +Z; at 30
// degrees it drops 0.5 m per metre of slope.
Quaternion PhysicsSampleScenes::SlopeRotation(float degrees) { return Quaternion::AngleAxis(degrees, Vector3::Right()); }

BoxCollider* PhysicsSampleScenes::CreateGround(Scene& scene, float slopeDegrees, float friction, const Vector3& size,
                                               const Vector3& top) {
    const Quaternion rot = SlopeRotation(slopeDegrees);
    GameObject* go = scene.CreateGameObject("Ground");
    // The transform sits at the box's centre, so it goes half a thickness below `top` along the
    // tilted up axis. With size.y = 1 and no slope, a top at y = 0 gives a centre at y = -0.5.
    go->transform()->SetPositionAndRotation(top - rot * Vector3::Up() * (0.5f * size.y), rot);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetFriction(friction);
    return box;
}

CapsuleChain PhysicsSampleScenes::CreateCapsuleChain(Scene& scene, const Vector3& start, const Quaternion& rotation,
                                                     const CapsuleChainOptions& o) {
    CapsuleChain chain;
    const Vector3 dir = rotation * Vector3::Forward();
    for (int i = 0; i < o.links; ++i) {
        GameObject* go = scene.CreateGameObject("Link" + std::to_string(i));
        // Link centres lie at half steps: with linkLength 0.3, link 0 is centred 0.15 m from the
        // start and link 1 at 0.45 m, so neighbours meet end to end.
        go->transform()->SetPositionAndRotation(start + dir * (o.linkLength * (static_cast<float>(i) + 0.5f)), rotation);
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->SetDirection(2);
        cap->SetRadius(o.radius);
        cap->SetHeight(o.linkLength);
        cap->SetFriction(o.friction);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(o.linkMass);
        if (o.keepAwake) rb->SetSleepThreshold(0.0f);
        if (i > 0) {
            auto* j = go->AddComponent<CharacterJoint>();
            // This link's own body is pushed at the end of the loop, so back() is still the
            // previous link here.
            j->SetConnectedBody(chain.bodies.back());
            // The anchor is in this link's space: its back end, which is the previous link's front
            // end.
            j->SetAnchor({0, 0, -0.5f * o.linkLength});
            j->SetAxis(Vector3::Forward());
            j->SetSwingAxis(Vector3::Up());
            j->SetLowTwistLimit(-o.twistLimit);
            j->SetHighTwistLimit(o.twistLimit);
            j->SetSwing1Limit(o.swingLimit);
            j->SetSwing2Limit(o.swingLimit);
            chain.joints.push_back(j);
        }
        chain.bodies.push_back(rb);
    }
    return chain;
}

CapsuleChain PhysicsSampleScenes::CreateChainOnSlope(Scene& scene, float slopeDegrees, float side, float along,
                                                     const CapsuleChainOptions& o, const Vector3& top) {
    const Quaternion rot = SlopeRotation(slopeDegrees);
    // Resting on the surface: one radius out along the slope's normal.
    const Vector3 start = top + rot * Vector3::Up() * o.radius + rot * Vector3::Forward() * along + Vector3::Right() * side;
    return CreateCapsuleChain(scene, start, rot, o);
}

std::vector<GameObject*> PhysicsSampleScenes::CreateBoxCourse(Scene& scene, int count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(-10.0f, 10.0f), z(0.0f, 200.0f), s(0.5f, 2.0f), yaw(0.0f, 360.0f);
    std::vector<GameObject*> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        GameObject* go = scene.CreateGameObject("CourseBox" + std::to_string(i));
        // Sizes are drawn before the pose, because the box's height decides its y: a 1.2 m high
        // box is centred at 0.6 and stands on y = 0.
        const Vector3 size{s(rng), s(rng), s(rng)};
        go->transform()->SetPositionAndRotation({x(rng), 0.5f * size.y, z(rng)}, Quaternion::Euler(0, yaw(rng), 0));
        go->AddComponent<BoxCollider>()->SetSize(size);
        out.push_back(go);
    }
    return out;
}

}  // namespace engine
