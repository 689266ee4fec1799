#pragma once
// The one place where engine value types meet Bullet's. Only physics .cpp files
// include this header; engine headers forward-declare what they need.
//
// Both sides use the same component formulas (Hamilton quaternion product, the
// usual cross product), so the conversions copy numbers one to one: the engine's
// left-handed reading of the axes only matters for drawing, not for the mechanics.
#include <btBulletDynamicsCommon.h>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

}  // namespace engine
