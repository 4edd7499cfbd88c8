#pragma once
// A world with the game's services (settings, coins, data folder) in a temporary folder, and a
// compact gameplay scene: a quest controller over a small quest table, its panels and texts.

#include <string>

#include "engine/core/game_object.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/text.h"
#include "game/combat/status.h"
#include "game/quest/quest_manager.h"
#include "game/shell/settings_keys.h"
#include "game/util/ui_glue.h"
#include "packages/coinstore/coin_store.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace tf::game::test {

class QuestFixture : public tf::test::WorldFixture {
 public:
  QuestFixture() {
    settings.Open(dir / "settings.db");
    coins.Open(dir / "coins.db");
    folder.path = dir.Path();
    world().SetService(&settings);
    world().SetService(&coins);
    world().SetService(&folder);
  }
  ~QuestFixture() override {
    world_.reset();  // before the services it points at
    scenes_.reset();
  }

  /// A scene whose quest table is `quests` (JSON list of Quests records) and whose level objects
  /// Level0..LevelN hold the enemies named in `enemies` (one JSON list of names per level).
  void LoadQuestScene(const std::string& quests, const std::vector<std::vector<std::string>>& enemies) {
    std::string levels;
    for (size_t i = 0; i < enemies.size(); ++i) {
      std::string kids;
      for (const std::string& e : enemies[i])
        kids += std::string(kids.empty() ? "" : ",") + R"({"name": ")" + e +
                R"(", "tag": "Enemy", "components": [{"type": "StatusC", "maxHealth": 20, "health": 20}]})";
      levels += std::string(i ? "," : "") + R"({"name": "Level)" + std::to_string(i) + R"(", "active": false,
        "position": [)" + std::to_string(10 * i) + R"(, 0, 0], "children": [)" + kids + "]}";
    }
    auto panel = [](const char* name, const char* textName = nullptr) {
      std::string p = R"({"name": ")" + std::string(name) + R"(", "active": false)";
      if (textName) p += R"(, "children": [{"name": ")" + std::string(textName) + R"(", "components": [{"type": "Text"}]}])";
      return p + "}";
    };
    const std::string scene = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera"},
      {"name": "Player", "active": false, "components": [{"type": "StatusC", "maxHealth": 100, "health": 100, "useMecanim": true}]},
      {"name": "Levels", "children": [)" + levels + R"(]},
      {"name": "UI", "children": [)" +
        panel("Instruction", "Briefing") + "," + panel("QuestPanel", "Objective") + "," + panel("Success", "Score") + "," +
        panel("End") + "," + panel("Failure", "Score") + "," + panel("Revive") + "," + panel("ResetTime") + "," +
        panel("Kills", "Count") + "," + panel("Eats", "Count") + "," + panel("Target", "Count") + "," +
        panel("Time", "Count") + "," + panel("Pause") + "," + panel("Map") + "," + panel("GameBtns") + "," +
        panel("Tutorial") + R"(,
        {"name": "ScoreBox", "children": [{"name": "Score", "components": [{"type": "Text"}]}]},
        {"name": "PauseButton", "components": [{"type": "Button"}]}
      ]})" + extraObjects + R"(,
      {"name": "Quest Controller", "components": [{"type": "QuestManager", "Player": ["Player"], "Quest": )" + quests + R"(,
        "InstructionPanel": "UI/Instruction", "QuestPanel": "UI/QuestPanel", "SuccessPanel": "UI/Success",
        "QuestEndPanel": "UI/End", "FailurePanel": "UI/Failure", "RevivePanel": "UI/Revive", "ResetTimePnl": "UI/ResetTime",
        "killsPnl": "UI/Kills", "EatsPnl": "UI/Eats", "TargetPnl": "UI/Target", "TimePnl": "UI/Time",
        "pausePanel": "UI/Pause", "mapPnl": "UI/Map", "GameBtns": "UI/GameBtns", "TutorialPnl": "UI/Tutorial",
        "QuestDiscription": "UI/QuestPanel/Objective", "InstructionalDiscription": "UI/Instruction/Briefing",
        "C_Kills": "UI/Kills/Count", "C_Eats": "UI/Eats/Count", "C_Target": "UI/Target/Count", "C_Time": "UI/Time/Count",
        "CurrentScore": "UI/ScoreBox/Score", "scoreOnSuccess": "UI/Success/Score", "scoreOnFail": "UI/Failure/Score",
        "pauseBtn": "UI/PauseButton")" + extraQuestFields + R"(}]}
    ]})";
    LoadJson(scene, "quest-scene");
    quest = QuestManager::ins(world());
  }

  /// Chooses `level` (1-based) as its button in the level grid does, with the tutorial done, and
  /// loads the quest scene.
  void LoadQuestLevel(const std::string& quests, const std::vector<std::vector<std::string>>& enemies, int level = 1) {
    Settings::Of(world()).Set(keys::Tutorial, 1);
    Settings::Of(world()).Set(keys::CurrentLevel, level);
    LoadQuestScene(quests, enemies);
  }

  /// Loads the gameplay scene the relay ("Loading") picks for `level` (1-based), as a level button
  /// does: the harbour city's for its levels, the jungle sea's for the rest.
  void LoadThroughRelay(int level) {
    Settings::Of(world()).Set(keys::CurrentLevel, level);
    ASSERT_TRUE(world().LoadSceneNow("Loading"));
    for (int i = 0; i < 10 && world().activeSceneName() == "Loading"; ++i) Step(1);
    ASSERT_NE(world().activeSceneName(), "Loading");
    quest = QuestManager::ins(world());
    ASSERT_NE(quest, nullptr);
  }

  bool Shown(const std::string& path) {
    GameObject* o = FindAny(path);
    return o && o->activeInHierarchy();
  }
  std::string TextAt(const std::string& path) {
    GameObject* o = FindAny(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<missing>";
  }
  /// Finds by path even below inactive objects.
  GameObject* FindAny(const std::string& path) {
    const size_t slash = path.find('/');
    for (GameObject* r : world().Roots())
      if (r->name() == path.substr(0, slash)) return slash == std::string::npos ? r : r->transform().Find(path.substr(slash + 1));
    return nullptr;
  }
  /// Runs frames until the briefing has typed out.
  void FinishBriefing() {
    for (int i = 0; i < 2000 && quest->temp == false && quest->isCompleted == false && !BriefingDone(); ++i) Step(1);
    Step(1);
  }
  bool BriefingDone() { return TextAt("UI/Instruction/Briefing") == quest->Quest[static_cast<size_t>(quest->currentQuest)].Objective; }
  void KillAll(int level) {
    for (GameObject* e : FindAny("Levels/Level" + std::to_string(level))->transform().children())
      e->GetComponent<StatusC>()->OnDamage(1000, Elementala::Normal);
  }

  /// More root objects for the next LoadQuestScene (JSON, each entry starting with a comma) and
  /// more quest controller fields (the same).
  std::string extraObjects, extraQuestFields;

  tf::test::TempDir dir;
  SettingsStore settings;
  CoinStore coins;
  DataFolder folder;
  QuestManager* quest = nullptr;
};

}  // namespace tf::game::test
