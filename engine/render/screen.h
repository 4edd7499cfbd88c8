#pragma once
// The size of the drawable surface that cameras map onto, per world (world.State<ScreenSize>()).
// The render system sets it from its renderer every frame; without one it stays 1280x720, so the
// camera math works the same in headless runs.

namespace tf {

struct ScreenSize {
  int width = 1280;
  int height = 720;
};

}  // namespace tf
