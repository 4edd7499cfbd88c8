#pragma once
// Keeps an object (usually a camera) turned towards a target.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf::game {

class CameraLookAt : public Component {
  TF_COMPONENT(CameraLookAt, Component)
 public:
  /// What to look at; nothing happens while it is empty.
  ObjectRef target;

  static void Describe(ClassBuilder<CameraLookAt>& b);
  void Start() override;
  void Update() override;
};

}  // namespace tf::game
