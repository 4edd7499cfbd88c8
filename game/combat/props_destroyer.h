#pragma once
// A prop that pays when a hit wrecks it: the damage carrier calls DestroyProp, which tags it as a
// prop, pays `Gain` with a green "+Gain" floating over it (when a pop-up template is set) and,
// two seconds later, switches its box and capsule colliders off so the wreck no longer blocks.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace tf::game {

class QuestProgress;

class PropsDestroyer : public Component {
  TF_COMPONENT(PropsDestroyer, Component)
 public:
  static constexpr float kCollidersOffAfter = 2;

  int32_t Gain = 0;
  /// Floating-text template; without it the prop pays nothing.
  TemplateRef popUp;
  ObjectRef Player;
  Ref<QuestProgress> QM;

  static void Describe(ClassBuilder<PropsDestroyer>& b);
  void Start() override;
  /// Starts DestroyNow; `explode` is kept for callers and not used.
  void DestroyProp(int32_t explode);
  Routine DestroyNow(int32_t explode);
};

}  // namespace tf::game
