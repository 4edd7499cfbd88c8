// The Controls panel as the player meets it: the real template of content/ under a canvas, opened
// by a button, driven by clicks, key presses, mouse buttons and a virtual controller. Rebinding
// moves the action at once and for the next start, conflicts show on both rows, the reset brings
// every default back, Escape cancels, and damaged stored values fall back with a log line.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/input/input_system.h"
#include "engine/platform/settings_store.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/shell/controls_model.h"
#include "game/shell/controls_panel.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_clicks.h"
#include "tests/support/virtual_pad.h"
#include "tests/support/world_fixture.h"

namespace tf::game::test {
namespace {

constexpr const char* kPanel = "Canvas/ControlsPanel";
constexpr const char* kRows = "Canvas/ControlsPanel/Window/Rows/";

// The panel where the settings screen will have it: hidden under a canvas until a button shows it.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "OpenControls", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 60]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Canvas/OpenControls", "message": "Switch"}]},
      {"type": "PanelSwitch", "show": ["Canvas/ControlsPanel"]}]},
    {"template": "controls_panel", "name": "ControlsPanel", "active": false}
  ]}
]})";

class ControlsScreen : public tf::test::WorldFixture {
 public:
  ControlsScreen() {
    EXPECT_TRUE(settings.Open(dir / "settings.db"));
    Start();
  }
  ~ControlsScreen() override {
    world_.reset();  // before the store it points at
    scenes_.reset();
  }

