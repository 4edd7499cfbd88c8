#pragma once
// A character controller: an upright capsule moved only by Move / SimpleMove. It slides along
// walls, steps over ledges up to stepOffset, stands on slopes up to slopeLimit, and tells the
// components of its object about every collider it touched during a move.

#include <vector>

#include "engine/core/handle.h"
#include "engine/physics/collider.h"

namespace tf {

class CharacterController : public Collider {
  TF_COMPONENT(CharacterController, Collider)
 public:
  static void Describe(ClassBuilder<CharacterController>& b);

  /// End-to-end height of the capsule (scaled by the object's y scale).
  float height = 2;
  /// Capsule radius (scaled by the larger of the x and z scales).
  float radius = 0.5f;
  /// Steepest walkable slope, degrees.
  float slopeLimit = 45;
  /// Highest ledge stepped onto while moving sideways.
  float stepOffset = 0.3f;
  /// Gap kept between the capsule and what it touches.
  float skinWidth = 0.08f;
  /// Moves shorter than this are skipped.
  float minMoveDistance = 0.001f;

  /// Moves by `motion` (world units), colliding and sliding; returns where it touched.
  CollisionFlags Move(const Vec3& motion);
  /// Moves at `speed` (units/second, its y ignored) this frame, with gravity; true when grounded.
  bool SimpleMove(const Vec3& speed);

  /// Touching ground at the end of the last move.
  bool isGrounded() const { return HasFlag(collisionFlags_, CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return collisionFlags_; }
  /// Speed of the last move (units/second).
  Vec3 velocity() const { return velocity_; }
  /// World-space centre of the capsule.
  Vec3 worldCenter() const;
  /// Scaled height and radius.
  float scaledHeight() const;
  float scaledRadius() const;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, std::string& why) const override;
  void FillShapeKey(ShapeKey& key) const override;
  bool FollowsRotation() const override { return false; }
  bool IsController() const override { return true; }
  void GetQueryShape(QueryShape& s) const override;
  bool RayTest(const Vec3& origin, const Vec3& dir, float maxT, float& t, Vec3& normal) const override;
  void AppendOutline(std::vector<DebugSegment>& out, const Color& color) const override;

 private:
  struct Touch {
    Ref<Collider> collider;
    Vec3 point{0}, normal{0};
    float travelled = 0;  // distance moved in this Move before the touch
  };
  enum class Pass { Up, Side, Down };
  struct SweepHit;
  /// Gathers the solid colliders whose bounds touch [min, max] into the physics world's move
  /// candidates (one look-up per move; every sweep of the move then tests only that list).
  void GatherCandidates(const Vec3& min, const Vec3& max);
  bool Sweep(const Vec3& from, const Vec3& to, SweepHit& hit);
  void SlidePass(Vec3& pos, Vec3 delta, Pass pass, float probe, CollisionFlags& flags, float* moved);
  void Record(const SweepHit& hit);
  void DeliverHits(const Vec3& motion);

  CollisionFlags collisionFlags_ = CollisionFlags::None;
  Vec3 velocity_{0};
  float fallSpeed_ = 0;
  float travelled_ = 0;
  bool delivering_ = false;
  std::vector<Touch> touches_;  // colliders touched during the current move, kept for reuse
  Vec3 gatherMin_{0}, gatherMax_{0};  // the region the current move's candidates cover
};

}  // namespace tf
