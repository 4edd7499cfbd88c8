#pragma once
// Behaviours of the engine's own demo scenes, which show what the engine does apart from the game:
// "Demo" (routines, timers, messages, a spinning object) and "Showcase" (rendering and the UI).

#include <array>
#include <string_view>

#include "engine/core/component.h"

namespace tf {
class Image;
class Text;
}  // namespace tf

namespace tf::app {

/// The engine demo scenes: files in content/scenes/ that the game's scene list leaves out;
/// `--engine-demo NAME` starts at one.
inline constexpr std::array<std::string_view, 2> kEngineDemoScenes{"Demo", "Showcase"};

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

/// A charge ring: each Charge message fills it by `step` (empty again after full) and writes the
/// percentage into `label`, so a button wired to it visibly does something.
class DemoCharge : public Component {
  TF_COMPONENT(DemoCharge, Component)
 public:
  float step = 0.1f;
  Ref<Image> fill;
  Ref<Text> label;
  static void Describe(ClassBuilder<DemoCharge>& b);
  void Charge();
};

}  // namespace tf::app
