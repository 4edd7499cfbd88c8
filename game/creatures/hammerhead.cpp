/*
 * Turns held digit keys into boolean parameters of the Animator found at start-up. Each move
 * raises its own flag and lowers some of the others; turns, the attack and death also start a
 * routine that waits a fixed time and then puts the flags into a resting state. The Animator
 * handle is the only state these methods share, and without it Update does nothing.
 */
#include "game/creatures/hammerhead.h"

#include <initializer_list>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace tf::game {

TF_REGISTER_COMPONENT(Hammerhead);

namespace {

using Names = std::initializer_list<std::string_view>;

// The off list is applied last, so a name in both lists would end up false.
void Set(Animator& a, Names on, Names off) {
  for (std::string_view n : on) a.SetBool(n, true);
  for (std::string_view n : off) a.SetBool(n, false);
}

// How long each move's clip runs before the shark settles.
constexpr float kTurnSeconds = 1.4f;
constexpr float kAttackSeconds = 1.2f;
constexpr float kDeathSeconds = 2.1f;

}  // namespace

void Hammerhead::Describe(ClassBuilder<Hammerhead>&) {}

void Hammerhead::Start() {
  hammerhead_ = GetComponent<Animator>();
  if (!hammerhead_) log::Warning("Hammerhead '" + gameObject().name() + "': no animator on the object; the keys do nothing");
}

void Hammerhead::Update() {
  Animator* a = hammerhead_.Get();
  if (!a) return;
  const InputSystem& input = InputSystem::Of(world());
  // Each held key acts every frame, in key order; a turn, the attack and death restart their
  // settling routine each time.
  if (input.GetKey(Key::Alpha1)) Set(*a, {"idle"}, {"swim"});
  if (input.GetKey(Key::Alpha2)) Set(*a, {"swim"}, {"idle", "turnright", "turnleft", "swimfast"});
  if (input.GetKey(Key::Alpha3)) {
    Set(*a, {"turnright"}, {"swim", "swimfast"});
    StartRoutine(swim());
  }
  if (input.GetKey(Key::Alpha4)) {
    Set(*a, {"turnleft"}, {"swim", "swimfast"});
    StartRoutine(swim());
  }
  // Tested after key 2, so holding both leaves swimfast on and swim off. No routine follows, so
  // fast swimming lasts until another move lowers it.
  if (input.GetKey(Key::Alpha5)) Set(*a, {"swimfast"}, {"swim", "turnright", "turnleft"});
  if (input.GetKey(Key::Alpha6)) {
    Set(*a, {"attack"}, {"swim", "swimfast"});
    StartRoutine(swimfast());
  }
  if (input.GetKey(Key::Alpha7)) {
    Set(*a, {"die"}, {"swim", "idle"});
    StartRoutine(die());
  }
}

// Ends either turn, which is why it lowers both turn flags: 1.4 seconds after turnright went up,
// swim is back on.
Routine Hammerhead::swim() {
  co_await WaitForSeconds{kTurnSeconds};
  // The handle is read again after the wait because the Animator may have gone in the meantime.
  if (Animator* a = hammerhead_.Get()) Set(*a, {"swim"}, {"turnright", "turnleft", "swimfast", "attack"});
}

// Ends the attack rather than a fast swim: after 1.2 seconds swim is on and swimfast is lowered.
Routine Hammerhead::swimfast() {
  co_await WaitForSeconds{kAttackSeconds};
  if (Animator* a = hammerhead_.Get()) Set(*a, {"swim"}, {"attack", "turnright", "turnleft", "swimfast"});
}

// Death comes to rest in idle2, unlike the other two routines, which go back to swim.
Routine Hammerhead::die() {
  co_await WaitForSeconds{kDeathSeconds};
  if (Animator* a = hammerhead_.Get()) Set(*a, {"idle2"}, {"die", "idle"});
}

}  // namespace tf::game
