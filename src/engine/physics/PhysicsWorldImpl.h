#pragma once
// Internal to src/engine/physics (never included outside it): the records that tie
// components to Bullet objects, and the world's state. Bullet comes in through
// PhysicsConversions.h.
#include <array>
#include <deque>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsConversions.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Ref.h"

namespace engine {
class BoxCollider;
class Transform;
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

}  // namespace engine::physics_detail

namespace engine {

namespace physics_detail {
/// A static box collider with seam ends (BoxCollider::SetSeamEnds), or null.
const BoxCollider* SeamBox(const btCollisionObject* o, const btCollisionShape* shape);
/// Whether a contact's normal lies on one of the seam faces of the box shape placed at tr
/// (the box being the manifold's body B when boxIsB, else body A).
bool OnSeamFace(const btManifoldPoint& cp, const btCollisionShape* shape, const btTransform& tr, bool boxIsB);
}  // namespace physics_detail

/// Bullet's world with two additions. The speculative (predictive) contact manifolds that
/// continuous detection makes for fast bodies live until the next step, so an object taken
/// out of the world between steps must have its own dropped, or they point at freed memory.
/// And a fast body's sweep that meets the seam face of a road box (the next box of the
/// same surface) neither makes a speculative contact nor clamps the body's motion: the
/// surface goes on, and either would stop the body at the joint.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    /// Moves the bodies to their integrated poses; a fast body's motion stops where its
    /// swept sphere first meets something solid (not a seam face).
    void integrateTransforms(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
            btPersistentManifold* m = m_predictiveManifolds[i];
            // The swept body is body A; the object it met is body B.
            const btCollisionObject* b = m->getBody1();
            if (!physics_detail::SeamBox(b, b->getCollisionShape())) continue;
            for (int k = m->getNumContacts() - 1; k >= 0; --k)
                if (physics_detail::OnSeamFace(m->getContactPoint(k), b->getCollisionShape(), b->getWorldTransform(), true))
                    m->removeContactPoint(k);
        }
    }
    /// Releases the predictive manifolds that involve o (call before o leaves the world).
    void ReleasePredictiveContactsOf(const btCollisionObject* o) {
        for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
            btPersistentManifold* m = m_predictiveManifolds[i];
            if (m->getBody0() != o && m->getBody1() != o) continue;
            m_dispatcher1->releaseManifold(m);
            m_predictiveManifolds.swap(i, m_predictiveManifolds.size() - 1);
            m_predictiveManifolds.pop_back();
        }
    }
};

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

    // ---- structure ----
    physics_detail::BodyRecord* FindBody(const Rigidbody* rb) const;
    void ApplyStructure();
    void ResolveAttachment(physics_detail::ColliderRecord& c);
    void BuildShape(physics_detail::ColliderRecord& c);
    void RebuildBody(physics_detail::BodyRecord& b);
    void RemoveBodyFromBullet(physics_detail::BodyRecord& b);
    void PlaceOwnObject(physics_detail::ColliderRecord& c);
    void RemoveOwnObject(physics_detail::ColliderRecord& c);
    void WakeTouching(const btCollisionObject* o);
    void BuildJoint(physics_detail::JointRecord& j);
    void RemoveJointFromBullet(physics_detail::JointRecord& j);
    void UpdateJointLimits(physics_detail::JointRecord& j);
    void UpdateTag(physics_detail::ObjectTag& tag, const std::vector<physics_detail::ColliderRecord*>& cs);
    void RecomputeOrder();
    void Refilter(btCollisionObject* o);
    void ApplyBodySettings(physics_detail::BodyRecord& b);
    /// Once the last body, collider and joint have left, puts the world back to how a new
    /// one starts (the step count and clocks aside).
    void RestartIfEmpty();
    btTransform TriggerPose(const physics_detail::ColliderRecord& c) const;

    // ---- step ----
    void SyncBeforeStep(float dt);
    void AfterStep();
    void WriteBack();
    void FindContacts();
    /// Adds the overlaps of the isolated triggers (tested against the world now) to the
    /// step's points.
    void AddStepPoint(physics_detail::ColliderRecord* c0, physics_detail::ColliderRecord* c1, bool trigger,
                      const btManifoldPoint& p, std::vector<std::pair<uint32_t, physics_detail::PointData>>& raw);
    void FindIsolatedTriggerPoints(std::vector<std::pair<uint32_t, physics_detail::PointData>>& raw);
    void CheckJoints();
    void Deliver();
    void DeliverReport(const physics_detail::Report& r, const std::vector<physics_detail::PointData>& points);
    template <class F> void DeliverTo(GameObject* go, F&& call);
    void ExitPairsOf(physics_detail::ColliderRecord& c);

    // ---- filtering ----
    bool MayCollide(const physics_detail::ObjectTag& a, const physics_detail::ObjectTag& b) const;
};

}  // namespace engine
