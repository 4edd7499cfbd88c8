#pragma once
// What the 2D contact callbacks and queries hand to game code.

#include <array>
#include <cstdint>

#include "engine/core/math.h"

namespace tf {

class Collider2D;
class Rigidbody2D;
class GameObject;

/// Every layer; the default mask of the 2D queries.
inline constexpr uint32_t kAllLayers2D = 0xFFFFFFFFu;

/// One point of a 2D contact, seen from the receiving collider.
struct ContactPoint2D {
  Vec2 point{0, 0};
  /// Points from the other collider towards the receiver (the way the receiver is pushed).
  Vec2 normal{0, 0};
  /// Negative while the shapes overlap.
  float separation = 0;
};

/// What OnCollisionEnter2D / Stay2D / Exit2D receive, seen from the receiving object.
struct Collision2D {
  /// The other object's collider.
  Collider2D* collider = nullptr;
  /// The receiver's own collider in this contact.
  Collider2D* otherCollider = nullptr;
  /// The other collider's object.
  GameObject* gameObject = nullptr;
  /// The body the other collider is attached to, or null for a static collider.
  Rigidbody2D* rigidbody = nullptr;
  /// The other body's velocity minus the receiver's, taken before the solver on enter.
  Vec2 relativeVelocity{0, 0};
  /// Valid entries of `contacts` (0 on exit).
  int contactCount = 0;
  std::array<ContactPoint2D, 2> contacts{};
};

/// The first collider met by a 2D ray; `collider` is null on a miss.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  Vec2 point{0, 0};
  Vec2 normal{0, 0};
  /// Distance from the ray's origin.
  float distance = 0;
  /// Distance as a fraction of the ray's length.
  float fraction = 0;
  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace tf
