// The settings screen as the player meets it over the real "MainMenu" scene: opened with its
// button, driven by presses on its rows, closed with Back. Each change reaches where it acts (the
// mixer's buses and output, the UI's scale, the window through DisplayControl, the render scale
// chooser) and is kept in the settings store for the next run; damaged stored values fall back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/input/input_system.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/display_control.h"
#include "engine/platform/settings_store.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/render/render_scale.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/shell/settings_keys.h"
#include "packages/coinstore/coin_store.h"
#include "packages/touchcontrols/touch_controls_visibility.h"
#include "tests/support/recording_audio_device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_clicks.h"
#include "tests/support/world_fixture.h"

namespace tf::game::test {
namespace {

// Each test fills the settings store if it needs to, loads the menu scene, and presses buttons by
// their object paths, then compares three places: the text on the row, the value in the store, and
// the state of the system the setting drives. The fixture owns the stores and lends them to the
// world as services, so it can replace the world while the stored values stay. Services must be
// set before the scene loads, and anything lent to the world must outlast it or be withdrawn
// first. Default values come from an empty store in a temporary folder.
constexpr const char* kMenu = "Canvas/Menu";
constexpr const char* kScreen = "Canvas/SettingsScreen";

// The app's side of the window as a test sees it: what it was told, and a real render scale
// chooser behind the render scale, as the windowed loop has.
class RecordingDisplay final : public DisplayControl {
 public:
  // The flags are kept as integers, so true reads back as 1 and false as 0, and the starting -1
  // stays distinct from both.
  void SetFullscreen(bool on) override { fullscreen = on; }
  void SetVSync(bool on) override { vsync = on; }
  void SetFrameCap(int fps) override { frameCap = fps; }
  void SetRenderScale(float scale) override { chooser.SetFixedScale(scale); }
  void SetPauseOnFocusLoss(bool on) override { pauseOnFocusLoss = on; }

  // -1 means the setter was never called. A test expecting 0 therefore proves that "off" was
  // really sent, not just left at a default.
  int fullscreen = -1, vsync = -1, frameCap = -1, pauseOnFocusLoss = -1;
  RenderScaleChooser chooser;
};

// Holds the stores, the data folder and the path helpers shared by the tests. The log capture, the
// world and the frame stepping come from WorldFixture. The stores are opened before Prepare hands
// them to the world.
class SettingsScreenTest : public tf::test::WorldFixture {
 public:
  SettingsScreenTest() {
    store.Open(dir / "settings.db");
    coins.Open(dir / "coins.db");
    Prepare();
  }
  ~SettingsScreenTest() override {
    // The members of this class are destroyed before those of the base class, so a world left to
    // the base would outlive the store, coins and folder it still has pointers to.
    world_.reset();  // before the services it points at
    scenes_.reset();
  }

  // Services belong to one world, so this has to run again for each new one, which is why both the
  // constructor and Restart call it.
  void Prepare() {
    world().SetService(&store);
    world().SetService(&coins);
    world().SetService(&folder);
    scenes().LoadSceneList();
    InstallPointerRouting(world());
  }
  /// A new run of the game: a fresh world over the same settings store.
  void Restart() {
    // The old world goes first, while the services it uses are still there. The store is neither
    // closed nor cleared, so whatever the new world shows must have been written to it before.
    world_.reset();
    ResetWorld();
    Prepare();
  }
  void SetWindow(int width, int height) { InputSystem::Of(world()).SetWindowSize(width, height); }

  /// The main menu as a returning player sees it (consent given, language panel seen).
  void OpenMenu() {
    store.SetInt(keys::Policy.name, keys::PolicyAgreed);
    store.SetInt(keys::Lang.name, 1);
    store.SetInt(keys::Started.name, 1);
    // A failed ASSERT leaves only this function, not the test that called it. Callers therefore
    // wrap OpenMenu and OpenScreen in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(world().LoadSceneNow("MainMenu"));
    Step(2);
  }
  void OpenScreen() {
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    Press(std::string(kMenu) + "/SettingsButton");
    ASSERT_TRUE(Shown(kScreen));
  }

