/*
 * Runs a layered state machine over clips. Build turns the declared descriptions into runtime
 * tables, resolving names to indices: runtime_ runs parallel to states, params_ to parameters, and
 * the transition tables to transitions. Each frame Advance moves the layer times, Evaluate tests
 * the transitions and switches states through Enter, and Sample blends the layers into the rig.
 * The parameter setters only write params_, so their effect shows at the next Evaluate, while Play
 * and CrossFade change a layer at once.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace tf {

TF_REGISTER_COMPONENT(Animator);

namespace {
// Equal to FindState's "not found" result, so a missing source state must be remapped to kBroken
// before it is stored.
constexpr int kAny = -1;
constexpr int kBroken = -2;

bool Loops(const AnimationClip& c) { return c.wrapMode == WrapMode::Loop || c.wrapMode == WrapMode::PingPong; }
// The fallback keeps divisions by the length finite and gives a state without a clip a pass of
// 1/60 s, so exit times still work there.
float LengthOf(const AnimationClip* c) { return c && c->length > 0 ? c->length : 1.0f / 60.0f; }
const char* TypeName(AnimatorParameterType t) { return EnumNames<AnimatorParameterType>::kNames[static_cast<int>(t)]; }
}  // namespace

void Animator::Describe(ClassBuilder<Animator>& b) {
  b.Field("clips", &Animator::clips)
      .Field("parameters", &Animator::parameters)
      .Field("layers", &Animator::layers)
      .Field("states", &Animator::states)
      .Field("transitions", &Animator::transitions)
      .Field("speed", &Animator::speed);
}

void Animator::Awake() { Build(); }

void Animator::OnEnable() {
  if (!built_) Build();
  if (!registered_) {
    AnimationSystem::Of(world()).Add(this);
    registered_ = true;
  }
}

void Animator::OnDisable() {
  if (registered_) {
    // Uses GetSystem rather than Of, so that disabling a component doesn't create the system.
    if (AnimationSystem* s = world().GetSystem<AnimationSystem>()) s->Remove(this);
    registered_ = false;
  }
}

void Animator::Warn(std::string_view what, std::string_view name) const {
  // The name alone is the key: once a name has been reported, other messages about it stay silent
  // too. This keeps calls made every frame from flooding the log.
  if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
  warned_.emplace_back(name);
  log::Warning("Animator on '" + gameObject().name() + "': " + std::string(what) + " '" + std::string(name) + "'");
}

// Starts over from the declared fields, resetting parameter values and layers. The states come
// first, because RefreshTransitions and Enter both look them up in runtime_.
void Animator::Build() {
  built_ = true;
  runtime_.clear();
  int layerCount = std::max<int>(1, static_cast<int>(layers.size()));
  for (const AnimatorStateDesc& s : states) {
    RuntimeState r;
    const std::string& clipName = s.clip.empty() ? s.name : s.clip;
    // There is no early exit, so the last clip with a matching name wins. The pointer refers into
    // clips and is valid only while that vector keeps its storage.
    for (const AnimationClip& c : clips)
      if (c.name == clipName) r.clip = &c;
    // Only an explicitly named clip is reported; a state without one may deliberately have no clip
    // of its own name.
    if (!r.clip && !s.clip.empty()) Warn("state '" + s.name + "' names a missing clip", s.clip);
    r.speed = s.speed;
    r.layer = std::max(0, s.layer);
    // A state can create layers beyond the declared ones: one on layer 3 makes four layers, and
    // the undeclared ones get weight 1.
    layerCount = std::max(layerCount, r.layer + 1);
    runtime_.push_back(r);
  }

  params_.clear();
  for (const AnimatorParameter& p : parameters) {
    bool value = p.defaultValue != 0;
    // Values are normalised to the type: 2.6 becomes 3 for an Int, and 0.5 becomes 1 for a Bool or
    // Trigger.
    params_.push_back({p.type, p.type == AnimatorParameterType::Int ? std::round(p.defaultValue)
                                : (p.type == AnimatorParameterType::Float ? p.defaultValue : (value ? 1.0f : 0.0f))});
  }

  RefreshTransitions();

  layers_.assign(layerCount, Layer{});
  for (int l = 0; l < layerCount; ++l) {
    Layer& layer = layers_[l];
    const AnimatorLayerDesc* desc = l < static_cast<int>(layers.size()) ? &layers[l] : nullptr;
    layer.weight = desc ? std::clamp(desc->weight, 0.0f, 1.0f) : 1.0f;
    int start = -1;
    if (desc && !desc->defaultState.empty()) {
      start = FindState(desc->defaultState);
      if (start < 0) Warn("a layer's default state is missing:", desc->defaultState);
    }
    if (start < 0) {
      // Falls back to the first state on this layer. A layer without states keeps current at -1,
      // which the other methods check for.
      for (size_t i = 0; i < runtime_.size() && start < 0; ++i)
        if (runtime_[i].layer == l) start = static_cast<int>(i);
    }
    if (start >= 0) Enter(layer, start, 0, 0);
  }
}

// Rebuilds the three tables with one entry per transition, even a broken one, so that an index
// into transitions fits them all.
void Animator::RefreshTransitions() {
  transitionFrom_.clear();
  transitionTo_.clear();
  paramIndex_.clear();
  for (const AnimatorTransitionDesc& t : transitions) {
    int from = (t.from.empty() || t.from == "Any") ? kAny : FindState(t.from);
    int to = FindState(t.to);
    // Without this remapping, a transition from a misspelt state would act as one from Any.
    if (from == -1 && !(t.from.empty() || t.from == "Any")) {
      Warn("a transition comes from the missing state", t.from);
      from = kBroken;
    }
    if (to < 0) {
      Warn("a transition leads to the missing state", t.to);
      to = kBroken;
    }
    std::vector<int> idx;
    for (const AnimatorCondition& c : t.conditions) {
      int found = -1;
      for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == c.parameter) found = static_cast<int>(i);
      if (found < 0) Warn("a transition tests the missing parameter", c.parameter);
      // A missing parameter is stored as -1 to keep the list aligned with the conditions; Holds
      // then rejects the transition.
      idx.push_back(found);
    }
    transitionFrom_.push_back(from);
    transitionTo_.push_back(to);
    paramIndex_.push_back(std::move(idx));
  }
}

int Animator::FindState(std::string_view name) const {
  // The second bound leaves out states appended after Build, which have no runtime entry yet.
  for (size_t i = 0; i < states.size() && i < runtime_.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int Animator::FindParam(std::string_view name, AnimatorParameterType type, bool boolLike) const {
  for (size_t i = 0; i < parameters.size() && i < params_.size(); ++i) {
    if (parameters[i].name != name) continue;
    const AnimatorParameterType have = params_[i].type;
    // With boolLike, Bool and Trigger are interchangeable, so SetBool also works on a trigger and
    // SetTrigger on a bool.
    const bool ok = have == type || (boolLike && (have == AnimatorParameterType::Bool || have == AnimatorParameterType::Trigger));
    if (!ok) {
      Warn(std::string("parameter is a ") + TypeName(have) + ", not a " + TypeName(type) + ":", name);
      return -1;
    }
    return static_cast<int>(i);
  }
  Warn("no parameter named", name);
  return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = FindParam(name, AnimatorParameterType::Bool, true); i >= 0) params_[i].value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  const int i = FindParam(name, AnimatorParameterType::Bool, true);
  return i >= 0 && params_[i].value != 0;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = FindParam(name, AnimatorParameterType::Int, false); i >= 0) params_[i].value = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
  const int i = FindParam(name, AnimatorParameterType::Int, false);
  return i >= 0 ? static_cast<int>(params_[i].value) : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = FindParam(name, AnimatorParameterType::Float, false); i >= 0) params_[i].value = value;
}
float Animator::GetFloat(std::string_view name) const {
  const int i = FindParam(name, AnimatorParameterType::Float, false);
  return i >= 0 ? params_[i].value : 0.0f;
}
void Animator::SetTrigger(std::string_view name) {
  if (int i = FindParam(name, AnimatorParameterType::Trigger, true); i >= 0) params_[i].value = 1;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = FindParam(name, AnimatorParameterType::Trigger, true); i >= 0) params_[i].value = 0;
}
bool Animator::IsTriggerSet(std::string_view name) const {
  const int i = FindParam(name, AnimatorParameterType::Trigger, true);
  return i >= 0 && params_[i].value != 0;
}
bool Animator::HasParameter(std::string_view name) const {
  for (const AnimatorParameter& p : parameters)
    if (p.name == name) return true;
  return false;
}

bool Animator::HasState(std::string_view name) const { return FindState(name) >= 0; }

// With a positive duration the old state moves to previous together with its time and fades out
// from there; otherwise the switch is a hard cut. Entering during a cross-fade drops the older
// previous state, as a layer blends two at most.
void Animator::Enter(Layer& layer, int state, float duration, float normalizedTime) {
  if (duration > 0 && layer.current >= 0) {
    layer.previous = layer.current;
    layer.previousTime = layer.time;
    layer.fade = 0;
    layer.duration = duration;
  } else {
    layer.previous = -1;
    layer.duration = 0;
    layer.fade = 0;
  }
  layer.current = state;
  // A normalizedTime of 0.5 in a 2 s clip starts at 1 s.
  layer.time = normalizedTime * LengthOf(runtime_[state].clip);
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  // Allows a call before Awake has run, when layers_ is still empty.
  if (!built_) Build();
  const int s = FindState(stateName);
  if (s < 0) {
    Warn("no state named", stateName);
    return;
  }
  (void)layer;  // a state belongs to one layer; the argument only documents the caller's intent
  Enter(layers_[runtime_[s].layer], s, 0, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float duration, int layer) {
  if (!built_) Build();
  const int s = FindState(stateName);
  if (s < 0) {
    Warn("no state named", stateName);
    return;
  }
  (void)layer;
  // A negative duration becomes 0, which Enter treats as a hard cut.
  Enter(layers_[runtime_[s].layer], s, std::max(0.0f, duration), 0);
}

int Animator::GetCurrentAnimatorClipInfoCount(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  const Layer& l = layers_[layer];
  int n = 0;
  if (l.current >= 0 && runtime_[l.current].clip) ++n;
  if (l.previous >= 0 && l.duration > 0 && runtime_[l.previous].clip) ++n;
  return n;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return info;
  const Layer& l = layers_[layer];
  if (l.current < 0) return info;
  const RuntimeState& r = runtime_[l.current];
  // Points into states, so the info shouldn't be kept across changes to that vector.
  info.name = &states[l.current].name;
  info.length = LengthOf(r.clip);
  // The time isn't wrapped: 3 s into a 2 s clip gives 1.5.
  info.normalizedTime = l.time / info.length;
  info.speed = r.speed;
  info.loop = r.clip && Loops(*r.clip);
  return info;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].previous >= 0 &&
         layers_[layer].duration > 0;
}

float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) ? layers_[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer >= 0 && layer < static_cast<int>(layers_.size())) layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::Advance(float dt) {
  const float step = dt * speed;
  for (Layer& l : layers_) {
    if (l.current >= 0) l.time += step * runtime_[l.current].speed;
    if (l.previous >= 0 && l.duration > 0) {
      l.previousTime += step * runtime_[l.previous].speed;
      // The fade counts the absolute step, so it also completes when the machine runs backwards:
      // speed -2 and dt 0.1 move the clips by -0.2 s but the fade by +0.2. State speeds don't
      // affect it.
      l.fade += std::abs(step);
      if (l.fade >= l.duration) {
        // These are cleared together, because a duration above 0 is what marks a running
        // cross-fade elsewhere.
        l.previous = -1;
        l.duration = 0;
        l.fade = 0;
      }
    }
  }
}

bool Animator::Holds(const AnimatorTransitionDesc& t) const {
  // The index comes from the address, so t must be an element of transitions, not a copy.
  const size_t ti = static_cast<size_t>(&t - transitions.data());
  if (t.conditions.empty() && !t.hasExitTime) return false;  // would fire every frame
  for (size_t c = 0; c < t.conditions.size(); ++c) {
    const int pi = paramIndex_[ti][c];
    if (pi < 0) return false;
    const float v = params_[pi].value;
    const float th = t.conditions[c].threshold;
    switch (t.conditions[c].mode) {
      case AnimatorConditionMode::If: if (v == 0) return false; break;
      case AnimatorConditionMode::IfNot: if (v != 0) return false; break;
      case AnimatorConditionMode::Greater: if (!(v > th)) return false; break;
      case AnimatorConditionMode::Less: if (!(v < th)) return false; break;
      case AnimatorConditionMode::Equals: if (v != th) return false; break;
      case AnimatorConditionMode::NotEqual: if (v == th) return false; break;
    }
  }
  return true;
}

void Animator::Evaluate() {
  // Only a changed count is noticed here; edits that keep the count need an explicit
  // RefreshTransitions.
  if (transitions.size() != transitionTo_.size()) RefreshTransitions();  // edited after start-up
  for (int pass = 0; pass < 2; ++pass) {  // transitions from Any first, then from the current state
    for (size_t i = 0; i < transitions.size(); ++i) {
      const int from = transitionFrom_[i], to = transitionTo_[i];
      // Skips broken entries and those belonging to the other pass.
      if (to < 0 || from == kBroken || (pass == 0) != (from == kAny)) continue;
      Layer& l = layers_[runtime_[to].layer];
      const AnimatorTransitionDesc& t = transitions[i];
      if (from == kAny) {
        // Otherwise a condition that stays true would restart the state every frame.
        if (l.current == to && !t.canTransitionToSelf) continue;
      } else {
        // Transitions from Any skip this test, so they can cut into a running cross-fade.
        if (l.current != from || l.duration > 0) continue;  // a running cross-fade is not interrupted
        // Compares unwrapped time: with exitTime 0.9 and a 2 s clip this passes from 1.8 s on, and
        // stays passed in later loops.
        if (t.hasExitTime && l.time / LengthOf(runtime_[from].clip) < t.exitTime) continue;
      }
      if (!Holds(t)) continue;
      for (size_t c = 0; c < t.conditions.size(); ++c) {
        const int pi = paramIndex_[i][c];
        // Triggers are cleared only once every other test has passed, so one set during a
        // cross-fade waits for it to end. Later transitions in this loop already see it cleared.
        if (params_[pi].type == AnimatorParameterType::Trigger) params_[pi].value = 0;  // consumed
      }
      Enter(l, to, t.duration, 0);
    }
  }
}

PoseRig& Animator::rig() {
  if (!rig_.bound()) rig_.Bind(transform());
  return rig_;
}

void Animator::Sample() {
  PoseRig& r = rig();
  const size_t n = r.parts().size();
  if (n == 0) return;
  // One bit per part, so 5 parts give 31. Shifting a 32-bit value by 32 is undefined, hence the
  // separate case.
  const uint32_t all = n >= 32 ? ~0u : (1u << n) - 1;
  r.BeginSample();
  // Upper layers override lower ones by their weight.
  float remaining = 1;
  // Goes from the top layer down, with remaining as the share left for those below. If layer 1 has
  // weight 0.25, it takes a quarter and the base layer gets 0.75.
  for (int li = static_cast<int>(layers_.size()) - 1; li >= 0 && remaining > 0; --li) {
    const Layer& l = layers_[li];
    // A layer without a current clip takes no share, so the lower ones show through in full.
    if (l.current < 0 || !runtime_[l.current].clip) continue;
    // The base layer ignores its own weight and takes whatever is left.
    const float lw = li == 0 ? 1.0f : l.weight;
    if (lw <= 0) continue;
    // At 0.1 s of a 0.4 s fade the new state gets 0.25 and the previous one 0.75 of the layer's
    // share.
    const float cw = l.duration > 0 ? std::min(1.0f, l.fade / l.duration) : 1.0f;
    const AnimationClip& cur = *runtime_[l.current].clip;
    // Modes that don't loop, including Default, are sampled as Once and so hold the last pose.
    r.Accumulate(cur, WrapTime(l.time, LengthOf(&cur), Loops(cur) ? cur.wrapMode : WrapMode::Once), cw * lw * remaining, all);
    if (l.previous >= 0 && l.duration > 0 && runtime_[l.previous].clip) {
      const AnimationClip& prev = *runtime_[l.previous].clip;
      r.Accumulate(prev, WrapTime(l.previousTime, LengthOf(&prev), Loops(prev) ? prev.wrapMode : WrapMode::Once),
                   (1 - cw) * lw * remaining, all);
    }
    remaining *= 1 - lw;
  }
  r.Apply();
}

}  // namespace tf
