#pragma once
// Vector types and the coordinate conventions of the game: left-handed, y up, z forward, x right.
// Euler angles are (pitch x, yaw y, roll z) in degrees, applied roll, then pitch, then yaw, and
// reported in [0, 360); a positive pitch looks down. Every convention-specific helper lives here.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// An RGBA colour with components in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

/// A half-line from `origin` along the unit vector `direction`.
struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kRight{1, 0, 0};

/// Rotation from Euler angles in degrees (roll about z, then pitch about x, then yaw about y).
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
/// Euler angles in degrees, each in [0, 360), such that Euler(EulerAngles(q)) == q.
Vec3 EulerAngles(const Quat& q);
/// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
/// Rotation by `degrees` about `axis` (positive turns +z towards +x about +y).
Quat AngleAxis(float degrees, const Vec3& axis);
/// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
/// Angle in degrees between two directions (0 when either is zero).
float Angle(const Vec3& a, const Vec3& b);
/// Rotates from `from` towards `to` by at most `maxDegrees`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Spherical interpolation with t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);

/// Shortest signed difference from angle `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);
/// Linear interpolation of angles along the shortest way, t clamped to [0, 1].
float LerpAngle(float a, float b, float t);
/// Moves `current` towards `target` by at most `maxDelta`.
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
/// Linear interpolation with t clamped to [0, 1].
float Lerp(float a, float b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
float Clamp01(float v);
/// Wraps an angle in degrees into [0, 360).
float Wrap360(float degrees);

/// Length of `v`; its direction, or zero for a (near) zero vector.
inline float Length(const Vec3& v) { return glm::length(v); }
Vec3 Normalized(const Vec3& v);
float Distance(const Vec3& a, const Vec3& b);

}  // namespace math
}  // namespace tf
