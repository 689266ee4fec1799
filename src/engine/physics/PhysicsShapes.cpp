// Each collider kind's Bullet shape and its mass-free figures (volume, inertia per kg about
// the shape's centre, thinnest half extent), built for the collider's lossy scale. A body
// shares its mass out by the volumes and sums the inertias (PhysicsBodies.cpp).
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

using namespace physics_detail;

namespace {

Vector3 AbsVec(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// ---- box: half extents scaled per axis ----
void BuildBox(ColliderRecord& c, const BoxCollider& collider, const Vector3& s) {
    const Vector3 size = collider.Size();
    const btVector3 h(std::max(kMinExtent, 0.5f * size.x * s.x), std::max(kMinExtent, 0.5f * size.y * s.y),
                      std::max(kMinExtent, 0.5f * size.z * s.z));
    auto box = std::make_unique<btBoxShape>(h);
    // Thin boxes need a margin smaller than their half extent.
    box->setMargin(std::min(0.04f, 0.25f * std::min({h.x(), h.y(), h.z()})));
    c.shape = std::move(box);
    c.volume = 8.0f * h.x() * h.y() * h.z();
    c.unitInertia = {(h.y() * h.y() + h.z() * h.z()) / 3.0f, (h.x() * h.x() + h.z() * h.z()) / 3.0f,
                     (h.x() * h.x() + h.y() * h.y()) / 3.0f};
    c.innerRadius = std::min({h.x(), h.y(), h.z()});
}

// ---- sphere: the radius by the largest scale ----
void BuildSphere(ColliderRecord& c, const SphereCollider& collider, const Vector3& s) {
    const float r = std::max(kMinExtent, collider.Radius() * std::max({s.x, s.y, s.z}));
    c.shape = std::make_unique<btSphereShape>(r);
    c.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
    c.unitInertia = btVector3(1, 1, 1) * (0.4f * r * r);
    c.innerRadius = r;
}

// ---- capsule: the radius by the larger scale across its axis, the length by the one along ----
void BuildCapsule(ColliderRecord& c, const CapsuleCollider& collider, const Vector3& s) {
    const int axis = Mathf::Clamp(collider.Direction(), 0, 2);
    const float across = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
    const float r = std::max(kMinExtent, collider.Radius() * across);
    const float h = std::max(0.0f, collider.Height() * s[axis] - 2.0f * r);
    if (axis == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, h);
    else if (axis == 1) c.shape = std::make_unique<btCapsuleShape>(r, h);
    else c.shape = std::make_unique<btCapsuleShapeZ>(r, h);
    // Solid capsule: a cylinder of length h and two hemispheres of radius r.
    const float pi = Mathf::PI;
    const float vc = pi * r * r * h;
    const float vs = 4.0f / 3.0f * pi * r * r * r;
    const float v = vc + vs;
    const float fc = vc / v, fs = vs / v;
    const float along = fc * (0.5f * r * r) + fs * (0.4f * r * r);
    const float side = fc * (h * h / 12.0f + r * r / 4.0f) + fs * (0.4f * r * r + h * h / 4.0f + 3.0f * h * r / 8.0f);
    c.volume = v;
    c.unitInertia = btVector3(side, side, side);
    c.unitInertia[axis] = along;
    c.innerRadius = r;
}

// ---- mesh: the triangles scaled into the object, with the edge table; static only, no mass ----
void BuildMesh(ColliderRecord& c, const MeshCollider& collider, const Vector3& lossyScale) {
    const auto& mesh = collider.Mesh();
    if (!mesh || mesh->indices.size() < 3) {
        Log::Warning("MeshCollider on '" + collider.Name() + "' has no triangles; it collides with nothing", &collider);
        return;
    }
    auto data = std::make_unique<MeshShapeData>();
    data->vertices.reserve(mesh->vertices.size());
    for (const Vector3& v : mesh->vertices) data->vertices.push_back(ToBt(Vector3::Scale(v, lossyScale)));
    data->indices = mesh->indices;
    data->arrays = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(data->indices.size() / 3), data->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(data->vertices.size()), reinterpret_cast<btScalar*>(data->vertices.data()),
        static_cast<int>(sizeof(btVector3)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(data->arrays.get(), true);
    data->edgeInfo = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(shape.get(), data->edgeInfo.get());
    c.shape = std::move(shape);
    c.mesh = std::move(data);
    c.volume = 0.0f;
    c.unitInertia = {0, 0, 0};
    c.innerRadius = 0.0f;
}

}  // namespace

namespace physics_detail {

btTransform ShapeWorldPose(const ColliderRecord& c) {
    const Transform* t = c.collider->transform();
    const Vector3 centre = c.collider->Kind() == ColliderKind::Mesh ? t->Position() : t->TransformPoint(c.collider->Center());
    return ToBt(centre, t->Rotation());
}

}  // namespace physics_detail

void PhysicsWorld::Impl::BuildShape(ColliderRecord& c) {
    c.shapeDirty = false;
    c.shape.reset();
    c.mesh.reset();
    const Transform* t = c.collider->transform();
    const Vector3 s = AbsVec(t->LossyScale());
    c.scale = t->LossyScale();
    switch (c.collider->Kind()) {
        case ColliderKind::Box: BuildBox(c, static_cast<const BoxCollider&>(*c.collider), s); break;
        case ColliderKind::Sphere: BuildSphere(c, static_cast<const SphereCollider&>(*c.collider), s); break;
        case ColliderKind::Capsule: BuildCapsule(c, static_cast<const CapsuleCollider&>(*c.collider), s); break;
        case ColliderKind::Mesh: BuildMesh(c, static_cast<const MeshCollider&>(*c.collider), t->LossyScale()); break;
    }
    if (c.shape) c.shape->setUserPointer(&c);
}

}  // namespace engine
