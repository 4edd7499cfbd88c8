/*
 * Plays named clips on an object's hierarchy. Play, CrossFade, Blend and PlayQueued only edit the
 * time, weight and fade of the states; Advance moves these on by a time step, and Sample blends
 * the enabled states into one pose on the rig. Awake builds the states from the clip list, and
 * enabling or disabling the component adds it to or removes it from the AnimationSystem. Part
 * masks are worked out lazily: a change marks them dirty and the next Sample rebuilds them.
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace tf {

TF_REGISTER_COMPONENT(Animation);

namespace {
// Frame times add up in floating point; a Once clip of 0.5 s ends on the 30th frame at 60 fps.
constexpr float kEndEpsilon = 1e-4f;
}  // namespace

// --- AnimationState ---------------------------------------------------------------------------

void AnimationState::AddMixingTransform(Transform* t, bool recursive) {
  if (!t) return;
  for (Mixing& m : mixing_) {
    // An object already listed only has its flag updated, so it appears at most once.
    if (m.object.Get() == &t->gameObject()) {
      m.recursive = recursive;
      maskDirty_ = true;
      return;
    }
  }
  mixing_.push_back({&t->gameObject(), recursive});
  maskDirty_ = true;
}

void AnimationState::RemoveMixingTransform(Transform* t) {
  if (!t) return;
  // Once the list is empty, the state drives the whole rig again, since Sample reads no entries as
  // every part.
  std::erase_if(mixing_, [&](const Mixing& m) { return m.object.Get() == &t->gameObject(); });
  maskDirty_ = true;
}

// --- Animation --------------------------------------------------------------------------------

void Animation::Describe(ClassBuilder<Animation>& b) {
  b.Field("clips", &Animation::clips)
      .Field("clip", &Animation::clip)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Field("wrapMode", &Animation::wrapMode);
}

void Animation::Awake() {
  // Drops the old states, so pointers obtained from State before this call no longer hold.
  states_.clear();
  for (const AnimationClip& c : clips) AddClip(c);
}

void Animation::OnEnable() {
  if (!registered_) {
    AnimationSystem::Of(world()).Add(this);
    registered_ = true;
  }
  // Runs on every enable, not just the first.
  if (playAutomatically && !clip.empty()) Play(clip);
}

void Animation::OnDisable() {
  if (registered_) {
    if (AnimationSystem* s = world().GetSystem<AnimationSystem>()) s->Remove(this);
    registered_ = false;
  }
}

void Animation::AddClip(const AnimationClip& c) {
  if (c.name.empty()) {
    log::Warning("Animation on '" + gameObject().name() + "': a clip without a name is ignored");
    return;
  }
  AnimationClip copy = c;
  // Written as a negation so that NaN is caught too. The length stays positive for the end test in
  // Advance and the wrapping in Sample.
  if (!(copy.length > 0)) copy.length = 1.0f / 60.0f;
  // A known name swaps the clip inside the existing state, which keeps its time, weight and layer.
  if (AnimationState* s = Find(c.name)) {
    s->clip_ = copy;
    s->wrapMode = copy.wrapMode;
    return;
  }
  // Held by pointer, so a state's address survives growth of the list.
  auto s = std::make_unique<AnimationState>();
  s->clip_ = std::move(copy);
  s->wrapMode = s->clip_.wrapMode;
  states_.push_back(std::move(s));
}

AnimationState* Animation::Find(std::string_view name) const {
  for (const auto& s : states_)
    if (s->clip_.name == name) return s.get();
  return nullptr;
}

void Animation::WarnMissing(std::string_view name) const {
  // Each missing name is logged once per component, so a lookup repeated every frame does not
  // flood the log.
  if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
  warned_.emplace_back(name);
  log::Warning("Animation on '" + gameObject().name() + "': no clip named '" + std::string(name) + "'");
}

AnimationState* Animation::State(std::string_view name) {
  AnimationState* s = Find(name);
  if (!s) WarnMissing(name);
  return s;
}

const AnimationState* Animation::State(std::string_view name) const {
  const AnimationState* s = Find(name);
  if (!s) WarnMissing(name);
  return s;
}

AnimationState& Animation::operator[](std::string_view name) {
  if (AnimationState* s = State(name)) return *s;
  // An unknown name yields a blank state outside states_, so writes to it never reach playback.
  // The next miss resets the same object.
  scratch_ = AnimationState();
  return scratch_;
}

WrapMode Animation::EffectiveWrap(const AnimationState& s) const {
  // The state's own mode wins, then the component's, then Once.
  if (s.wrapMode != WrapMode::Default) return s.wrapMode;
  return wrapMode != WrapMode::Default ? wrapMode : WrapMode::Once;
}

void Animation::Start(AnimationState& s) {
  s.enabled = true;
  // Reversed clips begin at their end: speed -1 and length 2 start at time 2. The weight is left
  // to the caller.
  s.time = s.speed < 0 ? s.length() : 0;
  s.queued_ = false;
}

void Animation::StopOthers(const AnimationState& keep, PlayMode mode) {
  for (auto& p : states_) {
    AnimationState& s = *p;
    if (&s == &keep || (mode == PlayMode::StopSameLayer && s.layer != keep.layer)) continue;
    s.enabled = false;
    s.time = 0;
    s.weight = 0;
    s.fadeRate_ = 0;
    s.stopAtZero_ = false;
    s.queued_ = false;
  }
}

bool Animation::Play() {
  if (clip.empty()) return false;
  return Play(clip);
}

bool Animation::Play(std::string_view name, PlayMode mode) {
  AnimationState* s = State(name);
  if (!s) return false;
  StopOthers(*s, mode);
  // A clip already playing keeps its time, so calling Play every frame does not restart it.
  if (!s->enabled) Start(*s);
  s->weight = 1;
  s->fadeRate_ = 0;
  s->stopAtZero_ = false;
  return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength, PlayMode mode) {
  AnimationState* s = State(name);
  if (!s) return;
  if (!(fadeLength > 0)) {
    Play(name, mode);
    return;
  }
  // The rate covers the full span from 0 to 1: a 0.25 s fade moves 4 per second, and a state at
  // weight 0.5 arrives after 0.125 s.
  const float rate = 1.0f / fadeLength;
  for (auto& p : states_) {
    AnimationState& o = *p;
    if (&o == s || !o.enabled || (mode == PlayMode::StopSameLayer && o.layer != s->layer)) continue;
    o.fadeTarget_ = 0;
    o.fadeRate_ = rate;
    // Tells Advance to disable the state when its weight reaches zero.
    o.stopAtZero_ = true;
  }
  if (!s->enabled) {
    Start(*s);
    s->weight = 0;
  }
  s->fadeTarget_ = 1;
  s->fadeRate_ = s->weight < 1 ? rate : 0;
  s->stopAtZero_ = false;
}

void Animation::Blend(std::string_view name, float targetWeight, float fadeLength) {
  AnimationState* s = State(name);
  if (!s) return;
  targetWeight = std::clamp(targetWeight, 0.0f, 1.0f);
  if (!s->enabled) {
    Start(*s);
    s->weight = 0;
  }
  // Cancels a pending fade-out stop, so blending to weight 0 leaves the clip enabled and its time
  // running.
  s->stopAtZero_ = false;
  if (!(fadeLength > 0)) {
    s->weight = targetWeight;
    s->fadeRate_ = 0;
    return;
  }
  s->fadeTarget_ = targetWeight;
  s->fadeRate_ = 1.0f / fadeLength;
}

void Animation::PlayQueued(std::string_view name, QueueMode mode) {
  AnimationState* s = State(name);
  if (!s) return;
  if (mode == QueueMode::CompleteOthers) {
    for (const auto& p : states_) {
      // The clip itself counts as busy, so queuing one that is playing makes it play again after
      // it ends.
      if (p->enabled && p->layer == s->layer) {
        s->queued_ = true;
        return;
      }
    }
  }
  // Play now: from the start, even when it already plays, over the others of its layer.
  StopOthers(*s, PlayMode::StopSameLayer);
  Start(*s);
  s->weight = 1;
  s->fadeRate_ = 0;
  s->stopAtZero_ = false;
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = Find(name);
  return s && s->enabled;
}

bool Animation::isPlaying() const {
  for (const auto& s : states_)
    if (s->enabled) return true;
  return false;
}

void Animation::Stop() {
  for (auto& p : states_) {
    p->enabled = false;
    p->time = 0;
    p->weight = 0;
    p->fadeRate_ = 0;
    p->queued_ = false;
  }
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = State(name)) {
    s->enabled = false;
    s->time = 0;
    s->weight = 0;
    s->fadeRate_ = 0;
    s->queued_ = false;
  }
}

void Animation::Rewind() {
  // Only the time moves; playing states go on playing with their weights.
  for (auto& p : states_) p->time = p->speed < 0 ? p->length() : 0;
}

void Animation::Rewind(std::string_view name) {
  if (AnimationState* s = State(name)) s->time = s->speed < 0 ? s->length() : 0;
}

void Animation::Advance(float dt) {
  bool ended = false;
  for (auto& p : states_) {
    AnimationState& s = *p;
    if (!s.enabled) continue;
    s.time += dt * s.speed;
    if (s.fadeRate_ > 0) {
      const float step = s.fadeRate_ * dt;
      // The step is clamped at the target, so a long frame cannot overshoot.
      if (s.weight < s.fadeTarget_) s.weight = std::min(s.fadeTarget_, s.weight + step);
      else s.weight = std::max(s.fadeTarget_, s.weight - step);
      if (std::abs(s.weight - s.fadeTarget_) < kEndEpsilon) {  // fades end on their frame despite rounding
        s.weight = s.fadeTarget_;
        s.fadeRate_ = 0;
      }
      if (s.stopAtZero_ && s.weight <= 0) {
        s.enabled = false;
        s.time = 0;
        s.stopAtZero_ = false;
        ended = true;
        continue;
      }
    }
    // Only Once ends by itself. In other modes time runs on past the length and Sample wraps it.
    if (EffectiveWrap(s) == WrapMode::Once) {
      const bool done = s.speed >= 0 ? s.time >= s.length() - kEndEpsilon : s.time <= kEndEpsilon;
      if (done) {
        s.enabled = false;
        s.time = 0;
        s.weight = 0;
        s.fadeRate_ = 0;
        ended = true;
      }
    }
  }
  // A layer is freed here only when a clip ends, so other frames skip the queue.
  if (!ended) return;
  // Queued clips start once nothing else plays on their layer.
  for (auto& p : states_) {
    AnimationState& q = *p;
    if (!q.queued_) continue;
    bool busy = false;
    // Checked afresh for each queued clip: one started earlier in this loop makes its layer busy,
    // so two on the same layer play one after the other, in the order of states_.
    for (const auto& o : states_) busy = busy || (o->enabled && o->layer == q.layer);
    if (busy) continue;
    Start(q);
    q.weight = 1;
    q.fadeRate_ = 0;
  }
}

PoseRig& Animation::rig() {
  if (!rig_.bound()) {
    rig_.Bind(transform());
    // Mask bits are positions in the rig's part list, so a new binding makes the old masks
    // meaningless.
    for (auto& s : states_) s->maskDirty_ = true;
  }
  return rig_;
}

void Animation::Sample() {
  PoseRig& r = rig();
  const size_t n = r.parts().size();
  if (n == 0) return;
  // Shifting a 32-bit value by 32 is undefined, hence the separate case. Three parts give binary
  // 111.
  const uint32_t all = n >= 32 ? ~0u : (1u << n) - 1;
  for (auto& p : states_) {
    AnimationState& s = *p;
    if (!s.maskDirty_) continue;
    if (s.mixing_.empty()) {
      s.mask_ = all;
    } else {
      s.mask_ = 0;
      for (const AnimationState::Mixing& m : s.mixing_)
        if (GameObject* o = m.object.Get()) s.mask_ |= r.MaskUnder(o->transform(), m.recursive);
    }
    s.maskDirty_ = false;
  }

  r.BeginSample();
  // Higher layers take weight first; what a layer leaves over (its weights summing below 1)
  // goes to the layers beneath, per part, so an upper-body clip leaves the tail to the swim.
  float remaining[PoseRig::kMaxParts];
  float sum[PoseRig::kMaxParts];
  float w[PoseRig::kMaxParts];
  std::fill(remaining, remaining + n, 1.0f);
  int upper = INT_MAX;
  // Each pass takes the highest active layer below the previous one, until none is left.
  for (;;) {
    int layer = INT_MIN;
    bool any = false;
    for (const auto& p : states_) {
      if (p->enabled && p->weight > 0 && p->layer < upper && (!any || p->layer > layer)) {
        layer = p->layer;
        any = true;
      }
    }
    if (!any) break;
    std::fill(sum, sum + n, 0.0f);
    // The sums must be complete before any share is computed, as each share is divided by its
    // part's total.
    for (const auto& p : states_) {
      if (!p->enabled || p->weight <= 0 || p->layer != layer) continue;
      for (size_t i = 0; i < n; ++i)
        if (p->mask_ & (1u << i)) sum[i] += p->weight;
    }
    // Sums above 1 are scaled down and smaller ones kept. Weights 1 and 0.5 on a fresh part give
    // shares of 2/3 and 1/3, while a lone 0.25 stays 0.25 and leaves 0.75 for lower layers.
    for (const auto& p : states_) {
      if (!p->enabled || p->weight <= 0 || p->layer != layer) continue;
      for (size_t i = 0; i < n; ++i)
        w[i] = (p->mask_ & (1u << i)) ? p->weight * remaining[i] / std::max(1.0f, sum[i]) : 0.0f;
      r.AccumulateWeighted(p->clip_, WrapTime(p->time, p->length(), EffectiveWrap(*p)), w);
    }
    for (size_t i = 0; i < n; ++i) remaining[i] *= 1 - std::min(1.0f, sum[i]);
    upper = layer;
  }
  r.Apply();
}

}  // namespace tf
