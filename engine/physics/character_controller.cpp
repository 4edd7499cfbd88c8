#include "engine/physics/character_controller.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/capsule_sweep.h"
#include "engine/physics/physics_bullet.h"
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

void CharacterController::GetQueryShape(QueryShape& s) const {
  const float cr = scaledRadius();
  const float half = std::max(scaledHeight() * 0.5f - cr, 0.0f);
  const Vec3 p = shapePosition();
  s.kind = QueryShape::Kind::Capsule;
  s.a = p - Vec3(0, half, 0);
  s.b = p + Vec3(0, half, 0);
  s.radius = cr;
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

namespace {

// The nearest solid collider the capsule would run into; surfaces it already moves away from
// (or along) are passed, which also lets a capsule that starts touching something leave it.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
  Vec3 dir;
  float* fraction;
  Vec3* point;
  Vec3* normalOut;
  Collider** collider;
  SweepCallback(const Vec3& d, float* f, Vec3* p, Vec3* n, Collider** c)
      : dir(d), fraction(f), point(p), normalOut(n), collider(c) {}
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() < 1e-12f) return m_closestHitFraction;
    n.normalize();
    const Vec3 normal = ToVec(n);
    if (glm::dot(normal, dir) >= -1e-4f) return m_closestHitFraction;
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    *fraction = r.m_hitFraction;
    *normalOut = normal;
    *point = ToVec(r.m_hitPointLocal);  // Bullet reports this point in world space
    *collider = static_cast<Collider*>(r.m_hitCollisionObject->getUserPointer());
    return r.m_hitFraction;
  }
};

bool Overlaps(const btVector3& amin, const btVector3& amax, const Vec3& bmin, const Vec3& bmax) {
  return amin.x() <= bmax.x && amax.x() >= bmin.x && amin.y() <= bmax.y && amax.y() >= bmin.y &&
         amin.z() <= bmax.z && amax.z() >= bmin.z;
}

// An upright capsule moving straight down by `length` against a box: the exact first touch,
// found without GJK. Bullet's box is its inner box rounded by its margin. When the capsule
// moves straight down and does not touch the box at the start, its lower sphere touches first,
// so this is a moving sphere against a rounded box (a ray against the box grown by both radii).
// Returns 1 for a touch, 0 for none, -1 when the capsule may touch the box already (Bullet
// decides those).
int DownSweepBox(const Vec3& lowCentre, float halfLine, float radius, float length, const btBoxShape& box,
                 const btTransform& pose, float& t, Vec3& normal, Vec3& point) {
  const btMatrix3x3& basis = pose.getBasis();
  const btVector3 origin = pose.getOrigin();
  auto toLocal = [&](const Vec3& v) { return ToVec((ToBt(v) - origin) * basis); };  // v * M = M^T v
  const Vec3 p = toLocal(lowCentre);
  const Vec3 d = ToVec(btVector3(0, -1, 0) * basis);
  const Vec3 up = -d * (2 * halfLine);
  const Vec3 e = ToVec(box.getHalfExtentsWithoutMargin());
  const float margin = box.getMargin();
  const float r = radius + margin;
  // The capsule's local bounds grown by r, against the inner box: apart on one axis = no touch.
  const Vec3 segMin = glm::min(p, p + up) - Vec3(r), segMax = glm::max(p, p + up) + Vec3(r);
  if (segMin.x <= e.x && segMax.x >= -e.x && segMin.y <= e.y && segMax.y >= -e.y && segMin.z <= e.z &&
      segMax.z >= -e.z)
    return -1;
  // The ray from the sphere centre against the inner box grown by r on every side.
  float t0 = 0, t1 = length;
  for (int i = 0; i < 3; ++i) {
    const float lo = -e[i] - r, hi = e[i] + r;
    if (std::abs(d[i]) < 1e-12f) {
      if (p[i] < lo || p[i] > hi) return 0;
      continue;
    }
    float a = (lo - p[i]) / d[i], b = (hi - p[i]) / d[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return 0;
  }
  const Vec3 x = p + d * t0;
  int outside = 0;
  for (int i = 0; i < 3; ++i) outside += x[i] < -e[i] || x[i] > e[i];
  float hitT = t0;
  if (outside >= 2) {
    // Entered by an edge or corner region of the grown box: the rounded part decides.
    const Vec3 corner(x.x < 0 ? -e.x : e.x, x.y < 0 ? -e.y : e.y, x.z < 0 ? -e.z : e.z);
    bool hit = false;
    float best = length;
    for (int i = 0; i < 3; ++i) {
      const bool out = x[i] < -e[i] || x[i] > e[i];
      if (outside == 2 && out) continue;  // an edge region: only the edge along the inside axis
      Vec3 other = corner;
      other[i] = -corner[i];
      float te;
      Vec3 ne;
      if (RayCapsule(p, d, corner, other, r, best, te, ne) && te <= best) {
        best = te;
        hit = true;
      }
    }
    if (!hit) return 0;
    hitT = best;
  }
  const Vec3 at = p + d * hitT;
  const Vec3 closest = glm::clamp(at, -e, e);
  Vec3 n = at - closest;
  const float nl = glm::length(n);
  if (nl < 1e-6f) return -1;
  n /= nl;
  t = hitT;
  normal = ToVec(basis * ToBt(n));
  point = ToVec(pose(ToBt(closest + n * margin)));
  return 1;
}

// A capsule along y whose pose keeps y up (controllers never turn their capsule).
bool IsUpright(const btCapsuleShape& capsule, const btCollisionObject& o) {
  const btMatrix3x3& basis = o.getWorldTransform().getBasis();
  return capsule.getUpAxis() == 1 && basis[1][1] >= 1 - 1e-7f;
}

}  // namespace

