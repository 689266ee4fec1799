/*
 * Keeps an object's placement as position, rotation and scale relative to its parent, and works
 * out world values on demand by walking up the parent chain, with no cached world matrix. Setters
 * that take world values convert them into the parent's space and finish in the three local
 * setters, which refuse non-finite input and raise the change counter. The hierarchy half keeps
 * two records in step: a transform's parent pointer, and its place in either that parent's child
 * list or the scene's roots.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// A zero axis yields 0 instead of a division by zero: scale (2, 0, 4) gives (0.5, 0, 0.25). Points
// mapped back through a flattened axis therefore land at 0 on it.
Vector3 SafeInverseScale(const Vector3& s) {
    return {s.x != 0.0f ? 1.0f / s.x : 0.0f, s.y != 0.0f ? 1.0f / s.y : 0.0f, s.z != 0.0f ? 1.0f / s.z : 0.0f};
}

// InverseTransformPoint(p) and Rotation() of t in one walk up its parents, with the
// same operations in the same order (so the same bits).
void InversePointAndRotation(const Transform& t, const Vector3& p, Vector3& point, Quaternion& rotation) {
    Vector3 inParent = p;
    if (const Transform* parent = t.Parent()) InversePointAndRotation(*parent, p, inParent, rotation);
    point = Vector3::Scale(SafeInverseScale(t.LocalScale()), Quaternion::Inverse(t.LocalRotation()) * (inParent - t.LocalPosition()));
    // The recursive call has already filled rotation with the parent's world rotation, so it is
    // read only when there is a parent.
    rotation = t.Parent() ? rotation * t.LocalRotation() : t.LocalRotation();
}
}  // namespace

Vector3 Transform::Position() const { return _parent ? _parent->TransformPoint(_localPosition) : _localPosition; }

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

Quaternion Transform::Rotation() const { return _parent ? _parent->Rotation() * _localRotation : _localRotation; }

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(_parent ? Quaternion::Inverse(_parent->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (!_parent) {
        SetLocalPosition(p);
        SetLocalRotation(q);
        return;
    }
    Vector3 local;
    Quaternion parentRotation;
    // One walk supplies both the local position and the parent's rotation, where SetPosition
    // followed by SetRotation would climb the chain twice.
    InversePointAndRotation(*_parent, p, local, parentRotation);
    SetLocalPosition(local);
    SetLocalRotation(Quaternion::Inverse(parentRotation) * q);
}

// Multiplies scales axis by axis and ignores rotations, so it is only approximate when a rotated
// child sits under a non-uniformly scaled parent.
Vector3 Transform::LossyScale() const {
    return _parent ? Vector3::Scale(_parent->LossyScale(), _localScale) : _localScale;
}

// A non-finite value is refused and the last good placement kept: once stored it would
// spread to every descendant and into the physics.
void Transform::SetLocalPosition(const Vector3& p) {
    if (!p.IsFinite()) {
        ENGINE_ASSERT(false, "non-finite position on '" + Name() + "'");
        return;
    }
    _localPosition = p;
    // Only this transform's own counter rises; its children's counters stay as they were, although
    // their world placement moves too.
    ++_changeCount;
}

void Transform::SetLocalRotation(const Quaternion& q) {
    if (!q.IsFinite()) {
        ENGINE_ASSERT(false, "non-finite rotation on '" + Name() + "'");
        return;
    }
    // Normalizing on every store keeps repeated products, such as those from Rotate, from drifting
    // away from unit length.
    _localRotation = q.Normalized();
    ++_changeCount;
}

void Transform::SetLocalScale(const Vector3& s) {
    if (!s.IsFinite()) {
        ENGINE_ASSERT(false, "non-finite scale on '" + Name() + "'");
        return;
    }
    _localScale = s;
    ++_changeCount;
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    const Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    return _parent ? _parent->LocalToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // Scale, then rotate, then translate. With position (1,0,0), scale 2 and no rotation, (3,0,0)
    // becomes (7,0,0); InverseTransformPoint undoes the steps in reverse: (7 - 1) * 0.5 = 3.
    const Vector3 inParent = _localPosition + _localRotation * Vector3::Scale(_localScale, p);
    return _parent ? _parent->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    const Vector3 inParent = _parent ? _parent->InverseTransformPoint(p) : p;
    return Vector3::Scale(SafeInverseScale(_localScale), Quaternion::Inverse(_localRotation) * (inParent - _localPosition));
}

// Leaves out the position at every level, so offsets are scaled and rotated but not moved.
Vector3 Transform::TransformVector(const Vector3& v) const {
    const Vector3 inParent = _localRotation * Vector3::Scale(_localScale, v);
    return _parent ? _parent->TransformVector(inParent) : inParent;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    const Vector3 inParent = _parent ? _parent->InverseTransformVector(v) : v;
    return Vector3::Scale(SafeInverseScale(_localScale), Quaternion::Inverse(_localRotation) * inParent);
}

void Transform::Translate(const Vector3& delta, bool relativeToSelf) {
    SetPosition(Position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDeg, bool relativeToSelf) {
    const Quaternion r = Quaternion::Euler(eulerDeg);
    // Multiplying on the right turns about the object's own axes, on the left about the world
    // axes.
    if (relativeToSelf) SetLocalRotation(_localRotation * r);
    else SetRotation(r * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angleDeg) {
    const Quaternion r = Quaternion::AngleAxis(angleDeg, axis);
    SetPosition(point + r * (Position() - point));
    SetRotation(r * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    const Vector3 dir = target - Position();
    // The limit is on the squared length, so a target within about 1e-6 units gives no usable
    // direction and the rotation is kept.
    if (dir.SqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(dir, up));
}

// Leaves the transform in neither list and its local values untouched, so the caller must link it
// again, as SetParent does.
void Transform::DetachFromParent() {
    if (_parent) {
        auto& v = _parent->_children;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        _parent = nullptr;
    } else if (gameObject() && gameObject()->scene()) {
        gameObject()->scene()->RemoveRoot(this);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // A cycle would make every walk up the parents endless.
    if (parent && (parent == this || parent->IsChildOf(this))) {
        ENGINE_ASSERT(false, "cannot parent '" + Name() + "' under itself or its own descendant");
        return;
    }
    if (parent && parent->scene() != scene()) {
        ENGINE_ASSERT(false, "cannot parent '" + Name() + "' under an object of another scene");
        return;
    }
    // A tree being torn down keeps its shape until it is gone (its teardown walks it).
    if (gameObject()->_destroying || (parent && parent->gameObject()->_destroying)) {
        ENGINE_ASSERT(false, "Cannot reparent '" + Name() + "' while it or its new parent '" +
                                 (parent ? parent->Name() : std::string("(root)")) +
                                 "' is being destroyed; do it before calling Destroy");
        return;
    }
    // World values are computed through the current parent, so they must be read before detaching.
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    DetachFromParent();
    if (parent) {
        _parent = parent;
        parent->_children.push_back(this);
    } else if (scene()) {
        scene()->AddRoot(this);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // A world scale of 6 under a parent scale of 2 is stored as 3. Where the parent's scale is
        // zero, that axis becomes 0.
        SetLocalScale(parent ? Vector3::Scale(worldScale, SafeInverseScale(parent->LossyScale())) : worldScale);
    }
    // Counted even when the local values are kept, because the new parent alone can change the
    // world placement.
    ++_changeCount;
    gameObject()->RefreshActive();
}

int Transform::GetSiblingIndex() const {
    const auto& v = _parent ? _parent->_children : scene()->Roots();
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) {
        if (scene()) scene()->SetRootIndex(this, index);
        return;
    }
    auto& v = _parent->_children;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // Clamped after the removal, so index refers to the list without this transform: in A, B, C,
    // moving A to 1 gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (t->_parent) t = t->_parent;
    return const_cast<Transform*>(t);
}

// A transform counts as its own child here; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

// Follows one name per level and takes the first match without backtracking: for "A/B" with two
// children named A, only the first is searched for B.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Transform* next = nullptr;
        for (Transform* c : cur->_children)
            if (c->Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// Depth first, so a match deep under the first child wins over a direct second child of that name.
Transform* Transform::FindDeep(const std::string& name) const {
    for (Transform* c : _children) {
        if (c->Name() == name) return c;
        if (Transform* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

}  // namespace engine
