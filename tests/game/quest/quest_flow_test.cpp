// One quest won end to end through the real scenes, driven only by presses on the screen:
// level 3's button in "LevelSelection", "Loading", "GamePlay", the briefing, the start button,
// the kills, the success screen, the next button, and back to "LevelSelection".

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_rect.h"
#include "game/shell/level_manger.h"
#include "game/shell/progress_file.h"
#include "tests/game/quest/quest_fixture.h"
#include "tests/support/ui_clicks.h"

namespace tf::game::test {
namespace {

class RealScenes : public QuestFixture {
 public:
  RealScenes() {
    scenes().LoadSceneList();
    InstallPointerRouting(world());
  }

  /// Presses and releases the pointer on the centre of the UI object at `path`.
  void Press(const std::string& path) { tf::test::ClickUi(*this, path); }

  void StepUntilScene(const std::string& name, int maxFrames = 10) {
    for (int i = 0; i < maxFrames && world().activeSceneName() != name; ++i) Step(1);
    ASSERT_EQ(world().activeSceneName(), name);
  }
};

TEST_F(RealScenes, LevelThreeIsWonFromTheLevelGridAndItsStarsAreSaved) {
  Settings::Of(world()).Set(keys::Tutorial, 1);
  ASSERT_TRUE(world().LoadSceneNow("LevelSelection"));
  Step(2);  // layout runs once the buttons exist
  EXPECT_EQ(logs.Count(LogLevel::Error), 0) << "the real scenes load cleanly";
  Press("Canvas/Grid/Row1/3");
  EXPECT_EQ(Settings::Of(world()).Get(keys::CurrentLevel), 3);
  EXPECT_EQ(Settings::Of(world()).Get(keys::Complete), 3);
  StepUntilScene("GamePlay");

  quest = QuestManager::ins(world());
  ASSERT_NE(quest, nullptr);
  EXPECT_EQ(quest->currentQuest, 2);
  const std::string objective = quest->Quest[2].Objective;
  for (int i = 0; i < 600 && TextAt("HUD/InstructionPanel/Briefing") != objective; ++i) Step(1);
  EXPECT_EQ(TextAt("HUD/InstructionPanel/Briefing"), objective);

  Press("HUD/InstructionPanel/StartButton");
  ASSERT_TRUE(quest->OkPressed);
  EXPECT_TRUE(Shown("HUD/KillsPanel"));
  EXPECT_TRUE(Shown("HUD/TimePanel"));

  const int64_t coinsBefore = coins.GetFunds("coins");
  int enemies = 0;
  for (GameObject* e : FindAny("Quests/Level2")->transform().children())
    if (StatusC* s = e->GetComponent<StatusC>(); s && e->CompareTag("Enemy")) {
      s->OnDamage(100000, Elementala::Normal);
      ++enemies;
    }
  EXPECT_EQ(enemies, quest->Quest[2].KillsInLevel);
  EXPECT_EQ(TextAt("HUD/KillsPanel/Kills"), "3 - 3");
  StepSeconds(1.4);
  EXPECT_FALSE(Shown("HUD/SuccessPanel"));
  StepSeconds(3.2);
  ASSERT_TRUE(Shown("HUD/SuccessPanel"));
  EXPECT_EQ(coins.GetFunds("coins"), coinsBefore + quest->currentScore);

  // Next can be pressed once the success screen has opened.
  Button* next = FindAny("HUD/SuccessPanel/NextButton")->GetComponent<Button>();
  EXPECT_FALSE(next->interactable);
  StepSeconds(QuestManager::kPanelOpenSeconds);
  EXPECT_TRUE(next->interactable);
  Press("HUD/SuccessPanel/NextButton");
  StepUntilScene("LevelSelection");

  LevelManger* progress = LevelManger::ins(world());
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(progress->Levels[3]) << "level 4 is unlocked";
  const int stars = progress->Stars[2];
  EXPECT_TRUE(stars == 2 || stars == 3) << stars;
  // And the file says the same.
  const ProgressLoad saved = LoadProgressFile(ProgressFilePath(dir.Path(), "LevelData"));
  ASSERT_TRUE(saved.record.has_value());
  EXPECT_EQ(saved.record->getStars()[2], stars);
  EXPECT_TRUE(saved.record->getLevels()[3]);
}

}  // namespace
}  // namespace tf::game::test
