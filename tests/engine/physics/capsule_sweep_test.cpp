// The sweep of an upright capsule against another (Bullet's steps over a closed-form distance),
// checked against Bullet's convex cast of the same two capsules on many seeded cases, and a
// controller walking into another.

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/game_object.h"
#include "engine/physics/capsule_sweep.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "tests/engine/physics/physics_recorder.h"

namespace tf::test {
namespace {

using physics_detail::CapsuleSweep;
using physics_detail::SweepUprightCapsules;

struct Capsule {
  Vec3 centre{0};
  float halfLine = 0.5f;
  float radius = 0.5f;
};

struct BulletHit {
  bool hit = false;
  float fraction = 1;
  Vec3 normal{0}, point{0};
};

// Bullet's own answer: the convex cast the controller used for every pair before.
BulletHit BulletSweep(const Capsule& mover, const Vec3& motion, const Capsule& other) {
  btCapsuleShape moving(mover.radius, 2 * mover.halfLine), target(other.radius, 2 * other.halfLine);
  btCollisionObject object;
  object.setCollisionShape(&target);
  object.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(other.centre.x, other.centre.y, other.centre.z)));
  const btVector3 from(mover.centre.x, mover.centre.y, mover.centre.z);
  const btVector3 to = from + btVector3(motion.x, motion.y, motion.z);
  btCollisionWorld::ClosestConvexResultCallback cb(from, to);
  btCollisionWorld::objectQuerySingle(&moving, btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to), &object, &target,
                                      object.getWorldTransform(), cb, 0);
  BulletHit out;
  out.hit = cb.hasHit();
  if (!out.hit) return out;
  const btVector3 n = cb.m_hitNormalWorld.normalized();
  out.fraction = cb.m_closestHitFraction;
  out.normal = Vec3(n.x(), n.y(), n.z());
  out.point = Vec3(cb.m_hitPointWorld.x(), cb.m_hitPointWorld.y(), cb.m_hitPointWorld.z());
  return out;
}

// The gap between the two capsules with the mover's centre at `at`.
float Gap(const Capsule& mover, const Vec3& at, const Capsule& other) {
  const float lo = std::max(at.y - mover.halfLine, other.centre.y - other.halfLine);
  const float hi = std::min(at.y + mover.halfLine, other.centre.y + other.halfLine);
  // Nearest heights on the two segments: any shared one, or the facing ends.
  float ya, yb;
  if (lo <= hi) {
    ya = yb = (lo + hi) * 0.5f;
  } else if (at.y > other.centre.y) {
    ya = at.y - mover.halfLine;
    yb = other.centre.y + other.halfLine;
  } else {
    ya = at.y + mover.halfLine;
    yb = other.centre.y - other.halfLine;
  }
  const Vec3 d(at.x - other.centre.x, ya - yb, at.z - other.centre.z);
  return glm::length(d) - mover.radius - other.radius;
}

enum class Kind { Aimed, Vertical, Horizontal, Glancing, NearMiss, TouchingAtStart, OverlappingAtStart };

const char* Name(Kind k) {
  switch (k) {
    case Kind::Aimed: return "aimed";
    case Kind::Vertical: return "vertical (stacked)";
    case Kind::Horizontal: return "horizontal (side by side)";
    case Kind::Glancing: return "glancing";
    case Kind::NearMiss: return "near miss";
    case Kind::TouchingAtStart: return "touching at the start";
    case Kind::OverlappingAtStart: return "overlapping at the start";
  }
  return "?";
}

// One seeded case of a kind: the two capsules and the motion.
struct Case {
  Capsule mover, other;
  Vec3 motion{0};
};

