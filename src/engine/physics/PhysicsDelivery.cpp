// Reports handed to the components: each collider's object and, when it differs, its
// body's object hear OnCollision*, OnTrigger* and OnJointBreak. A handler may destroy or
// disable anything, so every call is checked against what is still there.
#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

// Calls the handler on the components the object has on entry, copied into a list, so one added by
// a handler waits for the next report. A null object is simply skipped, which lets callers pass a
// body object that may not exist.
template <class F>
void PhysicsWorld::Impl::DeliverTo(GameObject* go, F&& call) {
    if (!go || go->IsDestroyed()) return;
    // One scratch list per nesting level: a handler can lead back here while the outer loop still
    // walks its list. The outer call uses list 0, a call from inside its handler list 1.
    if (deliveryDepth >= static_cast<int>(receiverScratch.size())) receiverScratch.emplace_back();
    std::vector<Component*>& list = receiverScratch[static_cast<size_t>(deliveryDepth)];
    ++deliveryDepth;
    list.clear();
    for (const auto& c : go->Components()) list.push_back(c.get());
    const Ref<GameObject> life(go);
    // A handler may destroy or disable anything: check before every call.
    for (size_t i = 0; i < list.size(); ++i) {
        if (!life || go->IsDestroyed()) break;
        Component* c = list[i];
        const auto& now = go->Components();
        // The pointer may already be dangling, so it is only compared with the object's current
        // components; it is dereferenced after this check, not before.
        if (std::none_of(now.begin(), now.end(), [c](const auto& p) { return p.get() == c; })) continue;
        if (c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        // A standard exception from one handler is logged and the remaining components still hear
        // the report.
        try {
            call(c);
        } catch (const std::exception& e) {
            Log::Exception(e, c);
        }
    }
    --deliveryDepth;
}

void PhysicsWorld::Impl::DeliverReport(const Report& r, const std::vector<PointData>& points) {
    if (r.type == ReportType::JointBreak) {
        Joint* joint = r.joint.Get();
        if (!joint || joint->IsDestroyed()) return;
        GameObject* go = joint->gameObject();
        DeliverTo(go, [&](Component* c) { c->OnJointBreak(r.force); });
        // The joint is looked up again because a handler may have destroyed it. It is destroyed
        // only after OnJointBreak, so handlers can still read it.
        if (Joint* still = r.joint.Get(); still && !still->IsDestroyed()) GameObject::DestroyImmediate(still);
        return;
    }
    // One side at a time; the other side's collider may be gone after the first.
    for (int side = 0; side < 2; ++side) {
        Collider* self = (side == 0 ? r.a : r.b).Get();
        Collider* other = (side == 0 ? r.b : r.a).Get();
        if (!self || !other) return;
        const bool exit = r.type == ReportType::CollisionExit || r.type == ReportType::TriggerExit;
        // Enter and stay are dropped if an earlier handler took either collider out of the
        // simulation; an exit still goes through, so that receivers can undo what they began on
        // enter.
        if (!exit && (!self->IsSimulated() || !other->IsSimulated())) return;
        GameObject* selfObject = self->gameObject();
        Rigidbody* selfBody = self->AttachedRigidbody();
        // Null when the body sits on the collider's own object, which would otherwise hear the
        // same report twice.
        GameObject* bodyObject = selfBody && selfBody->gameObject() != selfObject ? selfBody->gameObject() : nullptr;
        const Ref<Collider> otherRef(other);
        if (r.type == ReportType::TriggerEnter || r.type == ReportType::TriggerStay || r.type == ReportType::TriggerExit) {
            auto call = [&](Component* c) {
                // Checked for each component, since the one called before may have destroyed the
                // other collider.
                Collider* o = otherRef.Get();
                if (!o) return;
                if (r.type == ReportType::TriggerEnter) c->OnTriggerEnter(o);
                else if (r.type == ReportType::TriggerStay) c->OnTriggerStay(o);
                else c->OnTriggerExit(o);
            };
            DeliverTo(selfObject, call);
            DeliverTo(bodyObject, call);
            continue;
        }
        Collision col;
        col.collider = other;
        col.rigidbody = other->AttachedRigidbody();
        col.gameObject = other->gameObject();
        col.transform = col.rigidbody ? col.rigidbody->transform() : other->transform();
        // Impulse and normals are stored as side a feels them, so side b gets them negated: (0, 5,
        // 0) on a reads (0, -5, 0) on b. Relative velocity is own minus other.
        const float sign = side == 0 ? 1.0f : -1.0f;
        col.impulse = r.impulseOnA * sign;
        col.relativeVelocity = side == 0 ? r.velocityA - r.velocityB : r.velocityB - r.velocityA;
        col.contacts.reserve(r.pointCount);
        for (uint32_t i = 0; i < r.pointCount; ++i) {
            const PointData& p = points[r.firstPoint + i];
            ContactPoint cp;
            cp.point = FromBt(p.point);
            cp.normal = FromBt(p.normalOnA) * sign;
            cp.separation = p.separation;
            cp.impulse = p.impulse;
            cp.thisCollider = self;
            cp.otherCollider = other;
            col.contacts.push_back(cp);
        }
        auto call = [&](Component* c) {
            if (!otherRef) return;
            if (r.type == ReportType::CollisionEnter) c->OnCollisionEnter(col);
            else if (r.type == ReportType::CollisionStay) c->OnCollisionStay(col);
            else c->OnCollisionExit(col);
        };
        DeliverTo(selfObject, call);
        DeliverTo(bodyObject, call);
    }
}

void PhysicsWorld::Impl::Deliver() {
    if (deliveryDepth > 0) return;  // the outer delivery picks up what is queued now
    if (reports.empty()) return;
    const auto start = std::chrono::steady_clock::now();
    while (!reports.empty()) {
        // Handlers may queue reports while this batch is being walked; they land in the
        // swapped-out vectors and go out in the next round. Reports and points must swap together,
        // because firstPoint indexes into the points of the same batch.
        delivering.swap(reports);
        deliveringPoints.swap(reportPoints);
        for (const Report& r : delivering) DeliverReport(r, deliveringPoints);
        delivering.clear();
        deliveringPoints.clear();
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    profile.last.deliveryUs += us;
    profile.total.deliveryUs += us;
}

// Works in two passes: matching pairs leave the active map first, and handlers run afterwards, as
// they may change that map. A pair erased here gets no second exit from DiffPairs.
void PhysicsWorld::Impl::ExitPairsOf(ColliderRecord& c) {
    // The collider left the world: whatever it touched hears so now, while it still exists.
    std::vector<Report> exits;
    for (auto it = active.begin(); it != active.end();) {
        if (it->second.aId != c.id && it->second.bId != c.id) {
            ++it;
            continue;
        }
        Report r;
        r.type = it->second.trigger ? ReportType::TriggerExit : ReportType::CollisionExit;
        // Only the other side is told; the leaving collider reports nothing more.
        const bool leavingIsA = it->second.aId == c.id;
        // Side a becomes the receiver and b the leaving collider. If collider 7 leaves the pair
        // (3, 7), leavingIsA is false, so a stays 3 and b stays 7.
        r.a = leavingIsA ? it->second.b : it->second.a;
        r.b = leavingIsA ? it->second.a : it->second.b;
        exits.push_back(std::move(r));
        it = active.erase(it);
    }
    for (const Report& r : exits) {
        Collider* self = r.a.Get();
        Collider* other = r.b.Get();
        if (!self || !other) continue;
        GameObject* selfObject = self->gameObject();
        Rigidbody* selfBody = self->AttachedRigidbody();
        GameObject* bodyObject = selfBody && selfBody->gameObject() != selfObject ? selfBody->gameObject() : nullptr;
        if (r.type == ReportType::TriggerExit) {
            auto call = [&](Component* comp) { comp->OnTriggerExit(other); };
            DeliverTo(selfObject, call);
            DeliverTo(bodyObject, call);
        } else {
            Collision col;
            col.collider = other;
            col.rigidbody = other->AttachedRigidbody();
            col.gameObject = other->gameObject();
            col.transform = col.rigidbody ? col.rigidbody->transform() : other->transform();
            auto call = [&](Component* comp) { comp->OnCollisionExit(col); };
            DeliverTo(selfObject, call);
            DeliverTo(bodyObject, call);
        }
    }
}

}  // namespace engine
