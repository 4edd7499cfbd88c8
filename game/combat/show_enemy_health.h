#pragma once
// The attacker's display of the enemy it hit last: the enemy's name, a bar of its health and the
// figures, drawn through the overlay at the top middle of the screen. Each hit (the damage carrier
// calls ShowEnemy) puts that enemy up and keeps the display for `showSeconds`; the bar follows the
// enemy's health until then, and empties when the enemy dies or is removed. The bar is
// `barMultiply` per percent wide, as the player's own bars are (160 pixels when full).

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/ui/overlay.h"
#include "game/util/roles.h"

namespace tf::game {

class StatusC;

class ShowEnemyHealth : public EnemyHealthDisplay {
  TF_COMPONENT(ShowEnemyHealth, EnemyHealthDisplay)
 public:
  /// Frame and bar images (built-in sprite, texture name or recipe).
  AssetRef frame, bar;
  /// Distance of the frame's top from the screen's top; the frame is centred across.
  float top = 84;
  float frameWidth = 200;
  float frameHeight = 56;
  /// Height of the bar and of the figures drawn on it.
  float barHeight = 19;
  /// Bar width per percent.
  float barMultiply = 1.6f;
  /// The enemy's name and the figures.
  GuiStyle nameStyle, figureStyle;
  /// Seconds the display stays after the last hit.
  float showSeconds = 4;
  /// When positive, the window height at which sizes are in window pixels (as the status overlay).
  float referenceHeight = 0;

  static void Describe(ClassBuilder<ShowEnemyHealth>& b);

  void ShowEnemy(GameObject& enemy) override;
  void OnGUI() override;

  /// The enemy shown now, or null (none hit yet, or the display has timed out).
  GameObject* shownEnemy() const;
  /// The bar's rect in GUI pixels for a screen `screenWidth` GUI pixels wide, at `health` of the
  /// shown maximum.
  GuiRect BarRect(float screenWidth, int32_t health) const;

 private:
  Ref<GameObject> enemy_;
  Ref<StatusC> status_;
  int32_t maxHealth_ = 0;
  std::string name_;
  float shownUntil_ = 0;
  std::array<char, 32> figures_{};
};

}  // namespace tf::game
