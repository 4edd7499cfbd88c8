#pragma once
// A creature lights up for a moment when a bite lands: the emission of its own mesh renderers'
// materials (each renderer holds its own) is raised to the flash colour and given back afterwards.
// Added to a creature by the first hit that flashes it.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace tf {
class MeshRenderer;
}  // namespace tf

namespace tf::game {

class HitFlash : public Component {
  TF_COMPONENT(HitFlash, Component)
 public:
  /// Seconds of game time a flash lasts.
  float seconds = 0.1f;
  /// The emission the materials take during a flash.
  Color color{1, 0.92f, 0.85f, 1};

  static void Describe(ClassBuilder<HitFlash>& b);

  /// Starts a flash (a running one starts over, keeping the colours from before it).
  void Flash();
  bool flashing() const { return remaining_ > 0; }

  void Update() override;
  void OnDisable() override;

 private:
  void Restore();

  float remaining_ = 0;
  // The renderers lit, how many materials each had and, flat, the emission of each before.
  std::vector<Ref<MeshRenderer>> renderers_;
  std::vector<size_t> counts_;
  std::vector<Color> emissions_;
};

}  // namespace tf::game
