#pragma once
// Placement of a game object: local position, rotation and scale relative to its
// parent, and its place among the parent's children.
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/scene/Component.h"

namespace engine {

class Transform : public Component {
public:
    const char* TypeName() const override { return "Transform"; }

    // ---- world placement ----
    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    /// World scale as the product of local scales (ignores skew from rotated parents).
    Vector3 LossyScale() const;
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& deg) { SetRotation(Quaternion::Euler(deg)); }

    // ---- local placement ----
    const Vector3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& LocalScale() const { return _localScale; }
    void SetLocalScale(const Vector3& s);
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(Quaternion::Euler(deg)); }

    // ---- directions (world) ----
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    /// Turns the object so that its forward points along dir (up kept as world up).
    void SetForward(const Vector3& dir) { SetRotation(Quaternion::LookRotation(dir, Vector3::Up())); }

    // ---- conversions ----
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    /// Direction: rotation only.
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(Rotation()) * d; }
    /// Vector: rotation and scale, no translation.
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    // ---- motion helpers ----
    /// Moves by delta in world space (relativeToSelf: in local axes).
    void Translate(const Vector3& delta, bool relativeToSelf = false);
    /// Rotates by Euler degrees about local axes (or world axes when !relativeToSelf).
    void Rotate(const Vector3& eulerDeg, bool relativeToSelf = true);
    void RotateAround(const Vector3& point, const Vector3& axis, float angleDeg);
    void LookAt(const Vector3& target, const Vector3& up = Vector3::Up());

    // ---- hierarchy ----
    Transform* Parent() const { return _parent; }
    /// Re-parents (null: to the scene root), appending at the end of the new siblings.
    /// worldPositionStays keeps the world placement by adjusting the local one; otherwise
    /// the local values are kept as they are. Asserts and does nothing for a parent that is
    /// this transform or a descendant, of another scene, or when either is being destroyed.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return _children; }
    /// Place among the parent's children (or among the scene's roots).
    int GetSiblingIndex() const;
    /// Moves to index among the siblings (clamped to 0..count-1); roots reorder the scene's roots.
    void SetSiblingIndex(int index);
    Transform* Root() const;
    bool IsChildOf(const Transform* ancestor) const;
    /// Child by name, or by a path "Arm/Hand" through descendants; null when absent.
    Transform* Find(const std::string& path) const;
    /// Descendant (depth first, self excluded) whose name equals name.
    Transform* FindDeep(const std::string& name) const;
    /// Increments whenever this transform's local placement is set (physics watches it).
    uint64_t ChangeCount() const { return _changeCount; }

private:
    friend class GameObject;
    friend class Scene;
    void DetachFromParent();

    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    uint64_t _changeCount = 0;
};

}  // namespace engine