  void Press(const std::string& path) { tf::test::ClickUi(*this, path); }
  /// Presses a row's up (+1) or down (-1) button `times` times.
  void StepRow(const std::string& row, int direction, int times = 1) {
    // Makes one full press per step, through the same button a player uses. Any direction that is
    // not positive presses Down.
    for (int i = 0; i < times; ++i) Press(RowPath(row) + (direction > 0 ? "/Up" : "/Down"));
  }
  static std::string RowPath(const std::string& row) { return std::string(kScreen) + "/Panel/Rows/" + row; }
  std::string ValueOf(const std::string& row) {
    GameObject* o = world().Find(RowPath(row) + "/Value");
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    // Returns a readable placeholder when the row or its text is missing, so the comparison fails
    // with the row's name in the message instead of crashing on a null pointer.
    return t ? t->text : "(no value text for " + row + ")";
  }
  bool Shown(const std::string& path) {
    GameObject* o = world().Find(path);
    // activeInHierarchy also takes the parents into account, so an object under a hidden panel is
    // not shown. A path that finds nothing counts as not shown too.
    return o && o->activeInHierarchy();
  }
  AudioSystem& audio() { return AudioSystem::Of(world()); }

  // Declared first because folder is built from its path. Members are destroyed in reverse order,
  // so the stores are gone before the temporary folder that holds their files.
  tf::test::TempDir dir;
  DataFolder folder{dir.Path()};
  SettingsStore store;
  CoinStore coins;
};

TEST_F(SettingsScreenTest, OpensFromTheMainMenuShowsEveryValueAndBackReturns) {
  ASSERT_NO_FATAL_FAILURE(OpenScreen());
  EXPECT_FALSE(Shown(std::string(kMenu) + "/Rate"));
  // Nothing has been stored for these rows, so the table is the list of defaults. "Automatic" is a
  // choice of its own on the scale and touch rows, not a missing value.
  const std::pair<const char*, const char*> shown[] = {
      {"MasterVolume", "100 %"}, {"MusicVolume", "100 %"},        {"EffectsVolume", "100 %"}, {"Fullscreen", "Windowed"},
      {"VSync", "On"},           {"FrameCap", "60 fps"},          {"UiScale", "Automatic"},   {"RenderScale", "Automatic"},
      {"PauseOnFocusLoss", "On"}, {"TouchControls", "Automatic"}, {"Language", "English"}};
  for (const auto& [row, value] : shown) EXPECT_EQ(ValueOf(row), value) << row;

  Press(std::string(kScreen) + "/Panel/Back");
  EXPECT_FALSE(Shown(kScreen));
  EXPECT_TRUE(Shown(std::string(kMenu) + "/MainPanel")) << "the menu is as it was left";
  // Escape closes it as Back does.
  Press(std::string(kMenu) + "/SettingsButton");
  ASSERT_TRUE(Shown(kScreen));
  // The key is held for one frame and released for the next, so the screen sees a single press and
  // no key stays down afterwards.
  InputSystem::Of(world()).PressKey(Key::Escape);
  Step();
  InputSystem::Of(world()).ReleaseKey(Key::Escape);
  Step();
  EXPECT_FALSE(Shown(kScreen));
}

TEST_F(SettingsScreenTest, TheControlsButtonShowsTheRebindingPanelOverTheScreenAndItsBackReturns) {
  ASSERT_NO_FATAL_FAILURE(OpenScreen());
  const std::string controls = std::string(kScreen) + "/ControlsPanel";
  ASSERT_FALSE(Shown(controls));
  Press(std::string(kScreen) + "/Panel/ControlsButton");
  ASSERT_TRUE(Shown(controls));
  // A rebinding made here is the same one the panel makes anywhere: stored at once.
  Press(controls + "/Window/Rows/Row Bind.Map/Keys");
  // The press on the Keys cell makes the panel wait for a key, and the next key down becomes the
  // binding. The store is checked before Back is pressed, so leaving the panel cannot be what
  // saved it.
  InputSystem::Of(world()).PressKey(Key::N);
  Step();
  InputSystem::Of(world()).ReleaseKey(Key::N);
  Step();
  EXPECT_EQ(store.GetString("Bind.Map", ""), "N");
  Press(controls + "/Window/BackButton");
  EXPECT_FALSE(Shown(controls));
  EXPECT_TRUE(Shown(kScreen)) << "Back on the Controls panel returns to the settings screen";
  Press(std::string(kScreen) + "/Panel/Back");
  EXPECT_FALSE(Shown(kScreen));
}

TEST_F(SettingsScreenTest, VolumeStepsReachTheBusesAndWhatTheMixerPlays) {
  // The log is shared between the test and the device. The audio system takes ownership of the
  // device, and the test keeps reading through its own pointer.
  auto heard = std::make_shared<tf::test::RecordingAudioDevice::Log>();
  ASSERT_NO_FATAL_FAILURE(OpenScreen());
  audio().UseDevice(std::make_unique<tf::test::RecordingAudioDevice>(heard));
  auto tone = std::make_shared<AudioClip>();
  tone->name = "test-song";
  // Every sample has the same value, so the mixed result does not depend on the position the
  // voices have reached.
  tone->samples.assign(kMixRate, 0.5f);
  audio().AddClip(tone);
  auto* song = Make("Song")->AddComponent<AudioSource>();
  song->clip.name = "test-song";
  song->bus = AudioBus::Music;
  song->loop = true;
  song->Play();
  // Sets no bus, unlike the song, and is expected to play on Effects. It is the control: moving
  // the music bus must leave it alone.
  auto* splash = Make("Splash")->AddComponent<AudioSource>();
  splash->clip.name = "test-song";
  splash->loop = true;
  splash->Play();
  ASSERT_EQ(heard->voices.size(), 2u);

  // One step is 10 %, so three down from 100 % give 70 % and five give 50 %. Both sources are
  // already playing, so the change has to reach running voices and not only later ones.
  StepRow("MusicVolume", -1, 3);
  StepRow("MasterVolume", -1, 5);
  StepRow("EffectsVolume", +1);  // already at the top: stays
  EXPECT_EQ(ValueOf("MusicVolume"), "70 %");
  EXPECT_EQ(ValueOf("MasterVolume"), "50 %");
  EXPECT_EQ(ValueOf("EffectsVolume"), "100 %");
  EXPECT_FLOAT_EQ(store.GetFloat(keys::MusicVolume.name, -1), 0.7f);
  EXPECT_FLOAT_EQ(store.GetFloat(keys::MasterVolume.name, -1), 0.5f);
  EXPECT_FLOAT_EQ(audio().busVolume(AudioBus::Music), 0.7f);
  EXPECT_FLOAT_EQ(audio().busVolume(AudioBus::Effects), 1.0f);
  // The master volume reaches the device as a separate value and is not multiplied into the
  // voices. That is why the song's voice reads 0.7 below and not 0.35.
  EXPECT_FLOAT_EQ(heard->master, 0.5f);
  EXPECT_FLOAT_EQ(heard->voices[0].volume, 0.7f) << "the playing music follows its bus";
  EXPECT_FLOAT_EQ(heard->voices[1].volume, 1.0f) << "the effects do not";

  // What comes out: the music's 0.5 samples x its bus x the master, plus the effect's x the master.
  std::vector<MixVoice> voices = {{tone.get(), 0, heard->voices[0].volume, true, true},
                                  {tone.get(), 0, heard->voices[1].volume, true, true}};
  std::vector<float> out(2 * 8);
  MixVoices(voices, out, 2, kMixRate, heard->master);
  // The song gives 0.5 x 0.7 x 0.5 = 0.175 and the effect 0.5 x 1.0 x 0.5 = 0.25, so the first
  // sample is 0.425. The tolerance allows for float rounding.
  EXPECT_NEAR(out[0], 0.5f * 0.7f * 0.5f + 0.5f * 0.5f, 1e-5f);
  audio().UseDevice(nullptr);
}

TEST_F(SettingsScreenTest, TheSoundButtonSilencesOverTheMasterVolumeAndGivesItBack) {
  ASSERT_NO_FATAL_FAILURE(OpenScreen());
  // Four steps down give 60 %, a value that is neither silence nor the default, so restoring the
  // wrong one would show.
  StepRow("MasterVolume", -1, 4);
  Press(std::string(kScreen) + "/Panel/Back");
  Press(std::string(kMenu) + "/Sound");
  // Muting changes only what the listener hears. The stored volume must stay 0.6, because that is
  // where the second press gets the value to return to.
  EXPECT_EQ(audio().listenerVolume(), 0.0f);
  EXPECT_FLOAT_EQ(store.GetFloat(keys::MasterVolume.name, -1), 0.6f) << "sound off keeps the chosen volume";
  Press(std::string(kMenu) + "/Sound");
  EXPECT_FLOAT_EQ(audio().listenerVolume(), 0.6f) << "sound on brings the chosen volume back, not full volume";
}

TEST_F(SettingsScreenTest, WindowAndPictureRowsReachTheDisplayAndTheChooser) {
  RecordingDisplay display;
  // The template argument registers the object under the interface that the settings code asks
  // for, not under the test's own class. It is set before the menu loads.
  world().SetService<DisplayControl>(&display);
  ASSERT_NO_FATAL_FAILURE(OpenScreen());
  struct Case {
    const char* row;
    int direction, times;
    const char* shown;
  } cases[] = {
      {"Fullscreen", +1, 1, "Fullscreen"}, {"VSync", -1, 1, "Off"},          {"FrameCap", +1, 2, "144 fps"},
      {"RenderScale", +1, 3, "70 %"},      {"PauseOnFocusLoss", -1, 1, "Off"},
  };
  for (const Case& c : cases) {
    // The frame cap goes from 60 through 120 to 144, and the third step up from Automatic on the
    // render scale is 70 %. The on/off rows need one press: up for on, down for off.
    StepRow(c.row, c.direction, c.times);
    EXPECT_EQ(ValueOf(c.row), c.shown) << c.row;
  }
  EXPECT_EQ(display.fullscreen, 1);
  EXPECT_EQ(display.vsync, 0);
  EXPECT_EQ(display.frameCap, 144);
  EXPECT_EQ(display.pauseOnFocusLoss, 0);
  // RenderScale goes through a real chooser, so this checks the effect and not just the call: a
  // fixed scale must stop the automatic choice.
  EXPECT_TRUE(display.chooser.fixed());
  EXPECT_FLOAT_EQ(display.chooser.scale(), 0.7f);
  EXPECT_EQ(store.GetInt(keys::Fullscreen.name, -1), 1);
  EXPECT_EQ(store.GetInt(keys::VSync.name, -1), 0);
  EXPECT_EQ(store.GetInt(keys::FrameCap.name, -1), 144);
  EXPECT_EQ(store.GetInt(keys::PauseOnFocusLoss.name, -1), 0);
  EXPECT_FLOAT_EQ(store.GetFloat(keys::RenderScale.name, -1), 0.7f);

  // Down to automatic gives the scale back to the frame times; the cap goes down to none.
  StepRow("RenderScale", -1, 3);
  EXPECT_EQ(ValueOf("RenderScale"), "Automatic");
  EXPECT_FALSE(display.chooser.fixed());
  // Four steps down from 144: 120, 60, one lower cap, then Off. Off reaches the display as 0,
  // meaning no cap.
  StepRow("FrameCap", -1, 4);
  EXPECT_EQ(ValueOf("FrameCap"), "Off");
  EXPECT_EQ(display.frameCap, 0);
  // The display is a local variable, while the world lives until the fixture is destroyed.
  // Withdrawing it here keeps the world from holding a pointer to an object that is gone.
  world().SetService<DisplayControl>(nullptr);
}

TEST_F(SettingsScreenTest, WithoutAWindowTheChoiceIsKeptForTheNextOne) {
  ASSERT_NO_FATAL_FAILURE(OpenScreen());
  // No DisplayControl is set in this test, so there is nothing to apply the choice to. The row and
  // the store must change all the same, and the log says why nothing visible happened.
  StepRow("Fullscreen", +1);
  EXPECT_EQ(ValueOf("Fullscreen"), "Fullscreen");
  EXPECT_EQ(store.GetInt(keys::Fullscreen.name, -1), 1);
  EXPECT_TRUE(logs.Contains("Fullscreen is kept for the next window"));
}

TEST_F(SettingsScreenTest, TheUiScaleResizesTheScreenAndPressesStillLand) {
  // The window size is set before the screen opens, because the automatic scale depends on it:
  // 1080 / 720 = 1.5, which makes the 660-unit panel 990 pixels high.
  SetWindow(1920, 1080);
  ASSERT_NO_FATAL_FAILURE(OpenScreen());
  const UiRect* panel = world().Find(std::string(kScreen) + "/Panel")->GetComponent<UiRect>();
  const float automaticHeight = panel->screenRect().height;
  EXPECT_FLOAT_EQ(automaticHeight, 660 * 1.5f) << "1080 lines draw the 720-unit layout at 1.5";

  StepRow("UiScale", +1, 2);  // automatic, 50 %, 75 %
  EXPECT_EQ(ValueOf("UiScale"), "75 %");
  // Stored as a whole percentage, 75, while the UI system works with a factor, 0.75. The panel is
  // then 660 x 0.75 = 495 pixels high.
  EXPECT_EQ(store.GetInt(keys::UiScale.name, -1), 75);
  EXPECT_FLOAT_EQ(panel->screenRect().height, 660 * 0.75f);
  // The rows have moved and shrunk with it: a press on one lands on it.
  StepRow("EffectsVolume", -1);
  EXPECT_EQ(ValueOf("EffectsVolume"), "90 %");
  EXPECT_FLOAT_EQ(audio().busVolume(AudioBus::Effects), 0.9f);

  // Larger than the window holds: held to the automatic size, so nothing is cut off.
  StepRow("UiScale", +1, 5);  // 100, 125, 150, 200, 250 %
  EXPECT_EQ(ValueOf("UiScale"), "250 %");
  // 250 % would need 660 x 2.5 = 1650 pixels in a window of 1080, so the drawn size stays at 990.
  // The row still shows the chosen 250 %, as only the drawing is limited. Back must remain
  // reachable at this setting, or the player could not leave the screen.
  EXPECT_FLOAT_EQ(panel->screenRect().height, automaticHeight);
  Press(std::string(kScreen) + "/Panel/Back");
  EXPECT_FALSE(Shown(kScreen));
}

TEST_F(SettingsScreenTest, ChoicesOutlastARestart) {
  ASSERT_NO_FATAL_FAILURE(OpenScreen());
  StepRow("MusicVolume", -1, 2);
  StepRow("UiScale", +1, 3);
  StepRow("TouchControls", +1);
  Restart();
  // Opens only the menu, so the three checks below show that stored choices are applied without
  // the settings screen being opened. The row texts are compared after that.
  ASSERT_NO_FATAL_FAILURE(OpenMenu());
  EXPECT_FLOAT_EQ(audio().busVolume(AudioBus::Music), 0.8f);
  EXPECT_FLOAT_EQ(UiSystem::Of(world()).scaleOverride(), 1.0f);
  EXPECT_EQ(world().State<touch::TouchControlsPreference>().mode, touch::TouchControlsMode::On);
  Press(std::string(kMenu) + "/SettingsButton");
  EXPECT_EQ(ValueOf("MusicVolume"), "80 %");
  EXPECT_EQ(ValueOf("UiScale"), "100 %");
  EXPECT_EQ(ValueOf("TouchControls"), "On");
}

TEST_F(SettingsScreenTest, DamagedStoredValuesFallBackWithALogLine) {
  struct Case {
    const char* row;
    // A plain function pointer, which works because the lambdas capture nothing. Each writes a
    // different sort of damage: a number out of range, text where a number belongs, a number where
    // text belongs, or an unknown word.
    void (*store)(SettingsStore&, std::string_view);
    const char* shown;
    const char* logged;
  } cases[] = {
      {"MasterVolume", [](SettingsStore& s, std::string_view k) { s.SetFloat(k, 3.5f); }, "100 %", "MasterVolume 3.5 is outside"},
      {"MusicVolume", [](SettingsStore& s, std::string_view k) { s.SetString(k, "loud"); }, "100 %", "MusicVolume holds no number"},
      {"VSync", [](SettingsStore& s, std::string_view k) { s.SetString(k, "yes"); }, "On", "VSync holds no whole number"},
      {"FrameCap", [](SettingsStore& s, std::string_view k) { s.SetInt(k, 7); }, "60 fps", "FrameCap 7 is outside"},
      {"UiScale", [](SettingsStore& s, std::string_view k) { s.SetInt(k, 20); }, "Automatic", "UiScale 20 is outside"},
      {"RenderScale", [](SettingsStore& s, std::string_view k) { s.SetFloat(k, 0.2f); }, "Automatic", "RenderScale 0.2 is outside"},
      {"TouchControls", [](SettingsStore& s, std::string_view k) { s.SetString(k, "sideways"); }, "Automatic",
       "\"sideways\", not auto, on or off"},
      {"Language", [](SettingsStore& s, std::string_view k) { s.SetInt(k, 3); }, "English", "Language holds no text"},
  };
  // The row name doubles as the store key here. The values go in before the menu loads, so they
  // are met the way a damaged store would be at startup.
  for (const Case& c : cases) c.store(store, c.row);
  ASSERT_NO_FATAL_FAILURE(OpenScreen());
  for (const Case& c : cases) {
    EXPECT_EQ(ValueOf(c.row), c.shown) << c.row;
    EXPECT_TRUE(logs.Contains(c.logged, LogLevel::Warning)) << c.logged;
  }
  EXPECT_FLOAT_EQ(audio().listenerVolume(), 1.0f) << "the mixer got the fallback too";
  // An override of 0 stands for the automatic scale, so the rejected 20 never reached the UI
  // system.
  EXPECT_EQ(UiSystem::Of(world()).scaleOverride(), 0.0f);
  // The next step starts from the fallback and writes a good value over the damaged one.
  StepRow("MusicVolume", -1);
  EXPECT_FLOAT_EQ(store.GetFloat(keys::MusicVolume.name, -1), 0.9f);
}

TEST_F(SettingsScreenTest, AValueBetweenStepsShowsAsItIsAndStepsToItsNeighbours) {
  // 75 and 0.35 are not steps of their rows but lie within the allowed range, so they are kept,
  // unlike the damaged values above. A step goes to the nearest listed value in its direction: 75
  // up to 120, and 0.35 down to 0.3 rather than to 0.25.
  store.SetInt(keys::FrameCap.name, 75);
  store.SetFloat(keys::EffectsVolume.name, 0.35f);
  ASSERT_NO_FATAL_FAILURE(OpenScreen());
  EXPECT_EQ(ValueOf("FrameCap"), "75 fps");
  EXPECT_EQ(ValueOf("EffectsVolume"), "35 %");
  StepRow("FrameCap", +1);
  EXPECT_EQ(store.GetInt(keys::FrameCap.name, -1), 120);
  StepRow("EffectsVolume", -1);
  EXPECT_FLOAT_EQ(store.GetFloat(keys::EffectsVolume.name, -1), 0.3f);
}

}  // namespace
}  // namespace tf::game::test
