#pragma once
// The legacy clip player: clips by name, one state per clip with its own time, speed, weight,
// layer, wrap mode and mixing transforms. Play, CrossFade and PlayQueued act on the states of one
// layer; higher layers take weight first (a full-weight state on layer 15 hides the layers below
// on the parts it drives). Time advances at the start of each frame by the scaled frame time and
// the pose is sampled after LateUpdate (AnimationSystem), so a clip played during Update is seen
// at its first frame and the model is posed the same way with or without a renderer.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/pose_rig.h"
#include "engine/core/component.h"

namespace tf {

template <class T>
class ClassBuilder;
class Animation;

/// How Play treats the other states.
enum class PlayMode { StopSameLayer, StopAll };
/// When a queued clip starts: after the others on its layer end, or at once.
enum class QueueMode { CompleteOthers, PlayNow };

/// The play state of one clip on an Animation.
class AnimationState {
 public:
  /// Playback rate (1 = real time; negative plays backwards).
  float speed = 1;
  /// Blend weight 0..1 (fades move it).
  float weight = 0;
  /// Higher layers blend over lower ones.
  int layer = 0;
  /// Whether the state plays (its time advances and it contributes to the pose).
  bool enabled = false;
  /// The state's wrap mode (Default = the Animation's wrapMode).
  WrapMode wrapMode = WrapMode::Default;
  /// Seconds since the state started (grows past the length for looping modes).
  float time = 0;

  const std::string& name() const { return clip_.name; }
  const AnimationClip& clip() const { return clip_; }
  /// Seconds of one pass.
  float length() const { return clip_.length; }
  /// time / length.
  float normalizedTime() const { return length() > 0 ? time / length() : 0; }

  /// Restricts the state to `t` (and its children when `recursive`); several calls add up.
  void AddMixingTransform(Transform* t, bool recursive = true);
  /// Removes a transform given to AddMixingTransform.
  void RemoveMixingTransform(Transform* t);
  /// Whether the state is restricted to mixing transforms.
  bool HasMixingTransforms() const { return !mixing_.empty(); }

 private:
  friend class Animation;
  struct Mixing {
    ObjectRef object;
    bool recursive;
  };
  AnimationClip clip_;
  std::vector<Mixing> mixing_;
  uint32_t mask_ = ~0u;  // parts this state drives, rebuilt when the mixing set or rig changes
  bool maskDirty_ = true;
  float fadeTarget_ = 0;
  float fadeRate_ = 0;        // weight per second toward fadeTarget_; 0 = no fade
  bool stopAtZero_ = false;  // a fade-out disables the state when it reaches 0
  bool queued_ = false;      // waiting for the other states of its layer to end
};

class Animation : public Component {
  TF_COMPONENT(Animation, Component)

 public:
  /// The clips this player knows.
  std::vector<AnimationClip> clips;
  /// The clip played when the component is enabled with playAutomatically.
  std::string clip;
  bool playAutomatically = true;
  /// The wrap mode of clips whose own mode is Default.
  WrapMode wrapMode = WrapMode::Once;

  static void Describe(ClassBuilder<Animation>& b);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Plays `name` at full weight from its start (unless it already plays) and stops the other
  /// states of its layer (or all, with StopAll). False (logged once) when there is no such clip.
  bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
  /// Plays the default clip.
  bool Play();
  /// Fades `name` in over `fadeLength` seconds and the others of its layer out.
  void CrossFade(std::string_view name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
  /// Fades the state toward `targetWeight` without touching the others.
  void Blend(std::string_view name, float targetWeight = 1, float fadeLength = 0.3f);
  /// PlayNow restarts `name` from its start at once, over the others of its layer (which stop);
  /// CompleteOthers starts it when the other states of its layer have ended.
  void PlayQueued(std::string_view name, QueueMode mode = QueueMode::PlayNow);
  /// Whether the clip `name` plays.
  bool IsPlaying(std::string_view name) const;
  /// Whether any clip plays.
  bool isPlaying() const;
  /// Stops every state (and rewinds it).
  void Stop();
  void Stop(std::string_view name);
  /// Rewinds every state / the named one to its start.
  void Rewind();
  void Rewind(std::string_view name);

  /// The state of clip `name`, or null (logged once) when there is none.
  AnimationState* State(std::string_view name);
  const AnimationState* State(std::string_view name) const;
  /// The state of clip `name`; a detached scratch state (logged once) when there is none, so
  /// `anim["run"].speed = 2` is always safe.
  AnimationState& operator[](std::string_view name);
  /// Adds (or replaces) a clip and its state.
  void AddClip(const AnimationClip& clip);
  /// Number of states.
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  /// Every state, in clip order.
  const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

  /// Advances every state by `dt` seconds (fades, wrap, ends of Once clips, queued starts).
  void Advance(float dt);
  /// Poses the model's parts from the playing states.
  void Sample();
  /// The parts this player poses (bound on first use).
  PoseRig& rig();

 private:
  AnimationState* Find(std::string_view name) const;
  void Start(AnimationState& s);
  void StopOthers(const AnimationState& keep, PlayMode mode);
  WrapMode EffectiveWrap(const AnimationState& s) const;
  void WarnMissing(std::string_view name) const;

  std::vector<std::unique_ptr<AnimationState>> states_;
  AnimationState scratch_;
  PoseRig rig_;
  mutable std::vector<std::string> warned_;
  bool registered_ = false;
};

}  // namespace tf

TF_ENUM_NAMES(tf::PlayMode, "StopSameLayer", "StopAll");
TF_ENUM_NAMES(tf::QueueMode, "CompleteOthers", "PlayNow");
