#pragma once
// The two animation paths of a creature in one place: a state machine (parameters and named
// states) or the legacy clip player of its model. Every call is skipped when the path's component
// or the clip name is missing, so a creature without animations still behaves.

#include <string_view>

#include "engine/core/handle.h"

namespace tf {
class Animation;
class Animator;
}  // namespace tf

namespace tf::game {

/// Where a creature's clips play.
struct CreatureAnim {
  bool useMecanim = false;
  Animator* animator = nullptr;  // state-machine path
  Animation* legacy = nullptr;   // legacy path: the model's clip player

  /// The paths of a creature: its state machine, and the clip player on `model`.
  static CreatureAnim For(bool useMecanim, const Ref<Animator>& animator, GameObject* model);

  /// State machine: sets a bool parameter.
  void SetBool(std::string_view name, bool value) const;
  /// State machine: switches to the state `name` at once.
  void PlayState(std::string_view name) const;
  /// Legacy: fades `clip` in over `fade` seconds.
  void CrossFade(std::string_view clip, float fade) const;
  /// Legacy: restarts `clip` at once over its layer.
  void PlayNow(std::string_view clip) const;
  /// Legacy: plays `clip`.
  void Play(std::string_view clip) const;
  /// Legacy: moves the state of `clip` to `layer`.
  void SetLayer(std::string_view clip, int layer) const;
};

}  // namespace tf::game
