// The settings screen over the pause panel of both gameplay scenes, as a player reaches it: Escape
// pauses, the pause panel's Settings button opens the screen, a row changes a setting, and Back or
// Escape closes it with the pause panel still up and time still stopped. The screen's Controls
// button opens the rebinding panel over it, and Escape then closes one layer at a time.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input_system.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/ui/text.h"
#include "game/shell/settings_keys.h"
#include "tests/game/quest/quest_fixture.h"
#include "tests/support/ui_clicks.h"

namespace tf::game::test {
namespace {

class SettingsOverPause : public QuestFixture {
 public:
  SettingsOverPause() {
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    Settings::Of(world()).Set(keys::Tutorial, 1);
  }
  void Press(const std::string& path) { ASSERT_NO_FATAL_FAILURE(tf::test::ClickUi(*this, path)); }
  void Tap(Key key) {
    InputSystem::Of(world()).PressKey(key);
    Step();
    InputSystem::Of(world()).ReleaseKey(key);
    Step();
  }
  void ExpectStillPaused(const char* after) {
    EXPECT_FALSE(Shown("HUD/SettingsScreen")) << after;
    EXPECT_TRUE(Shown("HUD/PausePanel")) << after;
    EXPECT_EQ(world().time().timeScale(), 0) << after;
  }
};

TEST_F(SettingsOverPause, ThePausePanelOpensTheScreenAndGetsItBackStillPaused) {
  // A jungle level and a city level: each gameplay scene has its own HUD.
  for (const int level : {3, 6}) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_NO_FATAL_FAILURE(LoadThroughRelay(level));
    FinishBriefing();
    Press("HUD/InstructionPanel/StartButton");
    Step(2);
    Tap(Key::Escape);
    ASSERT_TRUE(Shown("HUD/PausePanel"));
    Step(40);  // the pause screen's opening, then time stops
    ASSERT_EQ(world().time().timeScale(), 0);

    Press("HUD/PausePanel/SettingsButton");
    ASSERT_TRUE(Shown("HUD/SettingsScreen"));
    const float before = settings.GetFloat(keys::EffectsVolume.name, 1);
    Press("HUD/SettingsScreen/Panel/Rows/EffectsVolume/Down");
    EXPECT_FLOAT_EQ(settings.GetFloat(keys::EffectsVolume.name, -1), before - 0.1f) << "the rows work while time stands still";
    Tap(Key::Escape);
    ExpectStillPaused("Escape closes only the settings screen");

    Press("HUD/PausePanel/SettingsButton");
    ASSERT_TRUE(Shown("HUD/SettingsScreen"));
    Press("HUD/SettingsScreen/Panel/Back");
    ExpectStillPaused("Back");

    Tap(Key::Escape);
    EXPECT_FALSE(Shown("HUD/PausePanel")) << "with the screen closed, Escape resumes again";
  }
}

TEST_F(SettingsOverPause, EscapeOverTheControlsPanelCancelsARebindThenClosesOneScreenAtATime) {
  ASSERT_NO_FATAL_FAILURE(LoadThroughRelay(3));
  FinishBriefing();
  Press("HUD/InstructionPanel/StartButton");
  Step(2);
  Tap(Key::Escape);
  Step(40);
  ASSERT_EQ(world().time().timeScale(), 0);
  Press("HUD/PausePanel/SettingsButton");
  Press("HUD/SettingsScreen/Panel/ControlsButton");
  const std::string controls = "HUD/SettingsScreen/ControlsPanel";
  ASSERT_TRUE(Shown(controls));

  // A rebind waiting for its key: Escape cancels it and nothing else.
  const std::string eat = controls + "/Window/Rows/Row Bind.Eat/Keys";
  Press(eat);
  Tap(Key::Escape);
  EXPECT_TRUE(Shown(controls)) << "Escape went to the waiting rebind";
  EXPECT_TRUE(Shown("HUD/SettingsScreen"));
  EXPECT_EQ(settings.GetString("Bind.Eat", "unset"), "unset") << "a cancelled rebind stores nothing";
  EXPECT_EQ(world().time().timeScale(), 0);

  Tap(Key::Escape);
  EXPECT_FALSE(Shown(controls)) << "with nothing waiting, Escape closes the Controls panel";
  EXPECT_TRUE(Shown("HUD/SettingsScreen")) << "and only that";
  EXPECT_EQ(world().time().timeScale(), 0);

  Tap(Key::Escape);
  ExpectStillPaused("Escape then closes the settings screen");
  Tap(Key::Escape);
  EXPECT_FALSE(Shown("HUD/PausePanel")) << "and then resumes";
}

}  // namespace
}  // namespace tf::game::test
