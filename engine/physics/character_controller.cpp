#include "engine/physics/character_controller.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"

namespace tf {

using namespace physics_detail;

TF_REGISTER_COMPONENT(CharacterController);

namespace {
constexpr int kMaxSlides = 4;
constexpr float kTiny = 1e-6f;
}  // namespace

struct CharacterController::SweepHit {
  float fraction = 1;
  Vec3 point{0};
  Vec3 normal{0};
  Collider* collider = nullptr;
};

void CharacterController::Describe(ClassBuilder<CharacterController>& b) {
  b.Field("height", &CharacterController::height);
  b.Field("radius", &CharacterController::radius);
  b.Field("slopeLimit", &CharacterController::slopeLimit);
  b.Field("stepOffset", &CharacterController::stepOffset);
  b.Field("skinWidth", &CharacterController::skinWidth);
  b.Field("minMoveDistance", &CharacterController::minMoveDistance);
}

float CharacterController::scaledRadius() const {
  const Vec3 s = glm::abs(transform().lossyScale());
  return radius * std::max(s.x, s.z);
}

float CharacterController::scaledHeight() const { return height * std::abs(transform().lossyScale().y); }

Vec3 CharacterController::worldCenter() const {
  const Transform& t = transform();
  return t.position() + t.rotation() * (center * t.lossyScale());
}

void CharacterController::FillShapeKey(ShapeKey& key) const {
  key[0] = height;
  key[1] = radius;
  key[2] = skinWidth;
  key[3] = slopeLimit;
  key[4] = stepOffset;
}

std::unique_ptr<btCollisionShape> CharacterController::BuildShape(const Vec3& scale, std::string& why) const {
  const Vec3 s = glm::abs(scale);
  const float r = radius * std::max(s.x, s.z);
  const float h = height * s.y;
  auto ok = [](float v) { return std::isfinite(v) && v > 0; };
  if (!ok(radius) || !ok(height) || !ok(r) || !ok(h)) {
    why = "controller radius and height must be positive (radius " + std::to_string(radius) + ", height " +
          std::to_string(height) + ")";
    return nullptr;
  }
  if (!std::isfinite(skinWidth) || skinWidth < 0 || !std::isfinite(stepOffset) || stepOffset < 0 ||
      !std::isfinite(slopeLimit) || slopeLimit < 0) {
    why = "controller skinWidth, stepOffset and slopeLimit must be finite and not negative";
    return nullptr;
  }
  return std::make_unique<btCapsuleShape>(r, std::max(h - 2 * r, 0.0f));
}

bool CharacterController::OverlapsSphere(const Vec3& c, float r) const {
  const float cr = scaledRadius();
  const float half = std::max(scaledHeight() * 0.5f - cr, 0.0f);
  const Vec3 p = shapePosition();
  return SegmentDistance(c, p - Vec3(0, half, 0), p + Vec3(0, half, 0)) <= r + cr;
}

bool CharacterController::RayTest(const Vec3& origin, const Vec3& dir, float maxT, float& t, Vec3& normal) const {
  const float cr = scaledRadius();
  const Vec3 half(0, std::max(scaledHeight() * 0.5f - cr, 0.0f), 0);
  return RayCapsule(origin, dir, shapePosition() - half, shapePosition() + half, cr, maxT, t, normal);
}

void CharacterController::AppendOutline(std::vector<DebugSegment>& out, const Color& color) const {
  const float cr = scaledRadius();
  AppendCapsuleOutline(out, shapePosition(), Quat(1, 0, 0, 0), 1, cr, std::max(scaledHeight() * 0.5f - cr, 0.0f), color);
}

// --- Sweeps -------------------------------------------------------------------------------------

bool CharacterController::Sweep(const Vec3& from, const Vec3& to, SweepHit& hit) const {
  const Vec3 motion = to - from;
  if (glm::dot(motion, motion) < kTiny * kTiny) return false;
  const Vec3 dir = glm::normalize(motion);

  // The nearest solid collider the capsule would run into; surfaces it already moves away from
  // (or along) are passed, which also lets a capsule that starts touching something leave it.
  struct Callback final : btCollisionWorld::ConvexResultCallback {
    const CharacterController& self;
    const PhysicsWorld& physics;
    Vec3 dir;
    SweepHit* best;
    Callback(const CharacterController& s, const PhysicsWorld& p, const Vec3& d, SweepHit* b)
        : self(s), physics(p), dir(d), best(b) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const auto* c = static_cast<const Collider*>(o->getUserPointer());
      return c && !c->builtTrigger_ && c->inWorld_ && physics.MayTouch(self, *c);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      if (n.length2() < 1e-12f) return m_closestHitFraction;
      n.normalize();
      const Vec3 normal = ToVec(n);
      if (glm::dot(normal, dir) >= -1e-4f) return m_closestHitFraction;
      if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      best->fraction = r.m_hitFraction;
      best->normal = normal;
      best->point = ToVec(r.m_hitPointLocal);  // Bullet reports this point in world space
      best->collider = static_cast<Collider*>(r.m_hitCollisionObject->getUserPointer());
      return r.m_hitFraction;
    }
  };
  hit = SweepHit{};
  Callback cb(*this, *physics_, dir, &hit);
  const btQuaternion identity(0, 0, 0, 1);
  physics_->bullet().convexSweepTest(static_cast<const btConvexShape*>(shape_.get()), btTransform(identity, ToBt(from)),
                                     btTransform(identity, ToBt(to)), cb);
  return hit.collider != nullptr;
}

