#pragma once
// A world with a data folder and a settings store in a temporary folder, the level-button
// template and a "LevelSelection" scene holding a progress manager over a grid of two columns.

#include <string>

#include "engine/core/game_object.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/settings_store.h"
#include "game/shell/level_data.h"
#include "tests/game/shell/level_data_print.h"
#include "game/shell/level_manger.h"
#include "game/shell/progress_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace tf::game::test {

/// A level button: picture and button on the root; number, three stars, marker and padlock below.
inline constexpr const char* kLevelIcon = R"({"object": {
  "name": "LevelIcon",
  "components": [
    {"type": "Image"},
    {"type": "Button", "interactable": false},
    {"type": "Levels", "btn": ".#Button", "LevelNo": "Number#Text", "Stars": ["Star1", "Star2", "Star3"],
     "CurrentLevel": "Marker", "LockIcon": "Lock"}
  ],
  "children": [
    {"name": "Number", "active": false, "components": [{"type": "Text"}]},
    {"name": "Star1", "active": false}, {"name": "Star2", "active": false}, {"name": "Star3", "active": false},
    {"name": "Marker", "active": false},
    {"name": "Lock"}
  ]
}})";

/// A level-selection scene: the grid's two containers and a progress manager.
inline std::string LevelSelectionScene(int totalLevels, const std::string& layout = R"("zigzag": true)",
                                       const std::string& managerName = "Progress") {
  return R"({"objects": [
    {"name": "Grid", "children": [{"name": "Odd"}, {"name": "Even"}]},
    {"name": ")" + managerName + R"(", "components": [{"type": "LevelManger", "TotalLevels": )" +
         std::to_string(totalLevels) + R"(, "FileName": "LevelData", )" + layout +
         R"(, "IconPrefab": "LevelIcon", "parentFirst": "Grid/Odd", "parentSecond": "Grid/Even",
       "icon": ["pic1", "pic2", "pic3", "pic4", "pic5"]}]}
  ]})";
}

class ShellFixture : public tf::test::WorldFixture {
 public:
  static constexpr int kLevels = 5;

  ShellFixture() {
    store.Open(dir / "settings.db");
    Prepare();
  }
  ~ShellFixture() override {
    world_.reset();  // before the services it points at
    scenes_.reset();
  }

  /// A new run of the game: a fresh world over the same folder.
  void Restart() {
    world_.reset();
    scenes_.reset();
    world_ = std::make_unique<World>(kSeed);
    scenes_ = std::make_unique<SceneLoader>(*world_, DefaultContentRoot());
    world_->time().SetFixedDeltaTime(kFrameTime);
    world_->SetSceneSource(scenes_.get());
    Prepare();
  }

  /// Loads the level selection now (the manager's creation step runs) and runs one frame
  /// (its first-active step and the buttons' run).
  LevelManger* OpenLevelSelection() {
    EXPECT_TRUE(world().LoadSceneNow("LevelSelection"));
    Step();
    return LevelManger::ins(world());
  }

  std::filesystem::path File() const { return ProgressFilePath(dir.Path(), "LevelData"); }
  std::optional<LevelData> FileRecord() const {
    const auto bytes = ReadFileBytes(File());
    return bytes ? DecodeLevelData(*bytes) : std::nullopt;
  }
  /// The button of level n.
  GameObject* Button(int n) const {
    return world_->Find((n % 2 ? "Grid/Odd/" : "Grid/Even/") + std::to_string(n));
  }

  tf::test::TempDir dir;
  DataFolder folder{dir.Path()};
  SettingsStore store;

 private:
  void Prepare() {
    world_->SetService(&folder);
    world_->SetService(&store);
    scenes_->AddTemplateFromString("LevelIcon", kLevelIcon);
    scenes_->AddSceneFromString("LevelSelection", LevelSelectionScene(kLevels));
    for (const char* empty : {"Loading", "MainMenu"}) scenes_->AddSceneFromString(empty, R"({"objects": []})");
  }
};

}  // namespace tf::game::test
