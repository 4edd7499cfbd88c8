#pragma once
// Runs the on-screen controls of a world once per frame inside the input system's frame start, so
// what they press counts in the same frame as the touch that pressed it.

#include "engine/core/system.h"
#include "engine/input/input_system.h"

namespace tf::touch {

class TouchControlSystem final : public EngineSystem, public InputFeeder {
 public:
  /// The world's touch-control system, added (with the input system) on first use.
  static TouchControlSystem& Of(World& world);

  void FeedInput(World& world, InputSystem& input) override;
};

}  // namespace tf::touch
