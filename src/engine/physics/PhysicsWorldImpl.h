#pragma once
// Internal to src/engine/physics (never included outside it): the records that tie
// components to Bullet objects, and the world's state. Bullet comes in through
// PhysicsConversions.h.
#include <array>
#include <cmath>
#include <deque>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include "engine/physics/Collision.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/PhysicsConversions.h"
#include "engine/physics/PhysicsProfile.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {
class BoxCollider;
}

namespace engine::physics_detail {

struct BodyRecord;
struct ColliderRecord;
struct JointRecord;

// ---- shared state kept by Physics (Physics.cpp) ----
/// Live layer collision matrix (row i, bit j: layers i and j collide).
const std::array<uint32_t, 32>& LayerMatrix();
/// Whether Physics::IgnoreCollision switched this pair off.
bool PairIgnored(const Collider* a, const Collider* b);

/// Hash of a transform chain's placement: changes whenever a transform from t up to
/// (not including) stop is set or re-parented.
uint64_t ChainStamp(const Transform* t, const Transform* stop = nullptr);

/// Stored in the user pointer of every Bullet collision object of a world.
struct ObjectTag {
    BodyRecord* body = nullptr;          ///< the body itself, or the body a trigger follows
    ColliderRecord* collider = nullptr;  ///< the collider of a static or trigger object
    uint32_t layerBits = 0;              ///< union of its colliders' layer bits
    uint32_t collidesWith = 0;           ///< union of the matrix rows of those layers
    bool trigger = false;
    /// The collider a Bullet child index (compound) names; the single one otherwise.
    ColliderRecord* Resolve(int childIndex) const;
};

/// Triangle data Bullet reads in place, with the edge table for smooth sliding.
struct MeshShapeData {
    std::vector<btVector3> vertices;  // scaled to the object
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btTriangleInfoMap> edgeInfo;
};

struct ColliderRecord {
    PhysicsWorld::Impl* world = nullptr;
    Collider* collider = nullptr;
    uint32_t id = 0;
    std::unique_ptr<MeshShapeData> mesh;      // triangles the mesh shape reads (outlives it)
    std::unique_ptr<btCollisionShape> shape;  // null when the shape cannot be built
    std::unique_ptr<btCollisionObject> object;  // static or trigger colliders only
    ObjectTag tag;                               // of `object`
    BodyRecord* attached = nullptr;
    int childIndex = -1;         // index in the body's compound
    btTransform localPose;       // shape pose in the attached body's object frame (unscaled), or world pose
    Vector3 scale{1, 1, 1};      // lossy scale the shape was built for
    uint64_t stamp = 0;          // ChainStamp of its transform (static: to the root; attached: to the body)
    int layer = 0;
    float volume = 0.0f;         // m³, shares out the body's mass
    btVector3 unitInertia{0, 0, 0};  // inertia per kg about the shape's centre, shape axes
    float innerRadius = 0.0f;    // m, half the thinnest extent (continuous detection)
    bool shapeDirty = true;
    bool resolveDirty = true;
    bool inBullet = false;       // its own object is in the Bullet world
    bool refilter = false;       // in Bullet when the filtering changed: its proxy is refreshed before the next step
    bool isolated = false;       // an isolated trigger placed beside the world (never inBullet)
    bool excluded = false;       // a mesh under a body: not simulated
    bool warnedExcluded = false;
};

struct BodyRecord {
    PhysicsWorld::Impl* world = nullptr;
    Rigidbody* rb = nullptr;
    uint32_t id = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderRecord*> children;  // solid colliders, compound order
    std::vector<ColliderRecord*> triggers;  // trigger colliders following the body
    std::vector<JointRecord*> joints;       // constraints naming this body
    btTransform comFrame = btTransform::getIdentity();  // body frame in the object's frame
    btVector3 inertia{0, 0, 0};             // principal moments (kg m²) even when kinematic
    ObjectTag tag;
    BodyRecord* parentBody = nullptr;       // nearest body above in the hierarchy
    int depth = 0;
    uint64_t stamp = 0;
    Vector3 scale{1, 1, 1};
    btVector3 preStepVelocity{0, 0, 0};
    btTransform preStepPose = btTransform::getIdentity();
    btTransform prevPose = btTransform::getIdentity();  // object poses of the last two steps
    btTransform currPose = btTransform::getIdentity();
    bool hasPoses = false;
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    bool dirty = true;
    bool inBullet = false;
    bool refilter = false;    // in Bullet when the filtering changed: its proxy is refreshed before the next step
    bool written = false;     // transform written in this step's write-back
    bool movedKinematic = false;
    bool warnedNonFinite = false;

