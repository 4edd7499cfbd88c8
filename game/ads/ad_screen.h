#pragma once
// The full-screen ad of the simulated ad networks, drawn over everything: a dark backdrop that
// takes the pointer, a panel with the network's name and the seconds left, and a close button (a
// real UI button, so tests and replays press it as a person does). Closing before the ad has
// played pays nothing. The mediation controller makes one; it follows the simulator every frame.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace tf {
class Text;
class Button;
}  // namespace tf

namespace tf::game {

class AdScreen : public Component {
  TF_COMPONENT(AdScreen, Component)
 public:
  /// Above every canvas of the game's scenes.
  static constexpr int kSortingOrder = 30000;
  /// The close button's caption.
  static constexpr std::string_view kCloseLabel = "Close ad";

  void Awake() override;
  void Update() override;

  /// Whether the ad screen is up.
  bool shown() const;

 private:
  void Build();
  ObjectRef canvas_;
  Ref<Text> network_;
  Ref<Text> countdown_;
  Ref<Button> close_;
  int shownSeconds_ = -1;
};

}  // namespace tf::game
