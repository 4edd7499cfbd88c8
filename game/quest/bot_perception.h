#pragma once
// What a person at the screen knows of the things a quest sends them after. A thing counts as
// seen when it shows on the main camera's screen, within the fog's reach and with no scenery
// (walls, rocks, the sea floor) between the camera and it. What was seen reaches the bot only
// after the reaction time, through a delay line of snapshots; the last place each thing was seen
// stays remembered until the bot looks at that place again, or comes to it, and finds it gone.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"
#include "game/quest/human_limits.h"

namespace tf {
class Camera;
class GameObject;
class World;
}  // namespace tf

namespace tf::game {

/// Whether `point` shows on `camera`'s screen (in front, inside the picture, before the fog hides
/// it) and no scenery stands between the camera and it. Colliders of `target` itself and of
/// creatures never hide it. `hits` is scratch space for the ray, kept by the caller.
bool InSight(World& world, const Camera& camera, const Vec3& point, const GameObject* target, std::vector<RaycastHit>& hits);

/// Whether a collider's object is scenery that hides what is behind it.
bool IsScenery(const GameObject& object);

class BotPerception {
 public:
  /// Things looked at in one frame at most; more are not seen that frame.
  static constexpr int kMaxSightings = 64;
  /// Snapshots the delay line holds; they are taken at most every kReactionSeconds / 16, so the
  /// line always reaches back past the reaction time.
  static constexpr int kSnapshots = 24;

  struct Memory {
    ObjectRef object;
    Vec3 position{0};
    double seenAt = -1;  // when it was seen (the moment on screen, not when the bot learnt it)
    double missingSince = -1;  // since when its remembered place shows empty, or -1
  };

  explicit BotPerception(float reactionSeconds = human::kReactionSeconds);

  /// Within this distance of where it stands, the bot knows a remembered place by being there.
  static constexpr float kReachOfHand = 3;

  /// Starts a frame's look at `now` through `camera`, the bot standing at `self`.
  void BeginLook(World& world, const Camera* camera, const Vec3& self, double now);
  /// Looks for `thing` this frame (call for every thing that matters, between BeginLook and EndLook).
  void Look(GameObject& thing);
  /// Ends the frame's look: the snapshot of the reaction time ago reaches the memory.
  void EndLook();
  /// The memory of `thing` (seen at least the reaction time ago), or null when unknown.
  const Memory* Recall(const GameObject& thing) const;
  bool Known(const GameObject& thing) const { return Recall(thing) != nullptr; }
  /// Forgets everything (a new quest).
  void Clear();
  float reactionSeconds() const { return reactionSeconds_; }

 private:
  struct Sighting {
    ObjectRef object;
    Vec3 position{0};
  };
  struct Snapshot {
    double at = -1;
    int count = 0;
    std::array<Sighting, kMaxSightings> seen{};
  };
  Memory* Slot(const GameObject& thing);

  float reactionSeconds_;
  World* world_ = nullptr;
  const Camera* camera_ = nullptr;
  double now_ = 0;
  Vec3 self_{0};
  Snapshot current_;
  std::array<Snapshot, kSnapshots> line_{};
  int newest_ = -1;
  double lastTaken_ = -1e9;
  std::array<Memory, kMaxSightings> memory_{};
  std::vector<RaycastHit> hits_;
};

}  // namespace tf::game