void CharacterController::GatherCandidates(const Vec3& min, const Vec3& max) {
  std::vector<Collider*>& candidates = physics_->moveCandidates_;
  candidates.clear();
  gatherMin_ = min;
  gatherMax_ = max;
  PhysicsWorld& physics = *physics_;
  // Statics come from the grid (or the few added since it was built), the rest from the movers grid.
  physics.RefreshGrid();
  physics.grid_.Query(min, max, layers::kAll, false, [&](Collider* c, const QueryShape&) {
    if (c->inWorld_ && physics.MayTouch(*this, *c)) candidates.push_back(c);
  });
  for (Collider* c : physics.pendingStatics_) {
    const btBroadphaseProxy* proxy = c->btObject_->getBroadphaseHandle();
    if (Overlaps(proxy->m_aabbMin, proxy->m_aabbMax, min, max) && !c->builtTrigger_ && physics.MayTouch(*this, *c))
      candidates.push_back(c);
  }
  const size_t firstMover = candidates.size();
  physics.moverGrid_.Query(min, max, layers::kAll, false, [&](Collider* c) {
    const btBroadphaseProxy* proxy = c->btObject_->getBroadphaseHandle();
    if (Overlaps(proxy->m_aabbMin, proxy->m_aabbMax, min, max) && c->inWorld_ && physics.MayTouch(*this, *c))
      candidates.push_back(c);
  });
  // The sweeps keep the first of equally near hits, so the movers go in an order that depends on
  // who they are, not on the cells they were filed in.
  std::sort(candidates.begin() + static_cast<std::ptrdiff_t>(firstMover), candidates.end(),
            [](const Collider* a, const Collider* b) { return a->id_ < b->id_; });
}

bool CharacterController::Sweep(const Vec3& from, const Vec3& to, SweepHit& hit) {
  hit = SweepHit{};
  const Vec3 motion = to - from;
  if (glm::dot(motion, motion) < kTiny * kTiny) return false;
  const Vec3 dir = glm::normalize(motion);
  const auto* capsule = static_cast<const btCapsuleShape*>(shape_.get());
  const float r = capsule->getRadius(), halfLine = capsule->getHalfHeight();
  const Vec3 ext(r, halfLine + r, r);
  const Vec3 smin = glm::min(from, to) - ext, smax = glm::max(from, to) + ext;
  // Normally inside what the move gathered; a sweep reaching further gathers again.
  if (glm::any(glm::lessThan(smin, gatherMin_)) || glm::any(glm::greaterThan(smax, gatherMax_)))
    GatherCandidates(glm::min(smin, gatherMin_) - Vec3(0.5f), glm::max(smax, gatherMax_) + Vec3(0.5f));

  SweepCallback cb(dir, &hit.fraction, &hit.point, &hit.normal, &hit.collider);
  const btQuaternion identity(0, 0, 0, 1);
  const btTransform fromT(identity, ToBt(from)), toT(identity, ToBt(to));
  const bool straightDown = motion.x == 0 && motion.z == 0 && motion.y < 0;
  const float length = -motion.y;
  for (Collider* c : physics_->moveCandidates_) {
    btCollisionObject* o = c->btObject_.get();
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!Overlaps(proxy->m_aabbMin, proxy->m_aabbMax, smin, smax)) continue;
    const btCollisionShape* shape = c->shape_.get();
    if (straightDown && shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      float t;
      Vec3 n, p;
      const int res = DownSweepBox(from - Vec3(0, halfLine, 0), halfLine, r, length,
                                   *static_cast<const btBoxShape*>(shape), o->getWorldTransform(), t, n, p);
      if (res == 0) continue;
      if (res == 1) {
        btCollisionWorld::LocalConvexResult result(o, nullptr, ToBt(n), ToBt(p), t / length);
        cb.addSingleResult(result, true);
        continue;
      }
    }
    if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE && IsUpright(*static_cast<const btCapsuleShape*>(shape), *o)) {
      // Another controller (or an upright capsule): closed form, unless they touch at the start.
      const auto* other = static_cast<const btCapsuleShape*>(shape);
      float t;
      Vec3 n, p;
      const CapsuleSweep res = SweepUprightCapsules(from, motion, halfLine, r, ToVec(o->getWorldTransform().getOrigin()),
                                                    other->getHalfHeight(), other->getRadius(), t, n, p);
      if (res == CapsuleSweep::Miss) continue;
      if (res == CapsuleSweep::Touch) {
        btCollisionWorld::LocalConvexResult result(o, nullptr, ToBt(n), ToBt(p), t);
        cb.addSingleResult(result, true);
        continue;
      }
    }
    btCollisionWorld::objectQuerySingle(capsule, fromT, toT, o, shape, o->getWorldTransform(), cb, 0);
  }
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
  if (touches_.capacity() < 8) touches_.reserve(8);  // once: later moves meeting a few colliders allocate nothing
  travelled_ = 0;
  const Vec3 start = worldCenter();
  Vec3 pos = start;
  CollisionFlags flags = CollisionFlags::None;
  const bool wasGrounded = isGrounded();
  const float probe = std::max(skinWidth, 0.001f) * 2;
  {
    // Everything this move's sweeps can reach: the slides, the step up and down, the probe.
    const auto* capsule = static_cast<const btCapsuleShape*>(shape_.get());
    const float reach = glm::length(motion) + stepOffset * std::abs(transform().lossyScale().y) +
                        3 * std::max(skinWidth, 0.001f) + probe + 0.05f;
    const Vec3 ext = Vec3(capsule->getRadius(), capsule->getHalfHeight() + capsule->getRadius(), capsule->getRadius()) +
                     Vec3(reach);
    GatherCandidates(start - ext, start + ext);
  }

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
