#pragma once
// A floating text at its object's world position: it rises, fades out and then removes its object.
// It is drawn as an overlay label projected through the main camera.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_info.h"

namespace tf {

class PopupText : public Component {
  TF_COMPONENT(PopupText, Component)
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  /// World units per second upwards.
  float riseSpeed = 1.0f;
  /// Seconds from creation to removal; the text fades over the whole time.
  float duration = 1.0f;
  int fontSize = 20;

  static void Describe(ClassBuilder<PopupText>& b);

  void SetText(std::string_view value) { text.assign(value); }
  void SetColor(const Color& value) { color = value; }
  /// Opacity now: 1 when made, 0 at the end of its life.
  float alpha() const;
  /// Seconds since it was made.
  float age() const { return age_; }

  void Update() override;
  void OnGUI() override;

 private:
  float age_ = 0;
  bool leaving_ = false;
};

}  // namespace tf
