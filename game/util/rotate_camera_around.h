#pragma once
// A camera that circles an object about the world's up axis while looking at it (menus, scene
// previews).

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf::game {

class RotateCameraAround : public Component {
  TF_COMPONENT(RotateCameraAround, Component)
 public:
  /// The camera object; the main camera's object when empty at start-up.
  ObjectRef cam;
  /// What the camera circles and looks at; the own object when empty at start-up.
  ObjectRef ObjectLookAt;
  /// Degrees per second.
  float speed = 10;

  static void Describe(ClassBuilder<RotateCameraAround>& b);
  void Start() override;
  void Update() override;
};

}  // namespace tf::game
