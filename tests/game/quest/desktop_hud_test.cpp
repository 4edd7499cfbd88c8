// The gameplay HUD on a desktop: Escape pauses and resumes only while the quest is played, M shows
// or hides the map, the touch controls stay hidden until a touch (or as the setting forces), and no
// two HUD widgets overlap at the common window shapes.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/overlay.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/combat/health_bar_c.h"
#include "game/quest/desktop_keys.h"
#include "packages/touchcontrols/reference_canvas.h"
#include "packages/touchcontrols/touch_control.h"
#include "packages/touchcontrols/touch_controls_visibility.h"
#include "tests/game/quest/quest_fixture.h"

namespace tf::game::test {
namespace {

// Quest 3 is timed and counts kills, so the score, kills and time counters all show.
constexpr int kTimedKillsLevel = 3;

// The constructor prepares a world but loads no scene. A test first calls StartQuest, or LoadScene
// and the later steps by hand; quest is not usable before that.
class DesktopHud : public QuestFixture {
 public:
  DesktopHud() {
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    Settings::Of(world()).Set(keys::Tutorial, 1);
    Settings::Of(world()).Set(keys::CurrentLevel, kTimedKillsLevel);
  }
  InputSystem& input() { return InputSystem::Of(world()); }
  // Fetches the quest manager again on each load, because a pointer kept from a world that was
  // reset would be stale. A failed ASSERT leaves just this helper, not the test, so callers wrap
  // the call in ASSERT_NO_FATAL_FAILURE.
  void LoadScene() {
    ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
    quest = QuestManager::ins(world());
    ASSERT_NE(quest, nullptr);
  }
  void StartQuest() {
    ASSERT_NO_FATAL_FAILURE(LoadScene());
    FinishBriefing();
    quest->StartGame();
    Step(2);
  }
  // Runs a frame with the key down and another with it up, so two taps in a row count as two
  // separate presses. A tap therefore always costs two frames.
  void Tap(Key key) {
    input().PressKey(key);
    Step();
    input().ReleaseKey(key);
    Step();
  }
  // The window size is held in three places: the screen state, the UI system and the input system.
  // All three must agree, or widgets would be laid out for one window and touches read for
  // another. Run a frame before reading any rects.
  void SetWindow(Vec2 size) {
    ScreenSize& s = world().State<ScreenSize>();
    s.width = static_cast<int>(size.x);
    s.height = static_cast<int>(size.y);
    UiSystem::Of(world()).SetScreenSize(size);
    input().SetWindowSize(static_cast<int>(size.x), static_cast<int>(size.y));
  }
};

TEST_F(DesktopHud, EscapePausesAndResumesWhilePlayingAndTimeStopsOnceThePauseScreenIsUp) {
  ASSERT_NO_FATAL_FAILURE(StartQuest());
  Tap(Key::Escape);
  EXPECT_TRUE(Shown("HUD/PausePanel"));
  EXPECT_FALSE(Shown("HUD/GameButtons"));
  EXPECT_EQ(world().time().timeScale(), 1) << "the pause screen opens first";
  Step(40);  // frames, not game seconds: those stop
  EXPECT_EQ(world().time().timeScale(), 0) << "then time stops";
  // Taken after time has stopped, so the next check can ask for exact equality. It is also the
  // mark that the countdown must fall below after the resume.
  const float timeLeft = quest->timeLeft;
  Step(30);
  EXPECT_EQ(quest->timeLeft, timeLeft) << "the countdown stands still under the pause screen";

  Tap(Key::Escape);
  EXPECT_FALSE(Shown("HUD/PausePanel"));
  EXPECT_EQ(world().time().timeScale(), 1);
  EXPECT_TRUE(Shown("HUD/GameButtons"));
  StepSeconds(1);
  EXPECT_LT(quest->timeLeft, timeLeft) << "the countdown runs again";

  // The controller's Back button is Escape as well.
  input().PressControllerButton(SDL_CONTROLLER_BUTTON_BACK);
  Step();
  input().ReleaseControllerButton(SDL_CONTROLLER_BUTTON_BACK);
  Step();
  EXPECT_TRUE(Shown("HUD/PausePanel"));
}

TEST_F(DesktopHud, EscapeDoesNothingOverTheBriefingOrTheOfferAndEndScreens) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas can capture nothing and get the fixture as their
    // argument.
    void (*reach)(DesktopHud&);
    const char* screen;
  };
  const Case cases[] = {
      {"briefing", [](DesktopHud&) {}, "HUD/InstructionPanel"},
      {"revive offer", [](DesktopHud& t) { t.quest->QuestFail(); }, "HUD/RevivePanel"},
      {"failure screen", [](DesktopHud& t) { t.quest->QuestFail(); t.quest->QuestFail(); }, "HUD/FailurePanel"},
      {"success screen",
       [](DesktopHud& t) {
         // Sets the kill counter directly and then runs the progress check by hand. The eight
         // seconds leave time for the success screen to come up.
         t.quest->enemyDead = 100;
         t.quest->CheckQuestProgress();
         t.StepSeconds(8);
       },
       "HUD/SuccessPanel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The constructor runs once per test, not once per case. After a reset the scene list, the
    // pointer routing and the fixture's services must therefore be set up again before the scene
    // can load.
    ResetWorld();
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    world().SetService(&settings);
    world().SetService(&coins);
    world().SetService(&folder);
    ASSERT_NO_FATAL_FAILURE(LoadScene());
    FinishBriefing();
    // The briefing case skips StartGame, so the instruction panel is still up when the keys are
    // tapped.
    if (std::string(c.screen) != "HUD/InstructionPanel") {
      quest->StartGame();
      Step(2);
    }
    c.reach(*this);
    Step(2);
    ASSERT_TRUE(Shown(c.screen));
    // Whether the map shows differs from screen to screen, so the check compares with the state
    // before the keys instead of a fixed value.
    const bool mapBefore = Shown("HUD/MapPanel");
    Tap(Key::Escape);
    Tap(Key::M);
    // Time stops some frames after the pause screen opens, so checking at once could miss a pause
    // that is still on its way. Sixty frames are more than the forty the pause test allows.
    Step(60);
    EXPECT_FALSE(Shown("HUD/PausePanel"));
    EXPECT_TRUE(Shown(c.screen));
    EXPECT_EQ(world().time().timeScale(), 1);
    EXPECT_EQ(Shown("HUD/MapPanel"), mapBefore);
  }
}

TEST_F(DesktopHud, MTogglesTheMapWhilePlayingButNotUnderThePauseScreen) {
  ASSERT_NO_FATAL_FAILURE(StartQuest());
  ASSERT_TRUE(Shown("HUD/MapPanel"));
  Tap(Key::M);
  EXPECT_FALSE(Shown("HUD/MapPanel"));
  Tap(Key::M);
  EXPECT_TRUE(Shown("HUD/MapPanel"));

  Tap(Key::Escape);
  ASSERT_FALSE(Shown("HUD/MapPanel")) << "the pause screen hides the map";
  Tap(Key::M);
  EXPECT_FALSE(Shown("HUD/MapPanel"));
}

TEST_F(DesktopHud, QCastsTheEnergyBallThroughItsHiddenButtonAndRespectsItsCooldown) {
  ASSERT_NO_FATAL_FAILURE(StartQuest());
  ASSERT_FALSE(Shown("HUD/GameButtons/HudControls/EnergyBallButton"));
  const int32_t before = Settings::Of(world()).Get(keys::AttackCount);
  // With a single charge the first tap would leave none, and the second would fail for want of
  // charges. Two or more make the cooldown the one reason for the refusal.
  ASSERT_GE(before, 2);
  Tap(Key::Q);
  EXPECT_EQ(Settings::Of(world()).Get(keys::AttackCount), before - 1);
  Tap(Key::Q);
  EXPECT_EQ(Settings::Of(world()).Get(keys::AttackCount), before - 1) << "the button's cooldown holds the key too";
  // Under the pause screen the key does nothing.
  Tap(Key::Escape);
  StepSeconds(0.3);
  // Lifts the cooldown by hand, so that the pause screen is all that can still hold the key back.
  quest->EnergyBallAttackBtn->SetInteractable(true);
  Tap(Key::Q);
  EXPECT_EQ(Settings::Of(world()).Get(keys::AttackCount), before - 1);
}

TEST_F(DesktopHud, TouchControlsStayHiddenForKeyboardPlayersAndShowOnATouch) {
  ASSERT_NO_FATAL_FAILURE(StartQuest());
  Tap(Key::W);
  ASSERT_TRUE(Shown("HUD/GameButtons"));
  EXPECT_FALSE(Shown("HUD/GameButtons/HudControls"));
  input().TouchDown(0, {640, 400});
  Step();
  input().TouchUp(0);
  Step();
  // Checked after the finger is lifted: one touch is enough, and the controls stay without a
  // finger on the screen.
  EXPECT_TRUE(Shown("HUD/GameButtons/HudControls"));
  EXPECT_TRUE(Shown("HUD/GameButtons/HudControls/Joystick"));
}

TEST_F(DesktopHud, TheSettingForcesTheTouchControlsOnOrOff) {
  struct Case {
    const char* setting;
    bool touch;
    bool shown;
  };
  // The forced settings are paired with the input that would give the opposite result under auto:
  // "on" with the keyboard must show the controls, "off" after a touch must hide them. An unknown
  // word follows the keyboard like auto and is also logged.
  const Case cases[] = {
      {"on", false, true}, {"off", true, false}, {"auto", true, true}, {"auto", false, false}, {"sideways", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + (c.touch ? " after a touch" : " with the keyboard"));
    ResetWorld();
    scenes().LoadSceneList();
    world().SetService(&settings);
    world().SetService(&coins);
    world().SetService(&folder);
    settings.SetString(keys::TouchControls.name, c.setting);
    ASSERT_NO_FATAL_FAILURE(StartQuest());
    if (c.touch) input().TouchDown(0, {640, 400});
    else input().PressKey(Key::W);
    Step(2);
    EXPECT_EQ(Shown("HUD/GameButtons/HudControls"), c.shown);
  }
  EXPECT_TRUE(logs.Contains("\"sideways\", not auto, on or off"));
}

// --- Layout -------------------------------------------------------------------------------------

struct Widget {
  std::string name;
  // In window pixels for canvas widgets and the status overlay alike, so that any two can be
  // compared.
  Rect rect;
};

bool Inside(const Rect& r, Vec2 screen) {
  // A hundredth of a pixel for float rounding, since widgets may sit right at an edge. In a 1280
  // wide window a right edge at 1280.005 passes and one at 1280.02 fails.
  constexpr float kSlack = 0.01f;
  return r.x >= -kSlack && r.y >= -kSlack && r.x + r.width <= screen.x + kSlack && r.y + r.height <= screen.y + kSlack;
}

class HudLayout : public DesktopHud {
 public:
  /// Every shown top-level HUD widget: the canvas's children (the play buttons' object is only a
  /// holder: its touch controls count one by one) and the status overlay's frame.
  std::vector<Widget> ShownWidgets(Vec2 screen) {
    std::vector<Widget> out;
    GameObject* hud = FindAny("HUD");
    for (GameObject* child : hud->transform().children()) {
      // Dialogs are left out because they may cover the play widgets; their fit is checked by a
      // test of their own.
      if (!child->activeInHierarchy() || IsDialog(child->name())) continue;
      if (child->name() == "GameButtons") {
        for (GameObject* control : FindAny("HUD/GameButtons/HudControls")->transform().children())
          if (control->activeInHierarchy()) out.push_back({control->name(), control->GetComponent<UiRect>()->screenRect()});
        continue;
      }
      out.push_back({child->name(), child->GetComponent<UiRect>()->screenRect()});
    }
    // The status overlay is not a child of the canvas and has no UiRect to ask here. Its frame is
    // scaled by the window's height and converted to window coordinates first.
    const HealthBarC* status = FindAny("Status Overlay")->GetComponent<HealthBarC>();
    out.push_back({"Status Overlay", Overlay::ToWindow(status->FrameRect(), screen.y, status->ScaleFor(screen.y))});
    return out;
  }
  // Matches exact names. A new dialog must be added to this list, or ShownWidgets counts it as a
  // play widget and the dialog test skips it.
  static bool IsDialog(const std::string& name) {
    for (const char* d : {"InstructionPanel", "SuccessPanel", "QuestEndPanel", "FailurePanel", "RevivePanel",
                          "ResetTimePanel", "PausePanel", "TutorialPanel"})
      if (name == d) return true;
    return false;
  }
  void ExpectNoOverlap(const std::vector<Widget>& widgets, Vec2 screen) {
    for (size_t i = 0; i < widgets.size(); ++i) {
      EXPECT_TRUE(Inside(widgets[i].rect, screen)) << widgets[i].name << " leaves the screen";
      // Starting at i + 1 compares each pair once and no widget with itself: three widgets give
      // 0-1, 0-2 and 1-2.
      for (size_t j = i + 1; j < widgets.size(); ++j)
        EXPECT_FALSE(widgets[i].rect.Overlaps(widgets[j].rect)) << widgets[i].name << " overlaps " << widgets[j].name;
    }
  }
};

// The shapes are 16:9, 16:10, 4:3 and an ultrawide of about 2.37 to 1, then 16:9 again at a
// smaller size, where scaling rather than shape is tested.
const Vec2 kWindows[] = {{1920, 1080}, {1920, 1200}, {1600, 1200}, {2560, 1080}, {1280, 720}};

TEST_F(HudLayout, NoTwoWidgetsOverlapAtAnyCommonWindowShape) {
  ASSERT_NO_FATAL_FAILURE(StartQuest());
  for (Vec2 screen : kWindows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
    SetWindow(screen);
    for (bool touch : {false, true}) {
      SCOPED_TRACE(touch ? "touch controls shown" : "keyboard: touch controls hidden");
      // Written straight into the world's state, so one loaded scene serves both modes without a
      // reset or a simulated touch.
      world().State<touch::TouchControlsPreference>().mode = touch ? touch::TouchControlsMode::On : touch::TouchControlsMode::Off;
      // The three counters share one place and never show together; each is checked.
      for (const char* counter : {"KillsPanel", "EatsPanel", "TargetPanel"}) {
        SCOPED_TRACE(counter);
        // Turns on the counter under test and turns off the other two. The std::string makes this
        // a comparison of text; two const char pointers would compare addresses.
        for (const char* c : {"KillsPanel", "EatsPanel", "TargetPanel"}) FindAny(std::string("HUD/") + c)->SetActive(c == std::string(counter));
        Step(2);
        const std::vector<Widget> widgets = ShownWidgets(screen);
        std::vector<std::string> names;
        for (const Widget& w : widgets) names.push_back(w.name);
        // The widgets this check covers: if one stops showing, the check would pass for nothing.
        for (const char* must : {"ScoreBox", "PauseButton", "TimePanel", "QuestPanel", "MapPanel", "Status Overlay", counter})
          EXPECT_NE(std::find(names.begin(), names.end(), must), names.end()) << must << " is not shown";
        // The joystick stands for the whole group: it must be listed exactly when the touch
        // controls are forced on.
        EXPECT_EQ(std::find(names.begin(), names.end(), "Joystick") != names.end(), touch);
        ExpectNoOverlap(widgets, screen);
      }
    }
  }
}

TEST_F(HudLayout, EveryDialogFitsOnTheScreen) {
  ASSERT_NO_FATAL_FAILURE(StartQuest());
  for (Vec2 screen : kWindows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
    SetWindow(screen);
    for (GameObject* child : FindAny("HUD")->transform().children()) {
      if (!IsDialog(child->name())) continue;
      const bool was = child->activeSelf();
      // Opened directly instead of through play, so every dialog can be measured in one running
      // quest. The frame after it lets the layout follow.
      child->SetActive(true);
      Step();
      EXPECT_TRUE(Inside(child->GetComponent<UiRect>()->screenRect(), screen)) << child->name();
      for (GameObject* part : child->transform().children()) {
        const UiRect* r = part->GetComponent<UiRect>();
        if (!r || !part->activeSelf()) continue;
        EXPECT_TRUE(Inside(r->screenRect(), screen)) << child->name() << "/" << part->name();
      }
      // Put back before the next dialog opens, so that they do not pile up and each window size
      // starts from the same state.
      child->SetActive(was);
    }
  }
}

// A touch control takes touches in its own rect; the picture drawn for it must be the same place.
TEST_F(HudLayout, EachTouchControlTakesTouchesWhereItIsDrawn) {
  ASSERT_NO_FATAL_FAILURE(StartQuest());
  world().State<touch::TouchControlsPreference>().mode = touch::TouchControlsMode::On;
  for (Vec2 screen : kWindows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
    SetWindow(screen);
    Step(2);
    const touch::ReferenceCanvas canvas = touch::ReferenceCanvas::ForWindow(screen);
    // Counts the controls really compared. Without the minimum below, a scene whose controls were
    // all hidden would pass without a single check.
    int checked = 0;
    for (GameObject* control : FindAny("HUD/GameButtons/HudControls")->transform().children()) {
      const auto* touchControl = control->GetComponent<touch::TouchControl>();
      if (!touchControl || !control->activeInHierarchy()) continue;
      // The placed rect is in the reference canvas's units, with z as width and w as height, while
      // the drawn one is in window pixels. At a scale of 1.5, a control placed at x = 100 must be
      // drawn at 150, give or take half a pixel.
      const Vec4 placed = touchControl->PlacedRect(canvas);
      const Rect drawn = control->GetComponent<UiRect>()->screenRect();
      EXPECT_NEAR(placed.x * canvas.scale, drawn.x, 0.5f) << control->name();
      EXPECT_NEAR(placed.y * canvas.scale, drawn.y, 0.5f) << control->name();
      EXPECT_NEAR(placed.z * canvas.scale, drawn.width, 0.5f) << control->name();
      EXPECT_NEAR(placed.w * canvas.scale, drawn.height, 0.5f) << control->name();
      ++checked;
    }
    EXPECT_GE(checked, 8) << "the joystick and the touch buttons";
  }
}

}  // namespace
}  // namespace tf::game::test
