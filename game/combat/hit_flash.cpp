/*
 * Raises the emission of the materials on the creature's mesh renderers to color, then puts the
 * old emissions back. Flash saves them and starts the timer, Update runs it down, and Restore ends
 * the flash, also when the component is disabled.
 */
#include "game/combat/hit_flash.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace tf::game {

TF_REGISTER_COMPONENT(HitFlash);

void HitFlash::Describe(ClassBuilder<HitFlash>& b) { b.Field("seconds", &HitFlash::seconds).Field("color", &HitFlash::color); }

void HitFlash::Flash() {
  if (seconds <= 0) return;
  // Saving only when no flash runs keeps the flash colour itself from being stored as the
  // original.
  if (!flashing()) {
    renderers_.clear();
    counts_.clear();
    emissions_.clear();
    for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>()) {
      renderers_.emplace_back(r);
      counts_.push_back(r->materials.size());
      for (const Material& m : r->materials) emissions_.push_back(m.emission);
    }
  }
  for (const Ref<MeshRenderer>& ref : renderers_)
    if (MeshRenderer* r = ref.Get())
      for (Material& m : r->materials) m.emission = color;
  remaining_ = seconds;
}

void HitFlash::Update() {
  if (!flashing()) return;
  remaining_ -= world().time().deltaTime();
  if (remaining_ <= 0) Restore();
}

void HitFlash::OnDisable() {
  if (flashing()) Restore();
}

void HitFlash::Restore() {
  remaining_ = 0;
  size_t next = 0;
  for (size_t k = 0; k < renderers_.size(); ++k) {
    MeshRenderer* r = renderers_[k].Get();
    const size_t count = counts_[k];
    // A renderer whose material list changed meanwhile (a new skin) keeps what it was given.
    if (r && r->materials.size() == count)
      for (size_t i = 0; i < count; ++i) r->materials[i].emission = emissions_[next + i];
    // Skipped renderers advance too: with counts 2 and 3, the second one's colours start at index
    // 2 either way.
    next += count;
  }
}

}  // namespace tf::game
