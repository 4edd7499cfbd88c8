/*
 * Registers three components and defines what they do; Describe ties names to their fields and
 * message handlers. The spinner works in every Update, the herald starts a timer and a coroutine
 * in Start, and the charge changes the ring when its message arrives.
 */
#include "app/demo_behaviours.h"

#include <cmath>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace tf::app {

TF_REGISTER_COMPONENT(DemoSpinner);
TF_REGISTER_COMPONENT(DemoHerald);
TF_REGISTER_COMPONENT(DemoCharge);

void DemoSpinner::Describe(ClassBuilder<DemoSpinner>& b) { b.Field("degreesPerSecond", &DemoSpinner::degreesPerSecond); }

void DemoSpinner::Update() {
  const float step = degreesPerSecond * world().time().deltaTime();
  transform().Rotate(Vec3(0, step, 0));
  turned_ += step;
  if (turned_ >= 360) {
    // Subtracting keeps the overshoot for the next turn: 359.5 plus a step of 1.5 gives 361, and 1
    // is carried on.
    turned_ -= 360;
    log::Info("demo: " + gameObject().name() + " turned once");
  }
}

void DemoHerald::Describe(ClassBuilder<DemoHerald>& b) {
  b.Field("interval", &DemoHerald::interval)
      .Field("routineDelay", &DemoHerald::routineDelay)
      .Field("target", &DemoHerald::target)
      .Message("Greet", &DemoHerald::Greet);
}

void DemoHerald::Start() {
  InvokeRepeating([this] { log::Info("demo: " + gameObject().name() + " tick " + std::to_string(++ticks_)); },
                  interval, interval);
  StartRoutine(Announce());
}

Routine DemoHerald::Announce() {
  log::Info("demo: " + gameObject().name() + " waits " + std::to_string(routineDelay) + " s");
  co_await WaitForSeconds{routineDelay};
  log::Info("demo: " + gameObject().name() + " resumed at " + std::to_string(world().time().time()) + " s");
  // The target is read after the wait, so one set meanwhile counts. The name must match the one
  // given to Message in Describe.
  if (target) target->SendMessage("Greet", std::string(gameObject().name()));
}

void DemoHerald::Greet(std::string from) { log::Info("demo: " + gameObject().name() + " greeted by " + from); }

void DemoCharge::Describe(ClassBuilder<DemoCharge>& b) {
  b.Field("step", &DemoCharge::step)
      .Field("fill", &DemoCharge::fill)
      .Field("label", &DemoCharge::label)
      .Message("Charge", &DemoCharge::Charge);
}

void DemoCharge::Charge() {
  if (!fill) return;
  // A full ring starts over, so every click changes what is shown.
  float amount = fill->fillAmount >= 1 - 1e-4f ? 0 : fill->fillAmount + step;
  // Caps overshoot and snaps a sum just short of 1, so the next click finds the ring full: with
  // step 0.3, 0.9 goes to 1.2, is set to 1, then restarts at 0.
  if (amount > 1 - 1e-4f) amount = 1;
  fill->fillAmount = amount;
  if (label) label->SetText(std::to_string(static_cast<int>(std::lround(amount * 100))) + "%");
}

}  // namespace tf::app
