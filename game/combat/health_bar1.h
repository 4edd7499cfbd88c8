#pragma once
// The small health bar over a creature: eases its fill image towards the creature's share of
// health while it is hurt, and writes the creature's name into an optional label. A creature at
// full health leaves the bar as the scene set it.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf {
class Image;
class Text;
}  // namespace tf

namespace tf::game {

class StatusC;

class HealthBar1 : public Component {
  TF_COMPONENT(HealthBar1, Component)
 public:
  /// How fast the fill closes on the health share, per second of fixed step.
  static constexpr float kEaseRate = 2.5f;

  /// Shows the creature's name when set.
  Ref<Text> NameText;
  /// The image whose fillAmount shows the health share.
  Ref<Image> _healthSlider;
  int32_t _currentHealth = 0;
  /// The creature's maximum health when the bar started.
  int32_t _maxHealth = 0;

  static void Describe(ClassBuilder<HealthBar1>& b);
  void Start() override;
  void Update() override;

 private:
  Ref<StatusC> status_;
  bool ready_ = false;
};

}  // namespace tf::game