  /// A new run of the game over the same settings store: a fresh world, its input read from the
  /// store, the panel's scene loaded (the panel hidden).
  void Start() {
    ResetWorld();
    world().SetService(&settings);
    InputSystem::Of(world());
    InstallPointerRouting(world());
    scenes().AddSceneFromString("ControlsTest", kScene);
    ASSERT_TRUE(world().LoadSceneNow("ControlsTest"));
    Step(2);
  }
  void Open() {
    Click("Canvas/OpenControls");
    ASSERT_TRUE(Shown(kPanel));
    Step();  // laid out
  }
  void Click(const std::string& path) { tf::test::ClickUi(*this, path); }
  bool Shown(const std::string& path) {
    GameObject* o = world().Find(path);
    return o && o->activeInHierarchy();
  }
  static std::string Row(const char* settingsKey) { return std::string(kRows) + "Row " + settingsKey; }
  std::string TextAt(const std::string& path) {
    GameObject* o = world().Find(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "(no text at " + path + ")";
  }
  std::string Binding(const char* settingsKey, const char* slot = "Keys") {
    return TextAt(Row(settingsKey) + "/" + slot + "/Label");
  }
  std::string Status() { return TextAt("Canvas/ControlsPanel/Window/Status"); }
  bool ConflictShown(const char* settingsKey) { return Shown(Row(settingsKey) + "/Conflict"); }
  std::string ConflictText(const char* settingsKey) { return TextAt(Row(settingsKey) + "/Conflict"); }

  InputSystem& input() { return InputSystem::Of(world()); }
  /// A key pressed for one frame and let go in the next.
  void Tap(Key key) {
    input().PressKey(key);
    Step();
    input().ReleaseKey(key);
    Step();
  }
  /// Whether holding `key` presses the game key `action` (read in the frame of the press).
  bool KeyDrives(Key key, Key action) {
    input().PressKey(key);
    Step();
    const bool pressed = input().GetKey(action);
    input().ReleaseKey(key);
    Step();
    return pressed;
  }
  bool MouseDrives(int button, Key action) {
    input().PressPointer(button);
    Step();
    const bool pressed = input().GetKey(action);
    input().ReleasePointer(button);
    Step();
    return pressed;
  }

  tf::test::TempDir dir;
  SettingsStore settings;
};

TEST_F(ControlsScreen, EveryActionIsListedWithItsDefaults) {
  Open();
  EXPECT_EQ(logs.Count(LogLevel::Error), 0) << "the real template loads cleanly";
  for (const DesktopAction& a : DesktopActions()) {
    const std::string key(a.settingsKey);
    SCOPED_TRACE(key);
    EXPECT_TRUE(Shown(Row(key.c_str()))) << "one row per action";
    EXPECT_EQ(Binding(key.c_str()), ControlName(InputSourceFromName(a.defaultInput)) +
                                        (IsFixedInput(InputSourceFromName(a.defaultInput)) ? " (fixed)" : ""));
    EXPECT_FALSE(ConflictShown(key.c_str())) << "the defaults never clash";
  }
  EXPECT_EQ(Binding("Bind.Attack"), "Left mouse button");
  EXPECT_EQ(Binding("Bind.Attack", "Pad"), "X button");
  EXPECT_EQ(Binding("Bind.SwimForward", "Pad"), "Left stick") << "a stick drives swimming on a controller";
  EXPECT_EQ(Binding("Bind.Back"), "Escape (fixed)");
  Button* back = world().Find(Row("Bind.Back") + "/Keys")->GetComponent<Button>();
  EXPECT_FALSE(back->interactable) << "Escape always gets the player out";
}

TEST_F(ControlsScreen, ARebindingDrivesTheActionAtOnceAndAfterARestartAndTheOldInputNoLonger) {
  Open();
  // Eat from E to F (its default is its own game key), bite from the left button to G.
  Click(Row("Bind.Eat") + "/Keys");
  EXPECT_EQ(Binding("Bind.Eat"), "Press a key...");
  Tap(Key::F);
  EXPECT_EQ(Binding("Bind.Eat"), "F");
  EXPECT_EQ(Status(), "Eat is now on F.");
  Click(Row("Bind.Attack") + "/Keys");
  Tap(Key::G);
  EXPECT_EQ(Binding("Bind.Attack"), "G");
  EXPECT_EQ(settings.GetString("Bind.Eat", ""), "F") << "saved at once";
  EXPECT_EQ(settings.GetString("Bind.Attack", ""), "G");
  Click("Canvas/ControlsPanel/Window/BackButton");  // back to the game: clicks no longer land on the panel

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "live" : "after a restart");
    EXPECT_TRUE(KeyDrives(Key::F, Key::E));
    EXPECT_FALSE(KeyDrives(Key::E, Key::E)) << "the old key no longer eats";
    EXPECT_TRUE(KeyDrives(Key::G, Key::A));
    EXPECT_FALSE(MouseDrives(0, Key::A)) << "the old button no longer bites";
    Start();
  }
  Open();
  EXPECT_EQ(Binding("Bind.Eat"), "F");
  EXPECT_EQ(Binding("Bind.Attack"), "G");
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(ControlsScreen, AConflictShowsOnBothRowsBothActionsAnswerAndTheResetClearsEverything) {
  Open();
  Click(Row("Bind.Eat") + "/Keys");
  Tap(Key::M);  // the map's key
  EXPECT_EQ(Binding("Bind.Eat"), "M") << "the new binding takes effect";
  EXPECT_EQ(Binding("Bind.Map"), "M") << "and the other action keeps it";
  ASSERT_TRUE(ConflictShown("Bind.Eat"));
  ASSERT_TRUE(ConflictShown("Bind.Map"));
  EXPECT_EQ(ConflictText("Bind.Eat"), "Also on Map");
  EXPECT_EQ(ConflictText("Bind.Map"), "Also on Eat");
  EXPECT_NE(Status().find("both answer to it"), std::string::npos) << Status();
  EXPECT_FALSE(ConflictShown("Bind.Attack"));
  EXPECT_TRUE(KeyDrives(Key::M, Key::E));
  EXPECT_TRUE(KeyDrives(Key::M, Key::M));

  // Moving one of them ends the conflict on both rows.
  Click(Row("Bind.Map") + "/Keys");
  Tap(Key::N);
  EXPECT_FALSE(ConflictShown("Bind.Eat"));
  EXPECT_FALSE(ConflictShown("Bind.Map"));

  // More for the reset to undo: the bite on Eat's old key, the rise clashing with the map again.
  Click(Row("Bind.Attack") + "/Keys");
  Tap(Key::E);
  Click(Row("Bind.Rise") + "/Keys");
  Tap(Key::N);
  EXPECT_TRUE(ConflictShown("Bind.Rise"));
  EXPECT_TRUE(ConflictShown("Bind.Map"));

  Click("Canvas/ControlsPanel/Window/ResetButton");
  for (const DesktopAction& a : DesktopActions()) {
    SCOPED_TRACE(std::string(a.settingsKey));
    EXPECT_FALSE(ConflictShown(std::string(a.settingsKey).c_str()));
    EXPECT_FALSE(settings.HasKey(a.settingsKey)) << "the stored choice is gone";
  }
  EXPECT_EQ(Binding("Bind.Eat"), "E");
  EXPECT_EQ(Binding("Bind.Map"), "M");
  EXPECT_EQ(Binding("Bind.Attack"), "Left mouse button");
  EXPECT_EQ(Binding("Bind.Rise"), "Space");
  EXPECT_TRUE(KeyDrives(Key::E, Key::E));
  EXPECT_FALSE(KeyDrives(Key::M, Key::E));
  EXPECT_FALSE(KeyDrives(Key::N, Key::M));
  EXPECT_TRUE(MouseDrives(0, Key::A));
  EXPECT_TRUE(KeyDrives(Key::Space, Key::U));
}

