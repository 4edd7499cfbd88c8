#pragma once
// The parts of a model that clips move, found by name under the model's root (the first word of
// the name, case-insensitive: "Body", "Tail", "Fin", "Jaw", "Leg", "Head"; "TailTip" is a tail,
// "FinLeft" a fin). Each part's local pose at binding time is its rest pose; every sample starts
// from rest and adds the weighted offsets of the clips that play, so nothing drifts.

#include <cstdint>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace tf {

class Transform;

/// The role of a part, from its name.
enum class PartRole : uint8_t { Body, Tail, Fin, Jaw, Leg, Head };

class PoseRig {
 public:
  static constexpr int kMaxParts = 32;

  struct Part {
    ObjectRef object;              // reads empty once the part is destroyed
    Transform* transform = nullptr;  // valid while `object` is
    PartRole role = PartRole::Body;
    float side = 0;   // -1 left, 1 right, 0 centre (from the rest position's x)
    float front = 0;  // -1 behind, 1 ahead of the model's centre (from the rest position's z)
    Vec3 restPosition{0};
    Quat restRotation{1, 0, 0, 0};
    // Accumulated during one sample.
    Vec3 offsetPosition{0};
    Vec3 offsetEuler{0};
  };

  /// Finds the parts under `root` (not `root` itself) and records their rest poses.
  void Bind(Transform& root);
  bool bound() const { return bound_; }
  const std::vector<Part>& parts() const { return parts_; }
  /// Index of the part that is `t`, or -1.
  int IndexOf(const Transform* t) const;
  /// Bit mask of the parts that are `t` or, when `recursive`, below it.
  uint32_t MaskUnder(const Transform& t, bool recursive) const;

  /// Clears the offsets of every part (start of a sample).
  void BeginSample();
  /// Adds `clip` at `seconds` into the pass with `weight` to the parts in `mask`.
  void Accumulate(const AnimationClip& clip, float seconds, float weight, uint32_t mask);
  /// The same with one weight per part (`weights` has parts().size() entries; 0 skips a part).
  void AccumulateWeighted(const AnimationClip& clip, float seconds, const float* weights);
  /// Writes rest + offsets to the parts' transforms (only those that change).
  void Apply();

  /// The part role a name stands for; false when the name names no part.
  static bool RoleOf(std::string_view name, PartRole& role);

 private:
  std::vector<Part> parts_;
  bool bound_ = false;
};

/// Adds one recipe's offsets at normalised time `u` (0..1 over the pass) and periodic phase
/// `phase` (radians) to `part`, scaled by `weight`.
void AddRecipeOffsets(const AnimationClip& clip, float u, float phase, float weight, PoseRig::Part& part);

}  // namespace tf