Case MakeCase(Kind kind, std::mt19937& rng) {
  std::uniform_real_distribution<float> unit(0, 1);
  auto range = [&](float a, float b) { return a + (b - a) * unit(rng); };
  Case c;
  c.other = {Vec3(range(-5, 5), range(-1, 1), range(-5, 5)), range(0, 1.2f), range(0.2f, 1.0f)};
  c.mover.halfLine = range(0, 1.2f);
  c.mover.radius = range(0.2f, 1.0f);
  const float r = c.mover.radius + c.other.radius;
  const float h = c.mover.halfLine + c.other.halfLine;
  const float angle = range(0, 6.2831853f);
  const Vec3 side(std::cos(angle), 0, std::sin(angle));          // from the other towards the mover, flat
  const Vec3 across(-side.z, 0, side.x);                          // flat and square to it
  switch (kind) {
    case Kind::Aimed: {
      const Vec3 dir = glm::normalize(Vec3(side.x, range(-0.8f, 0.8f), side.z));
      c.mover.centre = c.other.centre + dir * (r + h + range(0.2f, 3.0f));
      const Vec3 target = c.other.centre + Vec3(range(-0.5f, 0.5f) * r, range(-h, h), range(-0.5f, 0.5f) * r);
      c.motion = (target - c.mover.centre) * range(0.5f, 1.5f);
      break;
    }
    case Kind::Vertical: {
      const float offset = range(0, 0.9f) * r;  // within reach of the ends
      const float above = unit(rng) < 0.5f ? 1.0f : -1.0f;
      c.mover.centre = c.other.centre + side * offset + Vec3(0, above * (h + r + range(0.1f, 2.0f)), 0);
      c.motion = Vec3(0, -above * range(0.5f, 4.0f), 0);
      break;
    }
    case Kind::Horizontal: {
      c.mover.centre = c.other.centre + side * (r + range(0.1f, 2.0f)) + Vec3(0, range(-h, h), 0);
      c.motion = -side * range(0.5f, 3.0f) + across * range(-0.3f, 0.3f);
      break;
    }
    case Kind::Glancing: {
      // Passing with the axes r (1 - d) apart: a touch that meets the surface at a shallow angle.
      const float pass = r * (1 - range(0.02f, 0.1f));
      c.mover.centre = c.other.centre + side * range(1.0f, 3.0f) * r + across * pass + Vec3(0, range(-h, h) * 0.5f, 0);
      c.motion = -side * 5.0f * r;
      break;
    }
    case Kind::NearMiss: {
      const float pass = r + range(0.01f, 0.05f);
      c.mover.centre = c.other.centre + side * range(1.0f, 3.0f) * r + across * pass + Vec3(0, range(-h, h) * 0.5f, 0);
      c.motion = -side * 5.0f * r;
      break;
    }
    case Kind::TouchingAtStart: {
      c.mover.centre = c.other.centre + side * (r + range(0, 0.0015f)) + Vec3(0, range(-h, h) * 0.5f, 0);
      c.motion = -side * range(0.1f, 1.0f) + across * range(-0.5f, 0.5f);
      break;
    }
    case Kind::OverlappingAtStart: {
      c.mover.centre = c.other.centre + side * r * range(0.3f, 0.95f) + Vec3(0, range(-h, h) * 0.5f, 0);
      c.motion = -side * range(0.1f, 1.0f);
      break;
    }
  }
  return c;
}

