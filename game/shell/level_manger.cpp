/*
 * Keeps which levels are unlocked and how many stars they earned, stores that in a progress file
 * and builds the buttons of a level grid. Awake creates the buttons first and then loads or
 * creates the record; Start unlocks the remaining levels and lays out the buttons that waited for
 * it. Progress is held twice, in the record `data` and in working copies: the steps that record a
 * result change the copies, and Save writes them over the record. A new record therefore has to
 * pass through CopyFromRecord before the next Save. Level numbers count from 1, array indices from
 * 0.
 */
#include "game/shell/level_manger.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "game/shell/levels.h"
#include "game/shell/scene_names.h"
#include "game/shell/settings_keys.h"

namespace tf::game {

TF_REGISTER_COMPONENT(LevelManger);

namespace {
// The class-wide reference, kept per world.
struct LevelMangerInstance {
  Ref<LevelManger> ins;
};

// A count of zero or less gives empty arrays, because a negative number cast to size_t would ask
// for a huge one. Index 0 is level 1, the only level open at the start.
LevelData FreshRecord(int32_t totalLevels, bool firstTime) {
  const size_t n = totalLevels > 0 ? static_cast<size_t>(totalLevels) : 0;
  std::vector<bool> levels(n, false);
  if (!levels.empty()) levels[0] = true;
  return LevelData(std::vector<int32_t>(n, 0), 0, std::move(levels), firstTime);
}
}  // namespace

LevelManger* LevelManger::ins(World& world) { return world.State<LevelMangerInstance>().ins.Get(); }

void LevelManger::Describe(ClassBuilder<LevelManger>& b) {
  b.Field("TotalLevels", &LevelManger::TotalLevels)
      .Field("FileName", &LevelManger::FileName)
      .Field("zigzag", &LevelManger::zigzag)
      .Field("icons", &LevelManger::icons)
      .Field("IconPrefab", &LevelManger::IconPrefab)
      .Field("parentFirst", &LevelManger::parentFirst)
      .Field("parentSecond", &LevelManger::parentSecond)
      .Field("icon", &LevelManger::icon)
      .Field("Listed", &LevelManger::Listed);
  b.Message("Completed", &LevelManger::Completed)
      .Message("Unlock_All_Levels", &LevelManger::Unlock_All_Levels)
      .Message("Reset", &LevelManger::Reset)
      .Message("MainMenu", &LevelManger::MainMenu);
}

// In a later scene the run-long manager already exists, so it is the new copy that builds that
// scene's grid, from its own Listed and containers. The buttons read their progress through ins,
// which keeps returning the first manager.
void LevelManger::Awake() {
  Ref<LevelManger>& instance = world().State<LevelMangerInstance>().ins;
  if (instance && instance.Get() != this) {
    // The object goes at the end of the frame; the steps below still run on this copy.
    world().Destroy(&gameObject());
  } else {
    instance = this;
    world().DontDestroyOnLoad(&gameObject());
  }
  // Has to come first: the grid loops up to TotalLevels and the record's arrays are sized by it.
  // With the limit of 1000, a value of 1500 becomes 1000 and -3 becomes 0.
  CheckTotalLevels();
  if (zigzag) LayOutGrid(true);
  if (icons) LayOutGrid(false);
  InitialiseProgress();
}

void LevelManger::CheckTotalLevels() {
  const int32_t fitted = std::clamp(TotalLevels, int32_t{0}, kMaxTotalLevels);
  if (fitted == TotalLevels) return;
  log::Error("LevelManger '" + gameObject().Path() + "': TotalLevels " + std::to_string(TotalLevels) +
             " is outside 0.." + std::to_string(kMaxTotalLevels) + "; the grid holds " + std::to_string(fitted));
  TotalLevels = fitted;
}

void LevelManger::Start() {
  // The unlocking comes before the waiting buttons are laid out, since they read Levels and
  // currentLevel.
  Unlock_All_Levels();
  // Cleared only after the unlocking saves, which would otherwise run under KeepPrevious and could
  // replace the backup of the file from before.
  holdBackup_ = false;
  firstActiveDone_ = true;
  // Buttons made in the creation step start before this step; they show the unlocked grid.
  for (const Ref<game::Levels>& button : std::exchange(waitingButtons_, {}))
    if (button) button->LayOut();
}

void LevelManger::LayOutAfterFirstActive(game::Levels& button) { waitingButtons_.push_back(&button); }

void LevelManger::LayOutGrid(bool alternate) {
  if (!IconPrefab) {
    log::Error("LevelManger '" + gameObject().Path() + "': no IconPrefab; the level grid stays empty");
    return;
  }
  // Numbers out of range are dropped here, while a number listed twice stays and gets two buttons.
  std::vector<int32_t> numbers;
  if (Listed.empty()) {
    for (int32_t i = 1; i <= TotalLevels; ++i) numbers.push_back(i);
  } else {
    for (int32_t n : Listed) {
      if (n >= 1 && n <= TotalLevels) numbers.push_back(n);
      else log::Error("LevelManger '" + gameObject().Path() + "': listed level " + std::to_string(n) + " is outside 1.." +
                      std::to_string(TotalLevels) + "; it gets no button");
    }
  }
  // Rows alternate by place in the list, so a grid of some of the levels stays balanced.
  for (size_t k = 0; k < numbers.size(); ++k) {
    const int32_t i = numbers[k];
    // With Listed {5, 7, 8} and alternation, 5 and 8 go to parentFirst and 7 to parentSecond;
    // going by the level number would put 5 and 7 together.
    const ObjectRef& parent = (alternate && k % 2 == 1) ? parentSecond : parentFirst;
    if (!parent)
      log::Warning("LevelManger: no container for level button " + std::to_string(i) + "; it goes to the scene root");
    GameObject* button = world().Instantiate(IconPrefab, Vec3(0), Quat(1, 0, 0, 0), parent.Get());
    if (!button) return;  // the missing template is logged by Instantiate
    button->transform().SetLocalScale(Vec3(1));
    // The name is the button's only link to its level: Levels::Number parses it back, so it must
    // stay a plain number.
    button->SetName(std::to_string(i));
  }
}

void LevelManger::InitialiseProgress() {
  Load();
  if (!data || data->getIsGameStartedFirstTime()) {
    data = FreshRecord(TotalLevels, false);
    // Save copies the working arrays into the record, so without this step it would overwrite the
    // fresh record with the old ones.
    CopyFromRecord();
    Save();
    // Set after the first save, so that save still keeps the previous file as the backup and the
    // later start-up saves leave it alone.
    holdBackup_ = true;
    Load();
  } else {
    // Fitting changes the record in memory only; the file gets the fitted arrays with the next
    // Save.
    for (const std::string& change : FitToLevelTable(*data, TotalLevels))
      log::Warning("LevelManger: progress file '" + FilePath().string() + "': " + change);
    CopyFromRecord();
  }
  // Finds the last unlocked index. Levels {true, true, false} gives 1, so currentLevel is 2; with
  // nothing unlocked it is 0.
  int32_t highest = -1;
  for (size_t i = 0; i < Levels.size(); ++i)
    if (Levels[i]) highest = static_cast<int32_t>(i);
  currentLevel = 1 + highest;
}

void LevelManger::CopyFromRecord() {
  Stars = data->getStars();
  highScore = data->getHighScore();
  Levels = data->getLevels();
  IsGameStartedFirstTime = data->getIsGameStartedFirstTime();
}

bool LevelManger::HasLevelIndex(int32_t i, const char* step) const {
  if (i >= 0 && static_cast<size_t>(i) < Levels.size() && static_cast<size_t>(i) < Stars.size()) return true;
  log::Error(std::string("LevelManger.") + step + ": level " + std::to_string(i + 1) + " is not in the progress (" +
             std::to_string(Levels.size()) + " levels stored); the progress is not changed");
  return false;
}

// With TotalLevels 3 and currentLevel 1, the first pass opens index 1 and clears the stars at
// index 0, the second opens index 2 and clears index 1, and currentLevel ends at 3. Once
// currentLevel equals TotalLevels nothing is changed or saved, so stars stay as stored.
void LevelManger::Unlock_All_Levels() {
  while (currentLevel < TotalLevels) {
    // Unlocks the level after the newest one; its predecessor's stars are cleared.
    if (!HasLevelIndex(currentLevel, "Unlock_All_Levels") || !HasLevelIndex(currentLevel - 1, "Unlock_All_Levels"))
      return;
    Levels[static_cast<size_t>(currentLevel)] = true;
    Stars[static_cast<size_t>(currentLevel - 1)] = 0;
    Save();
    currentLevel += 1;
  }
}

void LevelManger::LevelCompleted(int32_t star, int32_t Level) {
  if (Level < TotalLevels) {
    // `Level` only decides whether anything is recorded; the entry comes from the stored number.
    // For n = 4, index 4 is level 5, which opens, and index 3 is level 4, which gets the stars.
    const int32_t n = Settings::Of(world()).Get(keys::Complete);
    if (HasLevelIndex(n, "LevelCompleted") && HasLevelIndex(n - 1, "LevelCompleted")) {
      Levels[static_cast<size_t>(n)] = true;
      Stars[static_cast<size_t>(n - 1)] = star;
      Save();
    }
  }
  ReloadActiveScene();
}

void LevelManger::Completed(int32_t star) {
  // Used as an index, currentLevel points at the level after the newest one, so the last level has
  // no successor to open and must be kept out.
  if (currentLevel < TotalLevels && HasLevelIndex(currentLevel, "Completed") &&
      HasLevelIndex(currentLevel - 1, "Completed")) {
    Levels[static_cast<size_t>(currentLevel)] = true;
    Stars[static_cast<size_t>(currentLevel - 1)] = star;
    Save();
  }
  ReloadActiveScene();
}

void LevelManger::Reset() {
  // The flag stays set in the file, so the next start rebuilds the same record with it cleared.
  data = FreshRecord(TotalLevels, true);
  // Needed before Save for the same reason as at start-up; it also carries the set first-time flag
  // into the file.
  CopyFromRecord();
  currentLevel = 1;
  Save();
  ReloadActiveScene();
}

void LevelManger::MainMenu() { world().LoadScene(scenes::MainMenu); }

std::filesystem::path LevelManger::FilePath() const {
  const DataFolder* folder = world().Service<DataFolder>();
  return folder ? ProgressFilePath(folder->path, FileName) : std::filesystem::path();
}

void LevelManger::Save() {
  const std::filesystem::path file = FilePath();
  if (file.empty()) {
    NoDataFolder();
    return;
  }
  if (!data) {
    // Writing nothing would replace good progress with an empty file.
    log::Warning("LevelManger: no progress record yet; nothing saved");
    return;
  }
  data->setStars(Stars);
  data->setHighScore(highScore);
  data->setLevels(Levels);
  data->setIsGameStartedFirstTime(IsGameStartedFirstTime);
  // A failure is logged and leaves the old file.
  SaveProgressFile(file, *data, saveHook, holdBackup_ ? BackupPolicy::Untouched : BackupPolicy::KeepPrevious);
}

// Replaces `data` alone; Stars, Levels and the other working copies keep their values until
// CopyFromRecord runs.
void LevelManger::Load() {
  const std::filesystem::path file = FilePath();
  if (file.empty()) {
    NoDataFolder();
    return;
  }
  RemoveStaleProgressTemporaries(file);
  ProgressLoad loaded = LoadProgressFile(file);
  if (loaded.record) data = std::move(loaded.record);
}

void LevelManger::NoDataFolder() {
  // One start-up can call Load and Save many times, once for each unlocked level among them, so
  // the message is logged once per manager.
  if (noDataFolderLogged_) return;
  noDataFolderLogged_ = true;
  log::Error("LevelManger: no data folder service; the progress lives in memory only");
}

void LevelManger::ReloadActiveScene() { world().LoadScene(world().activeSceneName()); }

}  // namespace tf::game
