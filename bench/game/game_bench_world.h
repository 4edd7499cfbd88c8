#pragma once
// A world over the game's content as the app makes one, for benchmarks of real scenes: the
// settings and coin stores and the data folder in a temporary folder of their own (removed
// afterwards), the scene loader over content/, and the fixed frame time.

#include <filesystem>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/scene_loader.h"
#include "packages/coinstore/coin_store.h"

namespace tf::game {

class GameBenchWorld {
 public:
  /// `name` names the temporary folder ("tidefang-<name>-<pid>"); every fixed step is `frame`.
  GameBenchWorld(const std::string& name, float frame);
  World& world() { return world_; }
  /// The scene loader over content/, for templates a benchmark adds of its own.
  SceneLoader& loader() { return loader_; }

 private:
  // Declared first so it goes last: the folder is removed once everything in it is closed.
  struct Folder {
    std::filesystem::path path;
    ~Folder() { std::filesystem::remove_all(path); }
  } folder_;
  SettingsStore settings_;
  CoinStore coins_;
  DataFolder dataFolder_;
  // The world goes before the services it uses.
  World world_{3};
  SceneLoader loader_;
};

}  // namespace tf::game