    /// The object's pose as the body holds it.
    btTransform ObjectPose() const { return body->getWorldTransform() * comFrame.inverse(); }
};

struct JointRecord {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    btJointFeedback feedback;
    BodyRecord* own = nullptr;
    BodyRecord* connected = nullptr;
    btTransform frameOwn = btTransform::getIdentity();   // rest frame in the own object's frame
    btTransform frameConn = btTransform::getIdentity();  // in the connected object's frame, or world
    bool captured = false;
    bool framesDirty = true;
    bool limitsDirty = true;
    bool inBullet = false;
    bool broken = false;
    bool locksSwing = false;  // a character joint built as a 6-axis constraint (a swing axis locked)
    bool warnedNoBody = false, warnedLimits = false, warnedSpawn = false, warnedMass = false;
};

/// One touching collider pair found in a step.
struct StepPair {
    ColliderRecord* a = nullptr;  // lower id
    ColliderRecord* b = nullptr;
    bool trigger = false;
    btVector3 impulseOnA{0, 0, 0};
    uint32_t firstPoint = 0, pointCount = 0;
};

struct PointData {
    btVector3 point;
    btVector3 normalOnA;  // from b towards a
    float separation;
    float impulse;
};

struct ActivePair {
    Ref<Collider> a, b;
    uint32_t aId = 0, bId = 0;
    bool trigger = false;
    int64_t lastStep = -1;
};

enum class ReportType : uint8_t { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerStay, TriggerExit, JointBreak };

struct Report {
    ReportType type;
    Ref<Collider> a, b;
    Vector3 impulseOnA, velocityA, velocityB;
    uint32_t firstPoint = 0, pointCount = 0;
    Ref<Joint> joint;
    float force = 0.0f;
};

// ---- small helpers shared by the world's files ----
constexpr float kMinExtent = 0.0005f;  ///< m, thinnest shape half extent we build

inline ObjectTag* TagOf(const btCollisionObject* o) { return o ? static_cast<ObjectTag*>(o->getUserPointer()) : nullptr; }

inline btTransform PoseOf(const Transform* t) { return ToBt(t->Position(), t->Rotation()); }

inline bool SameScale(const Vector3& a, const Vector3& b) {
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f;
}

/// Where a collider's shape sits in the world.
btTransform ShapeWorldPose(const ColliderRecord& c);

}  // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<std::unique_ptr<physics_detail::BodyRecord>> bodies;
    std::vector<std::unique_ptr<physics_detail::ColliderRecord>> colliders;
    std::vector<std::unique_ptr<physics_detail::JointRecord>> joints;
    std::vector<physics_detail::BodyRecord*> writeOrder;  // bodies parents first
    uint32_t nextId = 1;
    bool structureDirty = true;
    bool orderDirty = true;
    bool refilterAll = false;  // some records carry refilter
    int64_t stepCount = 0;
    float lastDt = 0.02f;
    float lastStepEndTime = 0.0f;

    // contacts and triggers
    std::vector<physics_detail::StepPair> stepPairs;
    std::unordered_map<uint64_t, uint32_t> stepIndex;
    std::vector<physics_detail::PointData> stepPoints;
    std::unordered_map<uint64_t, physics_detail::ActivePair> active;
    std::vector<physics_detail::ColliderRecord*> isolatedTriggers;  // placed, tested after each step

    // reports of the last step(s), delivered after the step's FixedUpdates
    std::vector<physics_detail::Report> reports, delivering;
    std::vector<physics_detail::PointData> reportPoints, deliveringPoints;
    std::vector<std::pair<uint32_t, physics_detail::PointData>> rawPoints;
    std::deque<std::vector<Component*>> receiverScratch;  // one list per nesting level
    int deliveryDepth = 0;

    PhysicsProfile profile;

    // ---- structure (PhysicsWorld.cpp) ----
    physics_detail::BodyRecord* FindBody(const Rigidbody* rb) const;
    void ApplyStructure();
    void RecomputeOrder();
    void UpdateTag(physics_detail::ObjectTag& tag, const std::vector<physics_detail::ColliderRecord*>& cs);
    void Refilter(btCollisionObject* o);

    // ---- colliders' shapes (PhysicsShapes.cpp) and own objects (PhysicsColliders.cpp) ----
    void BuildShape(physics_detail::ColliderRecord& c);
    void ResolveAttachment(physics_detail::ColliderRecord& c);
    void PlaceOwnObject(physics_detail::ColliderRecord& c);
    void RemoveOwnObject(physics_detail::ColliderRecord& c);
    void WakeTouching(const btCollisionObject* o);
    btTransform TriggerPose(const physics_detail::ColliderRecord& c) const;

    // ---- bodies (PhysicsBodies.cpp) ----
    void RebuildBody(physics_detail::BodyRecord& b);
    void RemoveBodyFromBullet(physics_detail::BodyRecord& b);
    void ApplyBodySettings(physics_detail::BodyRecord& b);
    /// Once the last body, collider and joint have left, puts the world back to how a new
    /// one starts (the step count and clocks aside).
    void RestartIfEmpty();

    // ---- joints (PhysicsJoints.cpp; each kind's constraint in its own file) ----
    void BuildJoint(physics_detail::JointRecord& j);
    void RemoveJointFromBullet(physics_detail::JointRecord& j);
    void UpdateJointLimits(physics_detail::JointRecord& j);

    // ---- step (PhysicsStep.cpp) ----
    void SyncBeforeStep(float dt);
    /// Structural changes and a pending refilter of every object.
    void SyncStructure();
    /// Colliders: new layers, static shapes moved by hand, child shapes moved.
    void SyncColliders();
    /// Bodies whose transforms were set by hand since the last step.
    void SyncTeleports();
    /// Pending kinematic moves, drag, and the pre-step poses (and triggers following bodies).
    void SyncMovesAndDrag(float dt);
    /// Caps spins and puts back bodies that got non-finite values.
    void GuardAfterStep();
    void WriteBack();

    // ---- contacts, triggers and joint breaks (PhysicsContacts.cpp) ----
    void FindContacts();
    void AddStepPoint(physics_detail::ColliderRecord* c0, physics_detail::ColliderRecord* c1, bool trigger,
                      const btManifoldPoint& p, std::vector<std::pair<uint32_t, physics_detail::PointData>>& raw);
    /// Adds the overlaps of the isolated triggers (tested against the world now) to the
    /// step's points.
    void FindIsolatedTriggerPoints(std::vector<std::pair<uint32_t, physics_detail::PointData>>& raw);
    /// Turns the step's touching pairs into begin and stay reports, and the pairs no
    /// longer touching into end reports.
    void DiffPairs();
    void CheckJoints();

    // ---- delivery to the components (PhysicsDelivery.cpp) ----
    void Deliver();
    void DeliverReport(const physics_detail::Report& r, const std::vector<physics_detail::PointData>& points);
    template <class F> void DeliverTo(GameObject* go, F&& call);
    void ExitPairsOf(physics_detail::ColliderRecord& c);

    // ---- filtering (PhysicsWorld.cpp) ----
    bool MayCollide(const physics_detail::ObjectTag& a, const physics_detail::ObjectTag& b) const;
};

}  // namespace engine
