/*
 * Finds a model's movable parts by name and poses them. Bind runs first and stores the rest poses;
 * a sample is then BeginSample, the Accumulate or AccumulateWeighted calls, and Apply. In between,
 * weighted offsets add up inside each part, and transforms are written only in Apply. A part's
 * index in parts_ is also its bit in the masks and its slot in the weight array, so masks and
 * indices must not be kept across a new Bind.
 */
#include "engine/anim/pose_rig.h"

#include <cctype>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace tf {
namespace {

struct RoleName {
  const char* word;
  PartRole role;
};
constexpr RoleName kRoles[] = {{"body", PartRole::Body}, {"tail", PartRole::Tail}, {"fin", PartRole::Fin},
                               {"jaw", PartRole::Jaw},   {"leg", PartRole::Leg},   {"head", PartRole::Head}};

void Collect(const Transform& t, std::vector<PoseRig::Part>& out, bool& overflow) {
  for (GameObject* child : t.children()) {
    PartRole role;
    if (PoseRig::RoleOf(child->name(), role)) {
      // Masks give each part one bit of a uint32_t; a 33rd part would need a shift by 32, which is
      // undefined.
      if (out.size() < PoseRig::kMaxParts) {
        PoseRig::Part p;
        p.object = child;
        p.transform = &child->transform();
        p.role = role;
        p.restPosition = p.transform->localPosition();
        p.restRotation = p.transform->localRotation();
        const float x = p.restPosition.x, z = p.restPosition.z;
        // The dead zone keeps tiny offsets from picking a side: x = 0.00005 gives 0, x = -0.2
        // gives -1. Recipes multiply fin roll by side, so a centred fin doesn't roll.
        p.side = x < -1e-4f ? -1.0f : (x > 1e-4f ? 1.0f : 0.0f);
        p.front = z < -1e-4f ? -1.0f : (z > 1e-4f ? 1.0f : 0.0f);
        out.push_back(p);
      } else {
        overflow = true;
      }
    }
    // Descends even when the child is no part, so parts below plain grouping objects are found
    // too.
    Collect(child->transform(), out, overflow);
  }
}

}  // namespace

bool PoseRig::RoleOf(std::string_view name, PartRole& role) {
  // The first word: letters up to a capital, digit, space or underscore ("FinL", "Tail_2").
  size_t n = 0;
  while (n < name.size()) {
    const unsigned char ch = static_cast<unsigned char>(name[n]);
    if (!std::isalpha(ch)) break;
    // A capital ends the word only after the first letter: "FinL" gives "Fin", while "Finger"
    // stays whole and matches no role.
    if (n > 0 && std::isupper(ch)) break;
    ++n;
  }
  const std::string_view word = name.substr(0, n);
  for (const RoleName& r : kRoles) {
    const std::string_view w = r.word;
    if (w.size() != word.size()) continue;
    bool same = true;
    for (size_t i = 0; i < w.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(word[i])) == w[i];
    if (same) {
      role = r.role;
      return true;
    }
  }
  return false;
}

void PoseRig::Bind(Transform& root) {
  parts_.clear();
  bool overflow = false;
  // The current local pose becomes the rest pose, so binding again after Apply would record the
  // animated pose as rest.
  Collect(root, parts_, overflow);
  if (overflow)
    log::Warning("PoseRig: more than 32 animated parts under '" + root.gameObject().name() + "'; the rest stay still");
  bound_ = true;
}

int PoseRig::IndexOf(const Transform* t) const {
  for (size_t i = 0; i < parts_.size(); ++i)
    if (parts_[i].transform == t) return static_cast<int>(i);
  return -1;
}

uint32_t PoseRig::MaskUnder(const Transform& t, bool recursive) const {
  uint32_t mask = 0;
  for (size_t i = 0; i < parts_.size(); ++i) {
    // The transform pointer is valid only while the object lives, so object is tested first.
    if (!parts_[i].object) continue;
    const Transform* p = parts_[i].transform;
    if (p == &t || (recursive && p->IsChildOf(t.gameObject()))) mask |= 1u << i;
  }
  return mask;
}

void PoseRig::BeginSample() {
  for (Part& p : parts_) {
    p.offsetPosition = Vec3(0);
    p.offsetEuler = Vec3(0);
  }
}

void PoseRig::Accumulate(const AnimationClip& clip, float seconds, float weight, uint32_t mask) {
  // Written as !(weight > 0) so that NaN is dropped along with zero and negative weights.
  if (clip.recipe == PoseRecipe::None || !(weight > 0)) return;
  const float length = clip.length > 0 ? clip.length : 1.0f / 60.0f;
  float u = seconds / length;
  u = u < 0 ? 0 : (u > 1 ? 1 : u);
  // With cycles = 2, u = 0.25 gives a phase of pi, half of the first cycle.
  const float phase = 6.28318531f * clip.cycles * u;
  for (size_t i = 0; i < parts_.size(); ++i)
    if (mask & (1u << i)) AddRecipeOffsets(clip, u, phase, weight, parts_[i]);
}

void PoseRig::AccumulateWeighted(const AnimationClip& clip, float seconds, const float* weights) {
  if (clip.recipe == PoseRecipe::None) return;
  const float length = clip.length > 0 ? clip.length : 1.0f / 60.0f;
  float u = seconds / length;
  u = u < 0 ? 0 : (u > 1 ? 1 : u);
  const float phase = 6.28318531f * clip.cycles * u;
  for (size_t i = 0; i < parts_.size(); ++i)
    if (weights[i] > 0) AddRecipeOffsets(clip, u, phase, weights[i], parts_[i]);
}

void PoseRig::Apply() {
  for (Part& p : parts_) {
    if (!p.object) continue;
    const Vec3 pos = p.restPosition + p.offsetPosition;
    // Multiplying on the right turns the part in its own rest frame. Without an offset the rest
    // rotation is copied as it is, so rounding can't make the comparison below see a change.
    const Quat rot = p.offsetEuler == Vec3(0) ? p.restRotation : p.restRotation * math::Euler(p.offsetEuler);
    // Unchanged parts keep their transform version, so nothing downstream re-syncs for them.
    if (pos != p.transform->localPosition()) p.transform->SetLocalPosition(pos);
    if (rot != p.transform->localRotation()) p.transform->SetLocalRotation(rot);
  }
}

}  // namespace tf
