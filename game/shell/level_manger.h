#pragma once
// The progress manager: keeps the level progress (stars and unlocked levels) in the progress
// file, lays out the level grid of the level-selection scenes and records finished levels.
// One lives for the whole run; a copy in a later scene destroys itself.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "game/shell/level_data.h"
#include "game/shell/progress_file.h"

namespace tf::game {

class Levels;

class LevelManger : public Component {
  TF_COMPONENT(LevelManger, Component)
 public:
  /// Most levels a grid may hold; a larger TotalLevels is data gone wrong.
  static constexpr int32_t kMaxTotalLevels = 1000;

  /// The progress manager that lives for the run (per world), or null.
  static LevelManger* ins(World& world);

  // Scene data.
  int32_t TotalLevels = 0;
  std::string FileName;
  bool zigzag = false;
  bool icons = false;
  TemplateRef IconPrefab;
  ObjectRef parentFirst;
  ObjectRef parentSecond;
  std::vector<AssetRef> icon;
  /// The level numbers this grid shows, in order; empty shows 1 to TotalLevels. Two worlds share
  /// one progress record (one number is one quest wherever it is listed), each listing its own.
  std::vector<int32_t> Listed;

  // Run-time state.
  std::optional<LevelData> data;
  std::vector<int32_t> Stars;
  int32_t highScore = 0;
  std::vector<bool> Levels;
  bool IsGameStartedFirstTime = false;
  int32_t currentLevel = 0;

  static void Describe(ClassBuilder<LevelManger>& b);

  /// Creation step: singleton, the level grid, the progress.
  void Awake() override;
  /// First-active step: every level of the grid becomes playable.
  void Start() override;

  /// Records `star` for the level stored under "Complete" and unlocks its successor, unless
  /// `Level` is the last one; then asks for a reload of the active scene.
  void LevelCompleted(int32_t star, int32_t Level);
  /// The same for `currentLevel`.
  void Completed(int32_t star);
  void Unlock_All_Levels();
  /// Back to a fresh record (only level 1 unlocked), saved; reloads the active scene.
  void Reset();
  /// Loads the main menu.
  void MainMenu();
  /// Writes the working copies into the record and the record into the progress file.
  void Save();
  /// Reads the progress file into `data`; a missing or damaged file leaves `data` as it was.
  void Load();

  /// Whether the first-active step has run (the grid shows the progress only after it).
  bool HasRunFirstActive() const { return firstActiveDone_; }
  /// Lays out `button` right after the first-active step, which has not run yet.
  void LayOutAfterFirstActive(game::Levels& button);

  /// The progress file's path ("" without a data folder service).
  std::filesystem::path FilePath() const;
  /// Cut points of the next saves; tests only.
  ProgressSaveHook saveHook;

 private:
  void LayOutGrid(bool alternate);
  void InitialiseProgress();
  // The working copies from `data`.
  void CopyFromRecord();
  // Whether level index `i` (from 0) has an entry in both working arrays; logs when not.
  bool HasLevelIndex(int32_t i, const char* step) const;
  void ReloadActiveScene();
  void NoDataFolder();

  void CheckTotalLevels();

  bool firstActiveDone_ = false;
  // After a fresh record, the saves of the start-up leave the backup (the file from before) alone.
  bool holdBackup_ = false;
  bool noDataFolderLogged_ = false;
  // Buttons that started before this manager's first-active step.
  std::vector<Ref<game::Levels>> waitingButtons_;  // the button class, not the member
};

}  // namespace tf::game
