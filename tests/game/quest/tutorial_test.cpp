// The first-run tutorial in the gameplay scene: each real control brought in one at a time with
// its pointing hand and a text for the device in use, Next through the steps, and finishing or
// skipping, which marks the tutorial done and re-enters the scene at the chosen quest.

#include <gtest/gtest.h>

#include <string>

#include <SDL.h>

#include "engine/input/input_bindings.h"
#include "engine/input/input_system.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/ui/ui_rect.h"
#include "game/quest/tutorial.h"
#include "tests/game/quest/quest_fixture.h"
#include "tests/support/ui_clicks.h"

namespace tf::game::test {
namespace {

const char* const kControls = "HUD/GameButtons/HudControls/";

class TutorialRun : public QuestFixture {
 public:
  TutorialRun() {
    scenes().LoadSceneList();
    InstallPointerRouting(world());
  }
  void Enter(int level = 1) {
    Settings::Of(world()).Set(keys::CurrentLevel, level);
    ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
    quest = QuestManager::ins(world());
    ASSERT_NE(quest, nullptr);
    Step(2);  // the tutorial's start step, then a laid-out screen
    tutorial = FindAny("HUD/TutorialPanel")->GetComponent<Tutorial>();
    ASSERT_NE(tutorial, nullptr);
  }
  void Click(const std::string& path) { tf::test::ClickUi(*this, path); }
  std::string StepText(size_t i) {
    return tutorial->ins[i].infoTxt ? tutorial->ins[i].infoTxt->GetComponent<Text>()->text : "<none>";
  }
  /// Lets the reload through "Loading" happen (it takes a frame or two) and finds the new controller.
  void StepUntilScene(const std::string& name) {
    Step(10);
    ASSERT_EQ(world().activeSceneName(), name);
    quest = QuestManager::ins(world());
  }
  /// A step's keyboard and mouse words with the default keys named.
  std::string DesktopWords(size_t i) { return WithBindingNames(tutorial->ins[i].info, BindingLookup{}); }
  Tutorial* tutorial = nullptr;
};

TEST_F(TutorialRun, EachControlComesInTurnWithItsHandAndTextUntilTheLastStepReloadsTheScene) {
  Enter();
  EXPECT_TRUE(Shown("HUD/TutorialPanel"));
  EXPECT_FALSE(Shown("HUD/InstructionPanel")) << "no quest is loaded under the tutorial";
  EXPECT_TRUE(Shown("HUD/GameButtons"));
  ASSERT_EQ(tutorial->ins.size(), 8u) << "move, look, bite, rise, dive, sprint, skill, special attack";
  const std::string introduced[] = {"Joystick", "Joystick", "AttackButton", "RiseButton", "DiveButton",
                                    "RunButton", "SkillButton", "EnergyBallButton"};
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const BtnsInfo& step = tutorial->ins[i];
    EXPECT_EQ(step.Obj.Get(), FindAny(kControls + introduced[i]));
    // On a desktop the touch controls stay hidden: the step marks its control shown for when a
    // finger arrives, and its hand, which points at that control, waits with it.
    EXPECT_TRUE(step.Obj->activeSelf());
    EXPECT_FALSE(step.Obj->activeInHierarchy());
    EXPECT_TRUE(step.animatedHand && !step.animatedHand->activeSelf());
    EXPECT_TRUE(step.infoTxt && step.infoTxt->activeInHierarchy());
    EXPECT_EQ(StepText(i), DesktopWords(i)) << "the keyboard and mouse words on the desktop";
    EXPECT_EQ(StepText(i).find('{'), std::string::npos) << "every binding is named";
    EXPECT_NE(step.info, step.touchInfo);
    // Controls of later steps are still hidden; earlier ones stay.
    for (size_t later = i + 1; later < 8; ++later) {
      if (introduced[later] != introduced[i]) {
        EXPECT_FALSE(FindAny(kControls + introduced[later])->activeSelf()) << introduced[later];
      }
    }
    if (i > 0) {
      EXPECT_FALSE(tutorial->ins[i - 1].animatedHand->activeInHierarchy());
      EXPECT_FALSE(tutorial->ins[i - 1].infoTxt->activeInHierarchy());
      EXPECT_TRUE(FindAny(kControls + introduced[i - 1])->activeSelf());
    }
    EXPECT_TRUE(Shown("HUD/TutorialPanel/InfoPanel"));
    ASSERT_TRUE(Shown("HUD/TutorialPanel/InfoPanel/NextButton"));
    EXPECT_EQ(Settings::Of(world()).Get(keys::Tutorial), 0);
    Click("HUD/TutorialPanel/InfoPanel/NextButton");
  }
  EXPECT_EQ(Settings::Of(world()).Get(keys::Tutorial), 1);
  StepUntilScene("GamePlay");
  ASSERT_NE(quest, nullptr);
  EXPECT_FALSE(Shown("HUD/TutorialPanel"));
  EXPECT_TRUE(Shown("HUD/InstructionPanel"));
}

TEST_F(TutorialRun, TheTextFollowsTheDeviceInUse) {
  Enter();
  InputSystem& input = *world().GetSystem<InputSystem>();
  EXPECT_EQ(StepText(0), DesktopWords(0));
  // A finger on the screen: the touch words. (Away from the buttons.)
  input.TouchDown(0, Vec2(640, 360));
  Step(1);
  input.TouchUp(0);
  Step(1);
  EXPECT_EQ(StepText(0), tutorial->ins[0].touchInfo);
  EXPECT_TRUE(tutorial->ins[0].Obj->activeInHierarchy()) << "a touch brings the touch controls";
  EXPECT_TRUE(tutorial->ins[0].animatedHand->activeInHierarchy()) << "and the hand pointing at the control";
  Click("HUD/TutorialPanel/InfoPanel/NextButton");  // a mouse click: back to keys and mouse
  EXPECT_EQ(StepText(1), DesktopWords(1));
  input.TouchDown(1, Vec2(640, 360));
  Step(1);
  input.TouchUp(1);
  Step(1);
  EXPECT_EQ(StepText(1), tutorial->ins[1].touchInfo);
  input.PressKey(Key::W);
  Step(1);
  input.ReleaseKey(Key::W);
  Step(1);
  EXPECT_EQ(StepText(1), DesktopWords(1));
  // A controller button: the controller's words.
  input.PressControllerButton(SDL_CONTROLLER_BUTTON_A);
  Step(1);
  input.ReleaseControllerButton(SDL_CONTROLLER_BUTTON_A);
  Step(1);
  EXPECT_EQ(StepText(1), tutorial->ins[1].padInfo);
  EXPECT_NE(tutorial->ins[1].padInfo, "");
}

TEST_F(TutorialRun, TheWordsNameTheKeysThePlayerChose) {
  settings.SetString("Bind.SwimForward", "I");
  settings.SetString("Bind.Attack", "Mouse2");
  Enter();
  EXPECT_EQ(StepText(0), "Swim forward with I and back with S.");
  Click("HUD/TutorialPanel/InfoPanel/NextButton");
  Click("HUD/TutorialPanel/InfoPanel/NextButton");
  EXPECT_EQ(StepText(2), "Bite with the middle mouse button. Bite again quickly for a combo.");
}

TEST_F(TutorialRun, TheWordsFollowARebindingMadeWhileTheStepShows) {
  Enter();
  ASSERT_EQ(StepText(0), "Swim forward with W and back with S.");
  // The Controls panel over the tutorial, on a canvas of its own (the settings screen's place).
  LoadJson(R"({"objects": [{"name": "ControlsCanvas", "components": [{"type": "Canvas", "sortingOrder": 100}],
                            "children": [{"template": "controls_panel", "name": "ControlsPanel"}]}]})");
  Step();
  Click("ControlsCanvas/ControlsPanel/Window/Rows/Row Bind.SwimForward/Keys");
  InputSystem& input = InputSystem::Of(world());
  input.PressKey(Key::I);
  Step();
  input.ReleaseKey(Key::I);
  Step();
  EXPECT_EQ(StepText(0), "Swim forward with I and back with S.") << "the shown step names the new key at once";
}

TEST_F(TutorialRun, SkippingMarksItDoneAndReentersAtTheChosenQuestsBriefingOrCutScene) {
  struct Case {
    int level;
    bool cutScene;
  };
  for (const Case c : {Case{3, false}, Case{5, true}}) {
    SCOPED_TRACE(c.level);
    Settings::Of(world()).Set(keys::Tutorial, 0);
    Enter(c.level);
    Click("HUD/TutorialPanel/InfoPanel/SkipButton");
    EXPECT_EQ(Settings::Of(world()).Get(keys::Tutorial), 1);
    StepUntilScene("GamePlay");
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->currentQuest, c.level - 1);
    EXPECT_FALSE(Shown("HUD/TutorialPanel"));
    EXPECT_EQ(quest->CutScenePlaying(), c.cutScene);
    EXPECT_EQ(Shown("HUD/InstructionPanel"), !c.cutScene);
  }
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace tf::game::test
