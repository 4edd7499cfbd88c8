#pragma once
// The player's status overlay: a frame with health, mana and experience bars, the level, and the
// health and mana figures, drawn through the immediate-mode overlay every frame. Positions and sizes
// are overlay pixels from the top-left; a bar's width is `barMultiply` per percent of its figure.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/ui/overlay.h"

namespace tf::game {

class StatusC;

class HealthBarC : public Component {
  TF_COMPONENT(HealthBarC, Component)
 public:
  /// Frame, health, mana and experience bar images (built-in sprite, texture name or recipe).
  AssetRef maxHpBar, hpBar, mpBar, expBar;
  /// Top-left corner of the frame.
  Vec2 maxHpBarPosition{20, 20};
  int32_t maxHpBarWidth = 310;
  int32_t maxHpBarHeigh = 115;
  /// Health bar and health text.
  Vec2 hpBarPosition{152, 48};
  /// Mana bar and mana text.
  Vec2 mpBarPosition{152, 71};
  Vec2 expBarPosition{152, 94};
  Vec2 levelPosition{24, 86};
  /// Height of the health and mana bars and their texts.
  int32_t barHeight = 19;
  int32_t expBarHeight = 8;
  /// Bar width per percent.
  float barMultiply = 1.6f;
  /// The level label's look.
  GuiStyle textStyle;
  /// The health and mana figures' look.
  GuiStyle hpTextStyle;
  /// Whose StatusC is shown; the object tagged "Player" by default.
  ObjectRef player;
  /// The level label and the experience bar are drawn (free mode); a quest hides them.
  bool showLevel = true;
  /// The health bar and figure are left out after the player's death, until health rises again.
  bool healthCleared = false;
  /// Width of the health and mana text boxes (`barMultiply` × 100 when the bar is created).
  float hptext = 0;
  /// Captions saying what the figures are, drawn in `captionStyle`: above the level, and left of
  /// the health and mana bars. Empty ones are not drawn.
  std::string levelCaption, healthCaption, manaCaption;
  GuiStyle captionStyle;
  /// When positive, the window height at which positions are in window pixels: the overlay grows
  /// with the window as a screen canvas of that reference height does. 0 keeps window pixels.
  float referenceHeight = 0;

  /// Height of the level caption and width of the bar captions.
  static constexpr float kCaptionHeight = 18;
  static constexpr float kCaptionWidth = 40;
  static constexpr float kCaptionGap = 6;

  /// Side of the square level label.
  static constexpr float kLevelLabelSize = 50;

  static void Describe(ClassBuilder<HealthBarC>& b);

  void Awake() override;
  void OnGUI() override;

  /// Bar width for `current` of `maximum` (integer percent numerator, float division); 0 at or
  /// below empty. Call only with a positive maximum.
  static float BarWidth(int32_t current, int32_t maximum, float multiply);
  /// The frame's rect in GUI pixels (before the scale).
  GuiRect FrameRect() const;
  /// GUI pixels to window pixels on a window `screenHeight` tall (at the player's UI scale).
  float ScaleFor(float screenHeight) const;

 private:
  StatusC* Status();

  Ref<StatusC> status_;
  ObjectRef warnedAbout_;
  // The labels are formatted into fixed buffers so drawing allocates nothing.
  std::array<char, 24> level_{};
  std::array<char, 32> health_{};
  std::array<char, 48> mana_{};
};

}  // namespace tf::game
