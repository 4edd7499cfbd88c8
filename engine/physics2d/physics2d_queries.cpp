// Point and ray queries of the 2D world.

#include <algorithm>
#include <cmath>

#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics2d_world.h"

namespace tf {

namespace {
// The range test keeps the shift below 32, so a layer outside 0 to 31 matches no mask, not even
// kAllLayers2D. Layer 3 passes mask 8, since 8 >> 3 is 1.
bool InMask(const Collider2D& c, uint32_t mask) {
  const int layer = c.gameObject().layer();
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// `fn` is held by reference, so the callable has to outlive the query. The box query only narrows
// the search; TestPoint decides.
template <class Fn>
class PointQuery final : public b2QueryCallback {
 public:
  PointQuery(b2Vec2 p, Fn& fn) : p_(p), fn_(fn) {}
  bool ReportFixture(b2Fixture* f) override {
    if (f->TestPoint(p_)) fn_(f);
    return true;
  }

 private:
  b2Vec2 p_;
  Fn& fn_;
};

// Box2D reports fixtures in no set order; each accepted hit shortens the ray, so the one left at
// the end is the nearest.
class RayQuery final : public b2RayCastCallback {
 public:
  RayQuery(uint32_t mask, bool triggers) : mask_(mask), triggers_(triggers) {}
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    Collider2D* c = ColliderOf(f);
    if (!c || (f->IsSensor() && !triggers_) || !InMask(*c, mask_)) return -1;  // ignore and go on
    // Equal fractions keep the earlier collider, so the answer does not depend on tree order.
    if (hit.collider && fraction == hit.fraction && hit.collider->id() < c->id()) return fraction;
    hit.collider = c;
    hit.point = FromB2(point);
    hit.normal = FromB2(normal);
    hit.fraction = fraction;
    return fraction;  // clip the ray here: only nearer hits matter now
  }
  RaycastHit2D hit;

 private:
  uint32_t mask_;
  bool triggers_;
};
}  // namespace

// A non-finite point returns before the sync, without calling onHit. onHit runs once per fixture,
// so a collider made of several can arrive repeatedly.
template <class Fn>
void Physics2DWorld::QueryPoint(Vec2 point, uint32_t layerMask, Fn&& onHit) {
  if (!IsFinite(point)) {
    log::Warning("Physics2D: point query at a non-finite point; nothing found");
    return;
  }
  SyncTransforms();
  auto filter = [&](b2Fixture* f) {
    Collider2D* c = ColliderOf(f);
    if (!c || (f->IsSensor() && !queriesHitTriggers) || !InMask(*c, layerMask)) return;
    onHit(c);
  };
  PointQuery<decltype(filter)> query(ToB2(point), filter);
  b2AABB box;
  box.lowerBound = ToB2(point - Vec2(1e-4f));
  box.upperBound = ToB2(point + Vec2(1e-4f));
  b2_->QueryAABB(&query, box);
}

Collider2D* Physics2DWorld::OverlapPoint(Vec2 point, uint32_t layerMask) {
  Collider2D* best = nullptr;
  float bestZ = 0;
  QueryPoint(point, layerMask, [&](Collider2D* c) {
    const float z = c->transform().position().z;
    // The lowest z wins and equal z goes to the lower id, so the answer does not depend on the
    // order of the reports.
    if (!best || z < bestZ || (z == bestZ && c->id() < best->id())) {
      best = c;
      bestZ = z;
    }
  });
  return best;
}

int Physics2DWorld::OverlapPointAll(Vec2 point, std::vector<Collider2D*>& out, uint32_t layerMask) {
  out.clear();
  pointHits_.clear();
  QueryPoint(point, layerMask, [&](Collider2D* c) { pointHits_.push_back({c->transform().position().z, c}); });
  // Sorting by z and then id puts repeats of a collider side by side, so the loop below can drop
  // them by looking at the last entry alone.
  std::sort(pointHits_.begin(), pointHits_.end(), [](const auto& a, const auto& b) {
    return a.first < b.first || (a.first == b.first && a.second->id() < b.second->id());
  });
  for (const auto& [z, c] : pointHits_)
    if (out.empty() || out.back() != c) out.push_back(c);  // several fixtures of one collider
  return static_cast<int>(out.size());
}

std::vector<Collider2D*> Physics2DWorld::OverlapPointAll(Vec2 point, uint32_t layerMask) {
  std::vector<Collider2D*> out;
  OverlapPointAll(point, out, layerMask);
  return out;
}

RaycastHit2D Physics2DWorld::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
  const float length = glm::length(direction);
  if (!IsFinite(origin) || !std::isfinite(length) || length < 1e-9f || std::isnan(distance)) {
    log::Warning("Physics2D: ray cast with a bad origin or direction; nothing hit");
    return {};
  }
  // NaN was turned away above; a zero or negative distance is a quiet miss.
  if (!(distance > 0)) return {};
  // Box2D needs an end point; a very long ray stands for an endless one.
  const float reach = std::min(distance, 1e6f);
  SyncTransforms();
  // Dividing by the length makes the distance count in world units: direction (0, 2) with distance
  // 5 ends 5 up, not 10.
  const Vec2 end = origin + direction / length * reach;
  RayQuery query(layerMask, queriesHitTriggers);
  b2_->RayCast(&query, ToB2(origin), ToB2(end));
  RaycastHit2D hit = query.hit;
  if (hit.collider) {
    hit.rigidbody = hit.collider->attachedRigidbody();
    // The fraction refers to the capped reach, not to the distance asked for: 0.25 of a reach of 8
    // gives 2.
    hit.distance = hit.fraction * reach;
  }
  return hit;
}

}  // namespace tf
