#pragma once
// The animation state machine: typed parameters (bool, integer, float, trigger), states that each
// play one clip, layers with a current state each, and transitions between states on parameter
// conditions and exit times. Everything is declared in content as fields of the component
// (clips, parameters, layers, states, transitions). Time advances at the start of each frame;
// transitions are evaluated and the pose sampled after LateUpdate (AnimationSystem), so a
// trigger set during Update is seen in the same frame. A trigger stays set until a transition
// consumes it (or ResetTrigger clears it).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/pose_rig.h"
#include "engine/core/component.h"

namespace tf {

template <class T>
class ClassBuilder;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
/// If / IfNot test a bool or trigger; Greater / Less / Equals / NotEqual compare a number.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

}  // namespace tf

TF_ENUM_NAMES(tf::AnimatorParameterType, "Float", "Int", "Bool", "Trigger");
TF_ENUM_NAMES(tf::AnimatorConditionMode, "If", "IfNot", "Greater", "Less", "Equals", "NotEqual");

namespace tf {

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  /// Starting value (bools and triggers: non-zero is true).
  float defaultValue = 0;
  static void Describe(RecordBuilder<AnimatorParameter>& b) {
    b.Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultValue", &AnimatorParameter::defaultValue);
  }
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
  static void Describe(RecordBuilder<AnimatorCondition>& b) {
    b.Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
  }
};

struct AnimatorStateDesc {
  std::string name;
  /// The clip it plays ("" = the clip named like the state; no such clip = holds the rest pose).
  std::string clip;
  float speed = 1;
  int layer = 0;
  static void Describe(RecordBuilder<AnimatorStateDesc>& b) {
    b.Field("name", &AnimatorStateDesc::name)
        .Field("clip", &AnimatorStateDesc::clip)
        .Field("speed", &AnimatorStateDesc::speed)
        .Field("layer", &AnimatorStateDesc::layer);
  }
};

struct AnimatorTransitionDesc {
  /// Source state, or "Any" (or "") for a transition from whatever state its target's layer is in.
  std::string from;
  std::string to;
  /// All must hold.
  std::vector<AnimatorCondition> conditions;
  /// Also wait until the source state's normalised time reaches exitTime.
  bool hasExitTime = false;
  float exitTime = 1;
  /// Cross-fade seconds.
  float duration = 0.1f;
  /// An "Any" transition may re-enter the state it leads to.
  bool canTransitionToSelf = false;
  static void Describe(RecordBuilder<AnimatorTransitionDesc>& b) {
    b.Field("from", &AnimatorTransitionDesc::from)
        .Field("to", &AnimatorTransitionDesc::to)
        .Field("conditions", &AnimatorTransitionDesc::conditions)
        .Field("hasExitTime", &AnimatorTransitionDesc::hasExitTime)
        .Field("exitTime", &AnimatorTransitionDesc::exitTime)
        .Field("duration", &AnimatorTransitionDesc::duration)
        .Field("canTransitionToSelf", &AnimatorTransitionDesc::canTransitionToSelf);
  }
};

struct AnimatorLayerDesc {
  std::string name;
  float weight = 1;
  /// The state entered at start ("" = the layer's first state).
  std::string defaultState;
  static void Describe(RecordBuilder<AnimatorLayerDesc>& b) {
    b.Field("name", &AnimatorLayerDesc::name)
        .Field("weight", &AnimatorLayerDesc::weight)
        .Field("defaultState", &AnimatorLayerDesc::defaultState);
  }
};

/// What a layer plays now.
struct AnimatorStateInfo {
  const std::string* name = nullptr;  // null when the layer has no state
  float normalizedTime = 0;           // passes through the clip so far (grows past 1)
  float length = 0;                   // seconds of one pass
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view n) const { return name && *name == n; }
};

class Animator : public Component {
  TF_COMPONENT(Animator, Component)

 public:
  std::vector<AnimationClip> clips;
  std::vector<AnimatorParameter> parameters;
  /// Layer 0 is the base layer; with none declared there is one layer of weight 1.
  std::vector<AnimatorLayerDesc> layers;
  std::vector<AnimatorStateDesc> states;
  std::vector<AnimatorTransitionDesc> transitions;
  /// Playback rate of the whole machine.
  float speed = 1;

  static void Describe(ClassBuilder<Animator>& b);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // --- Parameters (an unknown name or a wrong type logs one warning and changes nothing) ---
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  /// Whether a trigger is set and not yet consumed.
  bool IsTriggerSet(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // --- States -------------------------------------------------------------------------------
  /// Switches at once to the state `name` (on its own layer, or the given one) at
  /// `normalizedTime`; an unknown state logs one warning and changes nothing.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
  /// Cross-fades to the state `name` over `duration` seconds.
  void CrossFade(std::string_view stateName, float duration, int layer = -1);
  bool HasState(std::string_view stateName) const;
  /// How many clips play on `layer`: 1 in a state with a clip, 2 during a cross-fade, 0 for a
  /// state without a clip or a layer that does not exist.
  int GetCurrentAnimatorClipInfoCount(int layer) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  int layerCount() const { return static_cast<int>(layers_.size()); }
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  /// Re-reads `transitions` after code changed them at run time (parameters and states stay).
  void RefreshTransitions();

  /// Advances the layers' times and cross-fades by `dt` seconds (scaled by speed).
  void Advance(float dt);
  /// Takes at most one transition per layer whose conditions hold (consuming its triggers).
  void Evaluate();
  /// Poses the model's parts from the layers' states.
  void Sample();
  PoseRig& rig();

 private:
  struct RuntimeState {
    const AnimationClip* clip = nullptr;  // into `clips`
    float speed = 1;
    int layer = 0;
  };
  struct Layer {
    float weight = 1;
    int current = -1;
    float time = 0;  // seconds into current
    int previous = -1;
    float previousTime = 0;
    float fade = 0;      // seconds of the running cross-fade so far
    float duration = 0;  // 0 = no cross-fade
  };
  struct Param {
    AnimatorParameterType type;
    float value;
  };

  void Build();
  int FindState(std::string_view name) const;
  int FindParam(std::string_view name, AnimatorParameterType type, bool boolLike) const;
  void Warn(std::string_view what, std::string_view name) const;
  void Enter(Layer& layer, int state, float duration, float normalizedTime);
  bool Holds(const AnimatorTransitionDesc& t) const;

  std::vector<RuntimeState> runtime_;
  std::vector<int> transitionFrom_, transitionTo_;  // state indices per transition (-1 = Any, -2 = broken)
  std::vector<std::vector<int>> paramIndex_;        // per transition, per condition
  std::vector<Layer> layers_;
  std::vector<Param> params_;
  PoseRig rig_;
  mutable std::vector<std::string> warned_;
  bool built_ = false;
  bool registered_ = false;
};

}  // namespace tf