void CharacterController::Record(const SweepHit& hit) {
  if (delivering_) return;  // a move made from inside a hit callback reports nothing more
  for (const Touch& t : touches_)
    if (t.collider.Get() == hit.collider) return;
  touches_.push_back({Ref<Collider>(hit.collider), hit.point, hit.normal, travelled_});
}

void CharacterController::SlidePass(Vec3& pos, Vec3 delta, Pass pass, float probe, CollisionFlags& flags,
                                    float* moved) {
  const float skin = std::max(skinWidth, 0.001f);
  const float cosSlope = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * math::kDeg2Rad);
  const Vec3 original = delta;
  // The down pass starts a little higher so a capsule sunk slightly into the floor is lifted out.
  const float lift = pass == Pass::Down ? skin : 0.0f;
  float total = 0;
  for (int iter = 0; iter < kMaxSlides; ++iter) {
    const float len = glm::length(delta);
    const bool probing = pass == Pass::Down && iter == 0 && probe > 0;
    if (len < kTiny && !probing) break;
    const Vec3 dir = len >= kTiny ? delta / len : Vec3(0, -1, 0);
    const Vec3 from = pos - dir * lift;
    const float reach = lift + len + skin + (iter == 0 ? probe : 0.0f);
    SweepHit h;
    if (!Sweep(from, from + dir * reach, h)) {
      pos += delta;
      total += len;
      travelled_ += len;
      break;
    }
    const float dist = h.fraction * reach - lift;  // from pos to the touching point
    const float facing = std::max(-glm::dot(dir, h.normal), 0.05f);
    float travel = std::min(dist - skin / facing, len);
    travel = std::max(travel, -lift);  // never backwards, except to lift out of the floor
    pos += dir * travel;
    total += std::max(travel, 0.0f);
    travelled_ += std::max(travel, 0.0f);
    Record(h);
    const bool walkable = h.normal.y > 0.01f && h.normal.y >= cosSlope;
    if (pass == Pass::Up) {
      flags |= CollisionFlags::Above;
      break;
    }
    if (pass == Pass::Down && walkable) {
      flags |= CollisionFlags::Below;
      break;
    }
    if (!walkable) flags |= h.normal.y < -0.01f && pass == Pass::Side ? CollisionFlags::Above : CollisionFlags::Sides;
    // Slide: what is left of the move, projected onto the surface. A wall is treated as vertical
    // so the side pass never climbs it.
    Vec3 rest = dir * std::max(len - std::max(travel, 0.0f), 0.0f);
    Vec3 n = h.normal;
    if (pass == Pass::Side && !walkable) {
      n.y = 0;
      const float nl = glm::length(n);
      n = nl > kTiny ? n / nl : h.normal;
    }
    rest -= n * glm::dot(rest, n);
    if (pass == Pass::Side && !walkable) rest.y = 0;
    // Stop in corners rather than bounce back against the wanted direction.
    if (glm::dot(rest, original) <= 0) break;
    delta = rest;
  }
  if (moved) *moved = total;
}

// --- Moves --------------------------------------------------------------------------------------

