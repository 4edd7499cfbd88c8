#include "app/game_app.h"

#include <cstdio>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/scene_loader.h"

namespace tf::app {
namespace {

constexpr float kDefaultFrameTime = 1.0f / 60.0f;

std::filesystem::path ContentRoot(const Options& o) {
  return o.contentDir.empty() ? DefaultContentRoot() : std::filesystem::path(o.contentDir);
}

int CheckContent(const Options& options) {
  World world(options.seed);
  SceneLoader loader(world, ContentRoot(options));
  world.SetSceneSource(&loader);
  const int errors = loader.CheckAll();
  std::printf("content check: %zu scenes, %d error%s\n", loader.sceneNames().size(), errors, errors == 1 ? "" : "s");
  return errors == 0 ? 0 : 1;
}

int RunHeadless(World& world, const Options& options) {
  const float dt = options.fixedDt > 0 ? options.fixedDt : kDefaultFrameTime;
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) world.Step(dt);
  log::Info("headless run ended after " + std::to_string(world.time().frameCount()) + " frames, " +
            std::to_string(world.time().time()) + " s of game time");
  return 0;
}

}  // namespace

int Run(const Options& options) {
  if (options.checkContent) return CheckContent(options);

  const DataFolderResult data = EnsureDataFolder(ResolveDataFolder(options.dataDir));
  if (!data.ok) {
    std::fprintf(stderr, "tidefang: %s\n", data.error.c_str());
    return 2;
  }
  log::Info("data folder: " + data.path.string());

  SettingsStore settings;
  settings.Open(data.path / "settings.db");  // logs and falls back to memory on failure

  World world(options.seed);
  world.time().SetFixedDeltaTime(options.fixedDt > 0 ? options.fixedDt : kDefaultFrameTime);
  world.SetService(&settings);
  SceneLoader loader(world, ContentRoot(options));
  world.SetSceneSource(&loader);
  if (!loader.LoadSceneList()) return 1;

  const std::string first = options.scene.empty() ? loader.NameAt(0) : options.scene;
  if (!world.LoadSceneNow(first)) {
    std::fprintf(stderr, "tidefang: cannot load scene '%s'\n", first.c_str());
    return 1;
  }
  if (!options.headless) {
    log::Warning("this build has no window yet; running headless");
  }
  return RunHeadless(world, options);
}

}  // namespace tf::app
