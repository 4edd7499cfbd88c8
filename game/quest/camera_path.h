#pragma once
// A cut scene's camera move: the camera eases from one shot to the next over each shot's
// duration, always looking at the shot's target, and holds the last shot. Shots are in the space
// of the camera's parent (the cut-scene object), so a cut scene moves with the level it shows.
// The move starts again each time the camera is shown.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace tf::game {

/// One camera position with the point it looks at; `duration` is the time to the next shot.
struct CameraShot {
  Vec3 position{0, 0, 0};
  Vec3 lookAt{0, 0, 1};
  float duration = 1;
  static void Describe(RecordBuilder<CameraShot>& b);
};

class CameraPath : public Component {
  TF_COMPONENT(CameraPath, Component)
 public:
  std::vector<CameraShot> shots;

  /// Where the camera is and what it looks at `seconds` into the move.
  struct Pose {
    Vec3 position{0, 0, 0};
    Vec3 lookAt{0, 0, 1};
  };
  /// The eased pose along `shots` (smoothstep between neighbours); the first shot before the start,
  /// the last one after the end.
  static Pose At(const std::vector<CameraShot>& shots, float seconds);

  static void Describe(ClassBuilder<CameraPath>& b);
  void OnEnable() override;
  void LateUpdate() override;

  float elapsed() const { return elapsed_; }

 private:
  void Apply();
  float elapsed_ = 0;
};

}  // namespace tf::game
