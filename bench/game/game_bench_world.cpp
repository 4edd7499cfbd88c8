/*
 * Sets up the bench world in a fixed order: the folder exists before the stores open files in it,
 * and services are registered before the scene list loads.
 */
#include "bench/game/game_bench_world.h"

#include <unistd.h>

namespace tf::game {
namespace {
std::filesystem::path MadeFolder(const std::string& name) {
  // Worlds alive together in one process need different names, since each destructor removes its
  // whole folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tidefang-" + name + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}
}  // namespace

GameBenchWorld::GameBenchWorld(const std::string& name, float frame)
    : folder_{MadeFolder(name)}, dataFolder_{folder_.path}, loader_(world_, DefaultContentRoot()) {
  settings_.Open(folder_.path / "settings.db");
  coins_.Open(folder_.path / "coins.db");
  world_.time().SetFixedDeltaTime(frame);
  world_.SetService(&settings_);
  world_.SetService(&coins_);
  world_.SetService(&dataFolder_);
  world_.SetSceneSource(&loader_);
  loader_.LoadSceneList();
}

}  // namespace tf::game
