#pragma once
// Routes the pointer: first to the UI, then (when the UI did not take the press) to the object
// under it, found through the main camera: a 2D collider at the pointer's world point, else the
// nearest 3D collider on the camera ray. That object's components get OnPointerDown, then
// OnPointerDrag every frame while held (wherever the pointer goes), then OnPointerUp; drags and
// the release carry the pointer's world point at the depth of the press, so a dragged object can
// follow it in its own plane.

#include "engine/core/handle.h"
#include "engine/core/system.h"
#include "engine/input/pointer_event.h"

namespace tf {

/// Hands the input system's pointer and window size to the UI before the UI hit-tests.
class PointerToUi final : public EngineSystem {
 public:
  static constexpr int kOrder = -200;  // after the input system, before the UI
  int Order() const override { return kOrder; }
  void BeforeUpdate(World& world) override;
};

/// Delivers presses the UI did not take to the object under the pointer.
class PointerToWorld final : public EngineSystem {
 public:
  static constexpr int kOrder = -50;  // after the UI's hit test
  int Order() const override { return kOrder; }
  void BeforeUpdate(World& world) override;

  /// The object that took the current press, if any.
  GameObject* pressed() const { return pressed_.Get(); }
  /// The object under a screen point (2D colliders first), with the hit point; null when none.
  static GameObject* Pick(World& world, Vec2 screen, Vec3* worldPoint);

 private:
  ObjectRef pressed_;
  float pressDepth_ = 0;  // distance of the press point in front of the main camera
};

/// Adds both routing systems (and the input and UI systems they join) to `world`.
void InstallPointerRouting(World& world);

}  // namespace tf
