#pragma once
// One piece of a broken object: it lives `lifetime` seconds, fades out over the last `fadeTime`
// of them (when it has a mesh renderer) and then removes its object.

#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace tf {

class FractureDebris : public Component {
  TF_COMPONENT(FractureDebris, Component)
 public:
  float lifetime = 3.0f;
  float fadeTime = 1.0f;

  static void Describe(ClassBuilder<FractureDebris>& b);

  /// Opacity now: 1 until the fade starts, 0 at the end of its life.
  float alpha() const;
  float age() const { return age_; }

  void Update() override;

 private:
  float age_ = 0;
  bool leaving_ = false;
};

}  // namespace tf
