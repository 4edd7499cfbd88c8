#pragma once
// Plain values passed to and from the 3D physics: hits, contacts, controller flags, force modes.

#include <array>
#include <cstdint>

#include "engine/core/math.h"

namespace tf {

class Collider;
class Rigidbody;
class CharacterController;
class GameObject;

/// How AddForce / AddTorque interpret their vector.
enum class ForceMode {
  Force,           // mass * distance / s^2, applied over the next step
  Acceleration,    // distance / s^2, ignores mass
  Impulse,         // mass * distance / s, applied at once
  VelocityChange,  // distance / s, ignores mass, applied at once
};

/// Where a character controller touched something during its last Move (bit flags).
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
/// Whether `set` contains any flag of `f`.
constexpr bool HasFlag(CollisionFlags set, CollisionFlags f) { return (set & f) != CollisionFlags::None; }

/// Bit masks over the 32 object layers.
namespace layers {
inline constexpr uint32_t kAll = 0xffffffffu;
constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
}  // namespace layers

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Collide, Ignore };

/// The first (or each) collider a ray met.
struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
};

/// One point of a contact between two solid colliders.
struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};  // on the other collider, pointing at the receiver
  float separation = 0;
};

/// A contact as seen by one side: `collider` and `gameObject` are the other side.
struct Collision {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  /// Velocity of the other side relative to the receiver.
  Vec3 relativeVelocity{0};
  int contactCount = 0;
  std::array<ContactPoint, 4> contacts{};
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

/// A collider touched by a character controller during Move.
struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  Vec3 moveDirection{0};
  float moveLength = 0;
};

/// One segment of a collider outline for the debug view.
struct DebugSegment {
  Vec3 a{0};
  Vec3 b{0};
  Color color;
};

}  // namespace tf
