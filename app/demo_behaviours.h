#pragma once
// Behaviours of the demo scene: they prove the loop (routines, timers, messages) until the game's
// own scenes exist.

#include "engine/core/component.h"

namespace tf::app {

/// Spins its object and logs each full turn.
class DemoSpinner : public Component {
  TF_COMPONENT(DemoSpinner, Component)
 public:
  float degreesPerSecond = 90;
  static void Describe(ClassBuilder<DemoSpinner>& b);
  void Update() override;

 private:
  float turned_ = 0;
};

/// Logs on a repeating timer and runs a routine that waits and then messages a target.
class DemoHerald : public Component {
  TF_COMPONENT(DemoHerald, Component)
 public:
  float interval = 0.5f;
  float routineDelay = 1.0f;
  ObjectRef target;
  static void Describe(ClassBuilder<DemoHerald>& b);
  void Start() override;
  void Greet(std::string from);

 private:
  Routine Announce();
  int ticks_ = 0;
};

}  // namespace tf::app
