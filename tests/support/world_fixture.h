#pragma once
// A tiny world for tests: builds objects in code or loads a scene from a JSON string, steps frames
// at a fixed frame time with a fixed seed, and captures the log.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace tf::test {

class WorldFixture : public ::testing::Test {
 protected:
  static constexpr float kFrameTime = 1.0f / 60.0f;
  static constexpr uint64_t kSeed = 12345;

  WorldFixture();
  ~WorldFixture() override;

  World& world() { return *world_; }
  /// Runs `frames` frames of kFrameTime (or `dt`).
  void Step(int frames = 1, float dt = kFrameTime);
  /// Runs frames until `seconds` of game time have passed.
  void StepSeconds(double seconds, float dt = kFrameTime);
  /// Creates an active root object.
  GameObject* Make(const std::string& name, GameObject* parent = nullptr) { return world_->CreateObject(name, parent); }

  log::Capture logs;
  std::unique_ptr<World> world_;
};

}  // namespace tf::test