TEST(CapsuleSweep, MatchesBulletsConvexCastOnSeededCases) {
  std::mt19937 rng(20261226);
  int touches = 0, misses = 0, undecided = 0;
  for (Kind kind : {Kind::Aimed, Kind::Vertical, Kind::Horizontal, Kind::Glancing, Kind::NearMiss, Kind::TouchingAtStart,
                    Kind::OverlappingAtStart}) {
    for (int i = 0; i < 200; ++i) {
      const Case c = MakeCase(kind, rng);
      SCOPED_TRACE(testing::Message() << Name(kind) << " #" << i);
      float t = -1;
      Vec3 n(0), p(0);
      const CapsuleSweep res = SweepUprightCapsules(c.mover.centre, c.motion, c.mover.halfLine, c.mover.radius,
                                                    c.other.centre, c.other.halfLine, c.other.radius, t, n, p);
      if (kind == Kind::TouchingAtStart || kind == Kind::OverlappingAtStart) {
        EXPECT_EQ(res, CapsuleSweep::Undecided) << "a start in contact is left to Bullet";
        undecided += res == CapsuleSweep::Undecided;
        continue;
      }
      const BulletHit ref = BulletSweep(c.mover, c.motion, c.other);
      if (kind == Kind::NearMiss) {
        EXPECT_EQ(res, CapsuleSweep::Miss);
        EXPECT_FALSE(ref.hit) << "Bullet misses it too";
        misses += res == CapsuleSweep::Miss;
        continue;
      }
      ASSERT_NE(res, CapsuleSweep::Undecided) << "the cases start apart";
      ASSERT_EQ(res == CapsuleSweep::Touch, ref.hit) << "fraction " << ref.fraction;
      if (res == CapsuleSweep::Miss) {
        ++misses;
        continue;
      }
      ++touches;
      // Both stop on the same steps, where the gap first falls under a millimetre.
      const float length = glm::length(c.motion);
      EXPECT_NEAR(t * length, ref.fraction * length, 2e-4f);
      const float gap = Gap(c.mover, c.mover.centre + c.motion * t, c.other);
      EXPECT_GE(gap, -1e-5f) << "never inside the other";
      EXPECT_LE(gap, 0.001f + 1e-5f) << "within Bullet's millimetre of the touch";
      EXPECT_GT(glm::dot(n, ref.normal), 0.9999f) << "normal " << n.x << " " << n.y << " " << n.z;
      EXPECT_LT(glm::dot(n, c.motion), 0.0f) << "the normal faces the motion";
      EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
      EXPECT_NEAR(p.x, ref.point.x, 0.01f);
      EXPECT_NEAR(p.z, ref.point.z, 0.01f);
      // Where the segments run side by side any height they share is the touch; otherwise the
      // touch is on an end and unique.
      const Vec3 at = c.mover.centre + c.motion * t;
      const float lo = std::max(at.y - c.mover.halfLine, c.other.centre.y - c.other.halfLine);
      const float hi = std::min(at.y + c.mover.halfLine, c.other.centre.y + c.other.halfLine);
      if (std::abs(n.y) < 1e-3f) {
        EXPECT_GE(ref.point.y, lo - 0.01f);
        EXPECT_LE(ref.point.y, hi + 0.01f);
        EXPECT_GE(p.y, lo - 1e-4f);
        EXPECT_LE(p.y, hi + 1e-4f);
      } else {
        EXPECT_NEAR(p.y, ref.point.y, 0.01f);
      }
    }
  }
  // The table is what it says: mostly touches, every start in contact undecided.
  EXPECT_GT(touches, 600);
  EXPECT_EQ(undecided, 400);
  EXPECT_GE(misses, 200);
}

