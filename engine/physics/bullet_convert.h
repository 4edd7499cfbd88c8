/*
 * Copies vectors and quaternions component by component between the two libraries, and tests
 * engine values for NaN or infinity.
 */
#pragma once
// Conversions between the engine's math types and Bullet's (used inside engine/physics only).

#include <LinearMath/btTransform.h>

#include <cmath>

#include "engine/core/math.h"

namespace tf::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
// The engine's constructor takes w first, whereas btQuaternion takes it last; swapping them would
// silently give a different rotation.
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace tf::physics_detail