CollisionFlags CharacterController::Move(const Vec3& motion) {
  if (!Finite(motion)) {
    log::Error("physics: non-finite Move on '" + gameObject().Path() + "' ignored");
    return CollisionFlags::None;
  }
  if (!physics_ || !InSimulation()) return CollisionFlags::None;
  if (!delivering_) touches_.clear();
  travelled_ = 0;
  const Vec3 start = worldCenter();
  Vec3 pos = start;
  CollisionFlags flags = CollisionFlags::None;
  const bool wasGrounded = isGrounded();
  const float probe = std::max(skinWidth, 0.001f) * 2;

  if (glm::length(motion) >= minMoveDistance) {
    const Vec3 side(motion.x, 0, motion.z);
    const float fall = std::max(-motion.y, 0.0f);
    bool settled = false;
    if (glm::dot(side, side) > kTiny * kTiny) {
      Vec3 plain = pos;
      CollisionFlags plainFlags = CollisionFlags::None;
      SlidePass(plain, side, Pass::Side, 0, plainFlags, nullptr);
      // Blocked: try again from stepOffset higher; keep it only if it gets further and lands on
      // walkable ground (not perched on an edge).
      if (HasFlag(plainFlags, CollisionFlags::Sides) && stepOffset > 0 && (wasGrounded || motion.y <= 0)) {
        const size_t plainTouches = touches_.size();
        const float plainTravel = travelled_;
        Vec3 raised = pos;
        CollisionFlags stepFlags = CollisionFlags::None, ignored = CollisionFlags::None;
        float up = 0;
        SlidePass(raised, Vec3(0, stepOffset * std::abs(transform().lossyScale().y), 0), Pass::Up, 0, ignored, &up);
        SlidePass(raised, side, Pass::Side, 0, stepFlags, nullptr);
        const Vec3 gainPlain(plain.x - pos.x, 0, plain.z - pos.z), gainStep(raised.x - pos.x, 0, raised.z - pos.z);
        if (glm::length(gainStep) > glm::length(gainPlain) + 1e-3f) {
          CollisionFlags downFlags = CollisionFlags::None;
          SlidePass(raised, Vec3(0, -(up + fall), 0), Pass::Down, probe, downFlags, nullptr);
          if (HasFlag(downFlags, CollisionFlags::Below) && !HasFlag(downFlags, CollisionFlags::Sides)) {
            pos = raised;
            flags |= stepFlags | downFlags;
            settled = true;
          }
        }
        if (!settled) {
          touches_.resize(plainTouches);
          travelled_ = plainTravel;
        }
      }
      if (!settled) {
        pos = plain;
        flags |= plainFlags;
      }
    }
    if (!settled) {
      if (motion.y > 0) SlidePass(pos, Vec3(0, motion.y, 0), Pass::Up, 0, flags, nullptr);
      SlidePass(pos, Vec3(0, -fall, 0), Pass::Down, probe, flags, nullptr);
    }
  } else {
    SlidePass(pos, Vec3(0), Pass::Down, probe, flags, nullptr);
  }

  // Place the object and the capsule at the result.
  Transform& t = transform();
  const Vec3 objectPos = pos - t.rotation() * (center * t.lossyScale());
  if (objectPos != t.position()) t.SetPosition(objectPos);
  physics_->PlaceFromTransform(*this, true);
  syncedVersion_ = t.version();
  const float dt = world().time().deltaTime();
  velocity_ = dt > 0 ? (pos - start) / dt : Vec3(0);
  collisionFlags_ = flags;
  DeliverHits(motion);
  return flags;
}

bool CharacterController::SimpleMove(const Vec3& speed) {
  if (!Finite(speed)) {
    log::Error("physics: non-finite SimpleMove on '" + gameObject().Path() + "' ignored");
    return isGrounded();
  }
  const float dt = world().time().deltaTime();
  const float g = physics_ ? physics_->gravity().y : -9.81f;
  fallSpeed_ = isGrounded() ? g * dt : fallSpeed_ + g * dt;
  Move(Vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
  if (isGrounded()) fallSpeed_ = 0;
  return isGrounded();
}

void CharacterController::DeliverHits(const Vec3& motion) {
  if (delivering_ || touches_.empty()) return;
  GameObject& obj = gameObject();
  const float length = glm::length(motion);
  const Vec3 dir = length > kTiny ? motion / length : Vec3(0);
  delivering_ = true;
  for (size_t i = 0; i < touches_.size(); ++i) {
    Collider* other = touches_[i].collider.Get();
    if (!other) continue;
    ControllerColliderHit hit;
    hit.controller = this;
    hit.collider = other;
    hit.gameObject = &other->gameObject();
    hit.rigidbody = other->attachedRigidbody();
    hit.point = touches_[i].point;
    hit.normal = touches_[i].normal;
    hit.moveDirection = dir;
    hit.moveLength = touches_[i].travelled;
    const std::vector<Component*>& comps = obj.components();
    for (size_t k = 0; k < comps.size(); ++k) {
      if (!obj.activeInHierarchy() || obj.IsDestroyRequested() || IsDestroyRequested()) break;
      if (!comps[k]->IsDestroyRequested()) comps[k]->OnControllerColliderHit(hit);
      if (!touches_[i].collider) break;  // the touched collider went away meanwhile
    }
  }
  delivering_ = false;
}

}  // namespace tf