TEST_F(ControlsScreen, EscapeCancelsAndFixedKeysAreNeverTaken) {
  Open();
  Click(Row("Bind.Rise") + "/Keys");
  Tap(Key::F11);  // fullscreen: passed over
  Tap(Key::Q);    // the energy ball: passed over
  EXPECT_EQ(Binding("Bind.Rise"), "Press a key...");
  Tap(Key::Escape);
  EXPECT_EQ(Binding("Bind.Rise"), "Space");
  EXPECT_EQ(Status(), "Cancelled: Rise stays on Space.");
  Tap(Key::G);  // no capture is waiting any more
  EXPECT_EQ(Binding("Bind.Rise"), "Space");
  EXPECT_FALSE(settings.HasKey("Bind.Rise"));
  EXPECT_TRUE(KeyDrives(Key::Space, Key::U));

  // Back hides the panel and drops a waiting capture.
  Click(Row("Bind.Dive") + "/Pad");
  Click("Canvas/ControlsPanel/Window/BackButton");
  EXPECT_FALSE(Shown(kPanel));
  Tap(Key::G);
  Open();
  EXPECT_EQ(Binding("Bind.Dive", "Pad"), "Left shoulder button");
}

TEST_F(ControlsScreen, DamagedStoredBindingsFallBackToTheirDefaultsWithALogLine) {
  settings.SetString("Bind.Dive", "Banana");
  settings.SetInt("Bind.Eat", 5);
  settings.SetString("Bind.Rise.Pad", "Pad.nope");
  settings.SetString("Bind.Skill", "Escape");  // a fixed key
  Start();
  Open();
  for (const char* key : {"Bind.Dive", "Bind.Eat", "Bind.Rise.Pad", "Bind.Skill"})
    EXPECT_TRUE(logs.Contains(key, LogLevel::Warning)) << key;
  EXPECT_EQ(Binding("Bind.Dive"), "C");
  EXPECT_EQ(Binding("Bind.Eat"), "E");
  EXPECT_EQ(Binding("Bind.Rise", "Pad"), "Right shoulder button");
  EXPECT_EQ(Binding("Bind.Skill"), "Right mouse button");
  EXPECT_TRUE(KeyDrives(Key::C, Key::I));
  EXPECT_TRUE(KeyDrives(Key::E, Key::E));
}

