#pragma once
// A tiny world for tests: builds objects in code or loads a scene from a JSON string, steps frames
// at a fixed frame time with a fixed seed, and captures the log.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

namespace tf::test {

class WorldFixture : public ::testing::Test {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;
  static constexpr uint64_t kSeed = 12345;

  WorldFixture();
  ~WorldFixture() override;

  World& world() { return *world_; }
  SceneLoader& scenes() { return *scenes_; }
  /// Runs `frames` frames of kFrameTime (or `dt`).
  /// A new world and scene loader (same seed and frame time) for the next case of a table.
  void ResetWorld();
  void Step(int frames = 1, float dt = kFrameTime);
  /// Runs frames until `seconds` of game time have passed.
  void StepSeconds(double seconds, float dt = kFrameTime);
  /// Creates an active root object.
  GameObject* Make(const std::string& name, GameObject* parent = nullptr) { return world_->CreateObject(name, parent); }
  /// Builds and activates the objects of a scene given as JSON text; returns its roots.
  std::vector<GameObject*> LoadJson(const std::string& json, const std::string& label = "test-scene");

  log::Capture logs;
  std::unique_ptr<World> world_;
  std::unique_ptr<SceneLoader> scenes_;
};

}  // namespace tf::test
