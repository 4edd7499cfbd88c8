#include "game/quest/bot_perception.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "game/world/sea_terrain.h"

namespace tf::game {

namespace {
// Below this share of a thing showing through the fog a person no longer makes it out.
constexpr float kFogHides = 0.15f;
}  // namespace

bool IsScenery(const GameObject& object) {
  return object.CompareTag("Wall") || object.GetComponentInParent<SeaTerrain>() != nullptr;
}

bool InSight(World& world, const Camera& camera, const Vec3& point, const GameObject* target, std::vector<RaycastHit>& hits) {
  const Vec3 v = camera.WorldToViewportPoint(point);
  if (!(v.z > camera.nearClipPlane && v.z < camera.farClipPlane)) return false;
  if (!(v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1)) return false;
  const Vec3 eye = camera.transform().position();
  const Vec3 to = point - eye;
  const float distance = std::sqrt(glm::dot(to, to));
  if (world.State<RenderSettings>().FogVisibility(distance) < kFogHides) return false;
  PhysicsWorld* physics = world.GetSystem<PhysicsWorld>();
  if (!physics || distance < 1e-3f) return true;
  physics->RaycastAll(eye, to / distance, distance, layers::kAll, hits, QueryTriggers::Ignore);
  for (const RaycastHit& h : hits) {
    if (!h.gameObject) continue;
    if (target && (h.gameObject == target || h.gameObject->transform().IsChildOf(*target))) continue;
    if (IsScenery(*h.gameObject)) return false;
  }
  return true;
}

BotPerception::BotPerception(float reactionSeconds) : reactionSeconds_(reactionSeconds) {
  hits_.reserve(32);
}

void BotPerception::Clear() {
  for (Memory& m : memory_) m = Memory{};
  for (Snapshot& s : line_) s.at = -1, s.count = 0;
  newest_ = -1;
  lastTaken_ = -1e9;
}

void BotPerception::BeginLook(World& world, const Camera* camera, const Vec3& self, double now) {
  world_ = &world;
  self_ = self;
  camera_ = camera;
  now_ = now;
  current_.at = now;
  current_.count = 0;
}

void BotPerception::Look(GameObject& thing) {
  if (!world_ || !camera_) return;
  const Vec3 position = thing.transform().position();
  if (InSight(*world_, *camera_, position, &thing, hits_)) {
    if (current_.count < kMaxSightings) current_.seen[static_cast<size_t>(current_.count++)] = Sighting{&thing, position};
    for (Memory& m : memory_)
      if (m.object.Get() == &thing) m.missingSince = -1;
    return;
  }
  // Not there now: a remembered place in plain view, or reached, that stays empty for the
  // reaction time is given up, as a person stops looking for what has swum off.
  Memory* m = nullptr;
  for (Memory& e : memory_)
    if (e.object.Get() == &thing) m = &e;
  const auto checked = [&](const Vec3& place) {
    const Vec3 d = place - self_;
    return glm::dot(d, d) < kReachOfHand * kReachOfHand || InSight(*world_, *camera_, place, &thing, hits_);
  };
  if (!m || !checked(m->position)) {
    if (m) m->missingSince = -1;
    return;
  }
  if (m->missingSince < 0) m->missingSince = now_;
  else if (now_ - m->missingSince >= reactionSeconds_) *m = Memory{};
}

void BotPerception::EndLook() {
  // Take a snapshot often enough that the line reaches back past the reaction time.
  if (newest_ < 0 || now_ - lastTaken_ >= reactionSeconds_ / 16) {
    newest_ = (newest_ + 1) % kSnapshots;
    line_[static_cast<size_t>(newest_)] = current_;
    lastTaken_ = now_;
  }
  // The newest snapshot at least the reaction time old is what the bot knows now.
  const Snapshot* known = nullptr;
  for (int i = 0; i < kSnapshots; ++i) {
    const Snapshot& s = line_[static_cast<size_t>((newest_ - i + kSnapshots) % kSnapshots)];
    if (s.at >= 0 && now_ - s.at >= reactionSeconds_) {
      known = &s;
      break;
    }
  }
  if (!known) return;
  for (int i = 0; i < known->count; ++i) {
    const Sighting& s = known->seen[static_cast<size_t>(i)];
    GameObject* thing = s.object.Get();
    if (!thing) continue;
    Memory* m = Slot(*thing);
    if (m->object.Get() == thing && m->seenAt > known->at) continue;  // a later sighting is already known
    if (m->object.Get() != thing) m->missingSince = -1;
    m->object = thing;
    m->position = s.position;
    m->seenAt = known->at;
  }
}

const BotPerception::Memory* BotPerception::Recall(const GameObject& thing) const {
  for (const Memory& m : memory_)
    if (m.object.Get() == &thing && m.seenAt >= 0) return &m;
  return nullptr;
}

BotPerception::Memory* BotPerception::Slot(const GameObject& thing) {
  Memory* oldest = &memory_[0];
  for (Memory& m : memory_) {
    if (m.object.Get() == &thing) return &m;
    if (!m.object || (oldest->object && m.seenAt < oldest->seenAt)) oldest = &m;
  }
  return oldest;
}

}  // namespace tf::game