TEST(CapsuleSweep, EdgeCases) {
  float t = -1;
  Vec3 n(0), p(0);
  // Straight down onto another's top end: the ends touch at the summed length and radii.
  ASSERT_EQ(SweepUprightCapsules({0, 5, 0}, {0, -5, 0}, 0.5f, 0.5f, {0, 0, 0}, 0.5f, 0.5f, t, n, p), CapsuleSweep::Touch);
  EXPECT_NEAR(t * 5, 5 - 2.0f, 1e-4f);
  EXPECT_NEAR(n.y, 1.0f, 1e-5f);
  EXPECT_NEAR(p.y, 1.0f, 1e-4f) << "the top of the lower capsule";
  // Side by side, head on: the axes meet at the summed radii, the normal flat.
  ASSERT_EQ(SweepUprightCapsules({4, 0.3f, 0}, {-4, 0, 0}, 0.5f, 0.4f, {0, 0, 0}, 0.5f, 0.6f, t, n, p), CapsuleSweep::Touch);
  EXPECT_NEAR(4 - t * 4, 1.0f, 1e-4f);
  EXPECT_NEAR(n.x, 1.0f, 1e-5f);
  EXPECT_NEAR(p.x, 0.6f, 1e-4f);
  EXPECT_NEAR(p.y, 0.15f, 1e-4f) << "the middle of the heights they share, 0.3 - 0.5 .. 0.5";
  // Moving away, stopping short, or passing exactly along the surface: no touch.
  EXPECT_EQ(SweepUprightCapsules({4, 0, 0}, {4, 0, 0}, 0.5f, 0.5f, {0, 0, 0}, 0.5f, 0.5f, t, n, p), CapsuleSweep::Miss);
  EXPECT_EQ(SweepUprightCapsules({4, 0, 0}, {-2.5f, 0, 0}, 0.5f, 0.5f, {0, 0, 0}, 0.5f, 0.5f, t, n, p), CapsuleSweep::Miss);
  EXPECT_EQ(SweepUprightCapsules({4, 0, 1.01f}, {-8, 0, 0}, 0.5f, 0.5f, {0, 0, 0}, 0.5f, 0.5f, t, n, p), CapsuleSweep::Miss);
  // Exactly along the surface: the gap falls under a millimetre just before the tangent point, a
  // touch whose normal is nearly square to the motion (which a controller's sweep passes, as it
  // passes every surface it moves along).
  ASSERT_EQ(SweepUprightCapsules({4, 0, 1.0f}, {-8, 0, 0}, 0.5f, 0.5f, {0, 0, 0}, 0.5f, 0.5f, t, n, p), CapsuleSweep::Touch);
  EXPECT_NEAR(t, 0.5f, 0.01f);
  EXPECT_LT(t, 0.5f);
  EXPECT_NEAR(n.z, 1.0f, 0.01f);
  // Zero motion and a capsule without a segment (a sphere) are fine.
  EXPECT_EQ(SweepUprightCapsules({4, 0, 0}, {0, 0, 0}, 0.5f, 0.5f, {0, 0, 0}, 0.5f, 0.5f, t, n, p), CapsuleSweep::Miss);
  ASSERT_EQ(SweepUprightCapsules({3, 3, 0}, {-3, -3, 0}, 0, 0.5f, {0, 0, 0}, 0, 0.5f, t, n, p), CapsuleSweep::Touch);
  EXPECT_NEAR(n.x, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(n.y, std::sqrt(0.5f), 1e-4f);
  // Passing just over the top end of a tall one: the end decides, not the side.
  EXPECT_EQ(SweepUprightCapsules({4, 2.05f, 0}, {-8, 0, 0}, 0.5f, 0.5f, {0, 0, 0}, 0.5f, 0.5f, t, n, p), CapsuleSweep::Miss);
  ASSERT_EQ(SweepUprightCapsules({4, 1.9f, 0}, {-8, 0, 0}, 0.5f, 0.5f, {0, 0, 0}, 0.5f, 0.5f, t, n, p), CapsuleSweep::Touch);
  EXPECT_GT(n.y, 0.1f) << "touches the rounded end";
}

class ControllersMeet : public WorldFixture {
 protected:
  CharacterController* Standing(const char* name, const Vec3& at, float radius) {
    GameObject* o = Make(name);
    o->transform().SetPosition(at);
    auto* cc = o->AddComponent<CharacterController>();
    cc->radius = radius;
    return cc;
  }
};

TEST_F(ControllersMeet, AWalkerStopsASkinAwayFromAnotherAndSlidesPast) {
  GameObject* ground = Make("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = Vec3(60, 1, 60);
  CharacterController* still = Standing("Still", {0, 1.08f, 0}, 0.5f);
  CharacterController* walker = Standing("Walker", {-4, 1.08f, 0}, 0.4f);
  auto* rec = walker->gameObject().AddComponent<PhysicsRecorder>();
  Step();
  for (int i = 0; i < 120; ++i) {
    walker->SimpleMove({3, 0, 0});
    Step();
  }
  const Vec3 w = walker->transform().position(), s = still->transform().position();
  EXPECT_NEAR(s.x, 0.0f, 1e-5f) << "the one standing is not pushed";
  EXPECT_LT(w.x, s.x - 0.9f + 1e-3f) << "never closer than the summed radii";
  EXPECT_GT(w.x, s.x - 0.9f - walker->skinWidth - 0.02f) << "stops about a skin width short";
  EXPECT_TRUE(walker->isGrounded());
  const ControllerColliderHit* hit = nullptr;
  for (const ControllerColliderHit& h : rec->hits)
    if (h.collider == still) hit = &h;
  ASSERT_NE(hit, nullptr);
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit->point.x, -0.5f, 0.01f) << "on the still one's surface";

  // Walking on at a slant, it slides around the other and gets past.
  for (int i = 0; i < 180; ++i) {
    walker->SimpleMove({3, 0, 0.6f});
    Step();
  }
  EXPECT_GT(walker->transform().position().x, 1.0f);
  const Vec3 d = walker->transform().position() - still->transform().position();
  EXPECT_GE(std::hypot(d.x, d.z), 0.9f - 1e-3f);
}

}  // namespace
}  // namespace tf::test