TEST_F(ControlsScreen, TheMouseButtonsAreCapturedAsBindings) {
  Open();
  Click(Row("Bind.Rise") + "/Keys");
  input().PressPointer(2);
  Step();
  input().ReleasePointer(2);
  Step();
  EXPECT_EQ(Binding("Bind.Rise"), "Middle mouse button");
  EXPECT_EQ(settings.GetString("Bind.Rise", ""), "Mouse2");
  EXPECT_TRUE(MouseDrives(2, Key::U));
  EXPECT_FALSE(KeyDrives(Key::Space, Key::U));
}

// A controller as SDL delivers one: a virtual device plugged in, its buttons pressed.
class ControlsWithController : public ControlsScreen {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pad.initialized()) << SDL_GetError();
    ASSERT_TRUE(pad.PlugIn()) << SDL_GetError();
    Pump();
  }
  // Hands SDL's pending events to the input system, as the window loop does, then runs a frame.
  void Pump() {
    tf::test::VirtualPad::Deliver(input());
    Step();
  }
  void SetButton(SDL_GameControllerButton b, bool down) {
    ASSERT_TRUE(pad.SetButton(b, down)) << SDL_GetError();
    Pump();
  }
  /// Whether pressing the controller button presses the game key `action`.
  bool PadDrives(SDL_GameControllerButton b, Key action) {
    SetButton(b, true);
    const bool pressed = input().GetKey(action);
    SetButton(b, false);
    return pressed;
  }

  tf::test::VirtualPad pad;
};

TEST_F(ControlsWithController, AControllerButtonIsCapturedIntoTheControllerSlotOnly) {
  ASSERT_EQ(input().controllerCount(), 1);
  Open();
  Click(Row("Bind.Rise") + "/Pad");
  EXPECT_EQ(Binding("Bind.Rise", "Pad"), "Press a button...");
  Tap(Key::G);  // a key is for the other column: passed over
  EXPECT_EQ(Binding("Bind.Rise", "Pad"), "Press a button...");
  SetButton(SDL_CONTROLLER_BUTTON_A, true);
  SetButton(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_EQ(Binding("Bind.Rise", "Pad"), "A button");
  EXPECT_EQ(Binding("Bind.Rise"), "Space") << "the keyboard slot stays";
  EXPECT_EQ(settings.GetString("Bind.Rise.Pad", ""), "Pad.a");
  EXPECT_TRUE(PadDrives(SDL_CONTROLLER_BUTTON_A, Key::U));
  EXPECT_FALSE(PadDrives(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::U)) << "the old button no longer rises";

  // The bite's controller button given to the dive: both rows show it.
  Click(Row("Bind.Dive") + "/Pad");
  SetButton(SDL_CONTROLLER_BUTTON_X, true);
  SetButton(SDL_CONTROLLER_BUTTON_X, false);
  EXPECT_TRUE(ConflictShown("Bind.Dive"));
  EXPECT_TRUE(ConflictShown("Bind.Attack"));
  EXPECT_EQ(ConflictText("Bind.Attack"), "Also on Dive");

  // A second click on a waiting controller slot cancels it.
  Click(Row("Bind.Eat") + "/Pad");
  Click(Row("Bind.Eat") + "/Pad");
  EXPECT_EQ(Binding("Bind.Eat", "Pad"), "Y button");
  SetButton(SDL_CONTROLLER_BUTTON_B, true);
  SetButton(SDL_CONTROLLER_BUTTON_B, false);
  EXPECT_EQ(Binding("Bind.Eat", "Pad"), "Y button");

  // The reset covers the controller slots too.
  Click("Canvas/ControlsPanel/Window/ResetButton");
  for (const DesktopAction& a : DesktopActions()) {
    if (!a.padSettingsKey.empty()) {
      EXPECT_FALSE(settings.HasKey(a.padSettingsKey)) << a.padSettingsKey;
    }
  }
  EXPECT_EQ(Binding("Bind.Rise", "Pad"), "Right shoulder button");
  EXPECT_FALSE(ConflictShown("Bind.Attack"));
  EXPECT_TRUE(PadDrives(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::U));
  EXPECT_FALSE(PadDrives(SDL_CONTROLLER_BUTTON_A, Key::U));
}

}  // namespace
}  // namespace tf::game::test
