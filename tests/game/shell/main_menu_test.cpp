// The main menu as the player meets it: the real "MainMenu" scene of content/, driven by presses
// on the screen and typed text. First-run panels, the name entry, the ways out to the other
// scenes with the keys they store, the rewarded video's coins, and leaving the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/component_registration.h"
#include "engine/input/input_system.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/open_url.h"
#include "engine/platform/quit_request.h"
#include "engine/platform/settings_store.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_library.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/model_picture.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/ads/ad_mediation.h"
#include "tests/support/fake_ad_mediation.h"
#include "game/ads/rewarded_event.h"
#include "game/shell/level_manger.h"
#include "game/shell/main_menu.h"
#include "game/shell/settings_keys.h"
#include "game/util/ui_glue.h"
#include "packages/coinstore/coin_store.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"
#include "tests/support/ui_clicks.h"

namespace tf::game::test {

// An ad controller that only records what it was asked for.
using RecordingAds = tf::test::FakeAdMediation;

namespace {

// The privacy panel and the shop are siblings of this object under Canvas, which is why the whole
// menu can be hidden while the shop shows.
constexpr const char* kMenu = "Canvas/Menu";

// Runs the real menu scene against settings and coins kept in a temporary folder, so each test
// starts with nothing stored. Its helpers work as a player would: they press, type and tap keys,
// then step the world so that the effect can be read.
class MenuScene : public tf::test::WorldFixture {
 public:
  // The stores are opened and registered before any scene is loaded, because the menu reads its
  // keys as it opens. The scene list makes the scenes available by name, and pointer routing
  // carries the presses to the buttons.
  MenuScene() {
    settings.Open(dir / "settings.db");
    coins.Open(dir / "coins.db");
    // The world is given only pointers; the stores and the folder remain members of this fixture.
    world().SetService(&settings);
    world().SetService(&coins);
    world().SetService(&folder);
    scenes().LoadSceneList();
    InstallPointerRouting(world());
  }
  // Members of a derived class are destroyed before those of its base. Without the resets here,
  // the world held by the base would outlive the stores and be torn down with dangling service
  // pointers.
  ~MenuScene() override {
    world_.reset();  // before the services it points at
    scenes_.reset();
  }

  /// Opens the main menu as a returning player (consent given, language panel seen, first run
  /// walked).
  void OpenAsReturningPlayer() {
    // Policy is 1 once the consent has been shown and 2 once it has been agreed to, so 2 keeps the
    // privacy panel away.
    Settings::Of(world()).Set(keys::Policy, 2);
    Settings::Of(world()).Set(keys::Lang, 1);
    Settings::Of(world()).Set(keys::Started, 1);
    Open();
  }
  // Loads the scene afresh, also when the menu is already open, while the stored keys and coins
  // carry over. A failed assertion here leaves only this helper; the calling test continues.
  void Open() {
    ASSERT_TRUE(world().LoadSceneNow("MainMenu"));
    Step(2);
  }

  GameObject* At(const std::string& path) { return world().Find(path); }
  // Needs the object and all its parents to be active. A path that finds nothing counts as not
  // shown, and a panel covered by another one still counts as shown.
  bool Shown(const std::string& path) {
    GameObject* o = At(path);
    return o && o->activeInHierarchy();
  }
  /// Presses and releases the pointer on the centre of the UI object at `path`.
  void Press(const std::string& path) { tf::test::ClickUi(*this, path); }
  // The text goes to the input system rather than to a field, so a field has to be focused first.
  void Type(const std::string& utf8) {
    InputSystem::Of(world()).TypeText(utf8);
    Step();
  }
  // Press and release fall in separate frames, so code that looks for either change sees it in a
  // frame of its own.
  void TapKey(Key key) {
    InputSystem& input = InputSystem::Of(world());
    input.PressKey(key);
    Step();
    input.ReleaseKey(key);
    Step();
  }
  // A missing object or text gives a message naming the path, so a failed comparison tells where
  // it looked.
  std::string TextAt(const std::string& path) {
    GameObject* o = At(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "(no text at " + path + ")";
  }
  // Allows several frames because a way out may pass through the loading relay before it reaches
  // its scene. If the name already matches, no frame is run.
  void StepUntilScene(const std::string& name, int maxFrames = 10) {
    for (int i = 0; i < maxFrames && world().activeSceneName() != name; ++i) Step();
    ASSERT_EQ(world().activeSceneName(), name);
  }

  // Declared before the folder and the stores: the folder's initialiser needs its path, and
  // destruction in reverse order closes the stores before the directory goes.
  tf::test::TempDir dir;
  DataFolder folder{dir.Path()};
  SettingsStore settings;
  CoinStore coins;
};

TEST_F(MenuScene, TheFirstStartShowsTheLanguagePanelOnceAndThePrivacyPanelUntilAgreed) {
  Open();
  EXPECT_EQ(logs.Count(LogLevel::Error), 0) << "the real scene loads cleanly";
  EXPECT_TRUE(Shown("Canvas/PrivacyPanel"));
  EXPECT_TRUE(Shown(std::string(kMenu) + "/LanguagePanel"));
  // Stored by the opening itself: nothing has been pressed yet, so showing the language panel is
  // what marks it as seen.
  EXPECT_EQ(Settings::Of(world()).Get(keys::Lang), 1) << "seen once is enough";
  // 1 means asked but not agreed, which is why the panel comes back on the next opening below.
  EXPECT_EQ(Settings::Of(world()).Get(keys::Policy), 1);

  // Coming back without agreeing: the consent is asked again, the language panel is not.
  Open();
  EXPECT_TRUE(Shown("Canvas/PrivacyPanel"));
  EXPECT_FALSE(Shown(std::string(kMenu) + "/LanguagePanel"));

  // Agreeing raises Policy from 1 to 2, the value that stops the question on later openings.
  Press("Canvas/PrivacyPanel/Panel/Agree");
  EXPECT_FALSE(Shown("Canvas/PrivacyPanel"));
  EXPECT_EQ(Settings::Of(world()).Get(keys::Policy), 2);
  Open();
  EXPECT_FALSE(Shown("Canvas/PrivacyPanel")) << "agreed once: never again";
  EXPECT_FALSE(Shown(std::string(kMenu) + "/LanguagePanel"));
  EXPECT_EQ(Settings::Of(world()).Get(keys::Started), 0) << "no name saved yet";
}

TEST_F(MenuScene, TheFirstRunWalksFromTheNameToTheCharacterTheJungleAndTheShop) {
  const std::string menu = kMenu;
  Open();
  // The consent covers everything, the language panel covers the name panel beneath it.
  EXPECT_TRUE(Shown("Canvas/PrivacyPanel"));
  // Three layers are active at once here. They have to be answered from the top down, because a
  // press lands on whatever covers the centre of the button.
  EXPECT_TRUE(Shown(menu + "/LanguagePanel"));
  ASSERT_TRUE(Shown(menu + "/NamePnl"));
  EXPECT_FALSE(Shown(menu + "/MainPanel")) << "its buttons would show around the name panel";
  Press("Canvas/PrivacyPanel/Panel/Agree");
  Press(menu + "/LanguagePanel/Ok");
  // Nobody has pressed the field: closing the language panel is enough to leave it focused, and
  // the typing below relies on that.
  ASSERT_TRUE(At(menu + "/NamePnl/Field")->GetComponent<InputField>()->isFocused()) << "ready for typing";
  // The name holds a two-byte character, so the test also covers storing and showing text beyond
  // ASCII.
  Type("Zo\xC3\xAB");  // Zoë
  Press(menu + "/NamePnl/Save");
  EXPECT_EQ(Settings::Of(world()).Get(keys::PlayerName), "Zo\xC3\xAB");
  EXPECT_EQ(Settings::Of(world()).Get(keys::Started), 0) << "set once the world is chosen";
  EXPECT_FALSE(Shown(menu + "/NamePnl"));
  EXPECT_EQ(TextAt(menu + "/NameButton/PlayerName"), "Zo\xC3\xAB");
  ASSERT_TRUE(Shown(menu + "/ChoosePlayerPnl")) << "the first name leads on to the characters";
  EXPECT_FALSE(Shown(menu + "/MainPanel"));
  // The characters are numbered from 1 on the screen and from 0 in the Player key, so Character2
  // is stored as 1.
  Press(menu + "/ChoosePlayerPnl/Character2");
  Press(menu + "/ChooseGame/Jungle");
  EXPECT_EQ(Settings::Of(world()).Get(keys::Started), 1);
  EXPECT_EQ(Settings::Of(world()).Get(keys::Scene), 0);
  EXPECT_EQ(Settings::Of(world()).Get(keys::Player), 1);
  // The same Jungle button goes straight to the jungle's grid on a later visit. Only the first run
  // is led through the shop.
  EXPECT_TRUE(Shown("Canvas/Shop")) << "the first dive passes the shop";
  EXPECT_FALSE(Shown(menu));
  EXPECT_EQ(TextAt("Canvas/Shop/TopBar/PlayerNameInApp"), "Zo\xC3\xAB");
  Press("Canvas/Shop/Bottom/Play");
  Press("Canvas/Shop/ChooseGamePnl/Quests");
  // The shop's quests lead to the grid of all levels, not to the jungle's own grid, although the
  // jungle was picked.
  StepUntilScene("LevelSelection");

  // The walk is made once: the next visit starts at the menu, and the jungle goes to its grid.
  Open();
  EXPECT_FALSE(Shown(menu + "/NamePnl"));
  EXPECT_TRUE(Shown(menu + "/MainPanel"));
  Press(menu + "/MainPanel/Play");
  Press(menu + "/ChoosePlayerPnl/Character1");
  Press(menu + "/ChooseGame/Jungle");
  StepUntilScene("JungleLevelSelection");
}

TEST_F(MenuScene, ALaterNameOnlyClosesTheNamePanel) {
  const std::string menu = kMenu;
  // Stored before the menu opens, so the name label and the edit field both have something to
  // start from.
  Settings::Of(world()).Set(keys::PlayerName, "Zo\xC3\xAB");
  OpenAsReturningPlayer();
  EXPECT_EQ(TextAt(menu + "/NameButton/PlayerName"), "Zo\xC3\xAB");
  Press(menu + "/NameButton");
  ASSERT_TRUE(Shown(menu + "/NamePnl"));
  EXPECT_FALSE(Shown(menu + "/MainPanel"));
  EXPECT_EQ(At(menu + "/NamePnl/Field")->GetComponent<InputField>()->text(), "Zo\xC3\xAB") << "the stored name to edit";
  // Backspace has to remove the last character whole, both of its bytes. Then "e" makes "Zoe"; a
  // cut in the middle would leave a stray byte in the stored name.
  TapKey(Key::Backspace);
  Type("e");
  Press(menu + "/NamePnl/Save");
  EXPECT_EQ(Settings::Of(world()).Get(keys::PlayerName), "Zoe");
  EXPECT_FALSE(Shown(menu + "/NamePnl"));
  EXPECT_FALSE(Shown("Canvas/Shop")) << "a later name only closes the panel";
  EXPECT_TRUE(Shown(menu + "/MainPanel"));
  EXPECT_FALSE(Shown(menu + "/ChoosePlayerPnl"));
}

TEST_F(MenuScene, EachWayOutLoadsItsSceneAndStoresItsKeys) {
  const std::string menu = kMenu;
  // One way out of the menu: the buttons pressed in order, the scene they end in, and the keys
  // that must hold the given values on arrival.
  struct Road {
    std::vector<std::string> presses;
    std::string scene;
    std::vector<std::pair<IntKey, int32_t>> stored;
  };
  const std::string worlds = menu + "/ChooseGame/";
  // The Demo road picks Character3, which alone would store 2, yet expects Player 0: the demo sets
  // its own character and texture whatever was picked.
  const Road roads[] = {
      {{menu + "/MainPanel/Play", menu + "/ChoosePlayerPnl/Character2", worlds + "Jungle"}, "JungleLevelSelection",
       {{keys::Player, 1}, {keys::Scene, 0}}},
      {{menu + "/MainPanel/Play", menu + "/ChoosePlayerPnl/Character3", worlds + "City"}, "CityLevelSelection",
       {{keys::Player, 2}, {keys::Scene, 1}}},
      {{menu + "/MainPanel/Play", menu + "/ChoosePlayerPnl/Character1", worlds + "AllLevels"}, "LevelSelection",
       {{keys::Player, 0}}},
      {{menu + "/MainPanel/Play", menu + "/ChoosePlayerPnl/Character3", worlds + "Demo"}, "Loading",
       {{keys::Demo, 1}, {keys::Player, 0}, {keys::SetTexture, 0}}},
      {{menu + "/MainPanel/Play", menu + "/ChoosePlayerPnl/Character1", worlds + "SelectGameBtn", "Canvas/Shop/Bottom/Play",
        "Canvas/Shop/ChooseGamePnl/Quests"},
       "LevelSelection", {{keys::FreeMode, 0}}},
      // Five videos watched: the shop's free mode opens.
      {{menu + "/MainPanel/Play", menu + "/ChoosePlayerPnl/Character1", worlds + "FreeMode", "Canvas/Shop/Bottom/Play",
        "Canvas/Shop/ChooseGamePnl/FreeMode"},
       "Loading", {{keys::FreeMode, 1}}},
  };
  // Set once for all the roads; only the last one, through the shop's free mode, depends on the
  // five videos.
  Settings::Of(world()).Set(keys::Ads, 5);
  for (const Road& road : roads) {
    SCOPED_TRACE(road.scene + " by " + road.presses.back());
    // An expected 1 is first stored as 8 and an expected 0 as 7, so a road that forgets to write
    // its key cannot pass on an old value.
    for (const auto& [key, value] : road.stored) Settings::Of(world()).Set(key, value + 7);  // so each is surely written
    // Comes after the loop so that it also replaces the Demo road's own 8. Opening the menu must
    // bring this 5 to 0, and the demo button then writes 1.
    Settings::Of(world()).Set(keys::Demo, 5);
    OpenAsReturningPlayer();
    EXPECT_EQ(Settings::Of(world()).Get(keys::Demo), 0) << "the menu clears the demo flag when it opens";
    for (const std::string& p : road.presses) Press(p);
    StepUntilScene(road.scene);
    for (const auto& [key, value] : road.stored) EXPECT_EQ(Settings::Of(world()).Get(key), value) << key.name;
  }
}

// Each world's grid lists its own levels, by the numbers of the one quest table and progress
// record; the city's button stores its number as any level button does, and the relay then loads
// the city's gameplay scene.
TEST_F(MenuScene, TheWorldGridsSplitTheLevelsAndACityButtonReachesTheCity) {
  OpenAsReturningPlayer();
  // Collects the level numbers from both rows of the open grid and checks on the way that each
  // button can be pressed.
  auto listed = [&] {
    std::vector<std::string> names;
    for (const char* row : {"Canvas/Grid/Row1", "Canvas/Grid/Row2"})
      for (GameObject* b : At(row)->transform().children()) {
        EXPECT_TRUE(b->GetComponent<Button>()->interactable) << b->name() << " is open";
        names.push_back(b->name());
      }
    // Sorted by value, since the two rows interleave the levels and a plain string sort would put
    // "12" before "6". The names have to be numbers, or stoi throws.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
    return names;
  };
  // Seven levels. With 25 in the record, that leaves the 18 expected in the jungle, and the loop
  // below checks that none appears in both grids.
  const std::vector<std::string> city = {"6", "12", "13", "16", "18", "20", "23"};
  ASSERT_TRUE(world().LoadSceneNow("JungleLevelSelection"));
  Step(2);
  // The manager is read for the size of the record, which stays at 25 although this grid shows
  // only 18 buttons.
  const LevelManger* progress = LevelManger::ins(world());
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->TotalLevels, 25) << "the progress record keeps one entry per quest (two are baby-care levels)";
  const std::vector<std::string> jungle = listed();
  EXPECT_EQ(jungle.size(), 18u) << "the sea's 16 and the two baby-care levels";
  for (const std::string& n : city) EXPECT_EQ(std::count(jungle.begin(), jungle.end(), n), 0) << "level " << n << " is the city's";
  EXPECT_EQ(jungle.front(), "1");
  EXPECT_EQ(jungle.back(), "25");

  ASSERT_TRUE(world().LoadSceneNow("CityLevelSelection"));
  Step(2);
  EXPECT_EQ(listed(), city);
  Press("Canvas/Grid/Row2/12");
  // The button leads to the loading relay first, which picks the city's gameplay scene for level
  // 12, so this takes more than one load.
  StepUntilScene("CityGamePlay");
  EXPECT_EQ(Settings::Of(world()).Get(keys::CurrentLevel), 12);
  EXPECT_EQ(Settings::Of(world()).Get(keys::Complete), 12);
}

TEST_F(MenuScene, TheCharacterPickedShowsItsPicture) {
  const std::string menu = kMenu;
  OpenAsReturningPlayer();
  Press(menu + "/MainPanel/Play");
  EXPECT_FALSE(Shown(menu + "/MainPanel"));
  ASSERT_TRUE(Shown(menu + "/ChoosePlayerPnl"));
  auto picture = [&](int n) {
    return At(menu + "/ChoosePlayerPnl/Character" + std::to_string(n) + "/Frame/Picture")->GetComponent<Image>()->sprite.name;
  };
  // Read while the picker is open and before the choice, to have something to compare the world
  // picker's image with.
  const std::string shark = picture(1), crocodile = picture(2), dinosaur = picture(3);
  EXPECT_NE(shark, crocodile);
  EXPECT_NE(crocodile, dinosaur);
  Press(menu + "/ChoosePlayerPnl/Character2");
  EXPECT_FALSE(Shown(menu + "/ChoosePlayerPnl"));
  ASSERT_TRUE(Shown(menu + "/ChooseGame"));
  // The button takes over the picture of the chosen character, here the second.
  EXPECT_EQ(At(menu + "/ChooseGame/SelectGameBtn")->GetComponent<Image>()->sprite.name, crocodile);
}

TEST_F(MenuScene, ThePickersPicturesAreDrawnFromTheCreaturesOwnTemplates) {
  // Added before the menu opens, so that there is a renderer when the pictures are to be drawn.
  // The null renderer lets this run without a screen.
  world().AddSystem<RenderSystem>(std::make_unique<NullRenderer>());
  const std::string menu = kMenu;
  OpenAsReturningPlayer();
  // The pictures are drawn on demand: opening the menu alone must not have made the texture yet.
  EXPECT_FALSE(world().State<TextureLibrary>().Has("picture/player_shark")) << "drawn when the picker first shows";
  Press(menu + "/MainPanel/Play");
  ASSERT_TRUE(Shown(menu + "/ChoosePlayerPnl"));
  const char* templates[] = {"player_shark", "player_crocodile", "player_dinosaur"};
  // The sprite names are kept for the last check, which compares the world picker with the third
  // one, at index 2.
  std::string names[3];
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(templates[i]);
    GameObject* picture = At(menu + "/ChoosePlayerPnl/Character" + std::to_string(i + 1) + "/Frame/Picture");
    const ModelPicture* model = picture->GetComponent<ModelPicture>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->model.name, templates[i]);
    EXPECT_TRUE(model->drawn());
    names[i] = picture->GetComponent<Image>()->sprite.name;
    // Looked up by the sprite's name, which ties the image on the button to the texture that the
    // model was drawn into.
    const auto texture = world().State<TextureLibrary>().Get(names[i]);
    EXPECT_TRUE(texture->isRenderTarget());
    EXPECT_EQ(texture->width(), model->size);
    EXPECT_EQ(texture->height(), model->size);
    // At least 368 pixels a side, so the picture keeps its detail when the screen has more than
    // 720 lines.
    EXPECT_GE(model->size, 2 * 184) << "twice the picture's size on a 720-line screen";
  }
  Press(menu + "/ChoosePlayerPnl/Character3");
  EXPECT_EQ(At(menu + "/ChooseGame/SelectGameBtn")->GetComponent<Image>()->sprite.name, names[2])
      << "the world picker shows the same picture";
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(MenuScene, WithoutAnAdControllerTheVideoButtonSaysSoAndTakesNoPress) {
  const std::string menu = kMenu;
  // The scene's mediation controller answers nothing while ads are switched off.
  Settings::Of(world()).Set(keys::AdsEnabled, 0);
  OpenAsReturningPlayer();
  EXPECT_FALSE(At(menu + "/Coins/VideoCoins")->GetComponent<Button>()->interactable);
  EXPECT_EQ(TextAt(menu + "/Coins/VideoCoins/Label"), "Video unavailable");
}

TEST_F(MenuScene, AVideoPaysTheMenuOnlyWhenTheMenuAskedForItAndOnlyOnce) {
  const std::string menu = kMenu;
  // The mediation controller lives across scenes, so it is there when the menu opens.
  GameObject* controller = world().CreateObject("Ads");
  // Without this the controller would be destroyed with the old scene as the menu loads, and the
  // pointer below would dangle.
  world().DontDestroyOnLoad(controller);
  RecordingAds* ads = controller->AddComponent<RecordingAds>();
  OpenAsReturningPlayer();
  // The fake plays no video, so the test raises the reward event itself, at the moments it
  // chooses.
  RewardedVideoEvent& videos = RewardedVideoEvent::Of(world());

  videos.Raise();  // another screen's video
  // The event is shared by all screens. The menu has no request of its own open, so it must not
  // take this reward.
  EXPECT_EQ(Coins(world()), 0);

  Press(menu + "/Coins/VideoCoins");
  // Exactly one request, for slot 3; the press itself pays nothing until the event comes.
  EXPECT_EQ(ads->rewardedSlots, std::vector<int32_t>{3});
  // The first event uses up the menu's request and pays 1000. The second finds no open request, so
  // the balance stays.
  videos.Raise();
  EXPECT_EQ(Coins(world()), 1000);
  EXPECT_EQ(TextAt(menu + "/Coins/ScoreText"), "1000");
  videos.Raise();
  EXPECT_EQ(Coins(world()), 1000) << "one video, one payment";

  // While the menu is switched off it hears nothing.
  Press(menu + "/Coins/VideoCoins");
  MainMenu* mainMenu = MainMenu::instance(world());
  ASSERT_NE(mainMenu, nullptr);
  // The request made just above stays open while the menu is disabled: the event passes unheard,
  // and the next one after enabling pays, from 1000 to 2000.
  mainMenu->SetEnabled(false);
  videos.Raise();
  EXPECT_EQ(Coins(world()), 1000);
  mainMenu->SetEnabled(true);
  videos.Raise();
  EXPECT_EQ(Coins(world()), 2000) << "the video it asked for still pays once it listens again";

  // The balance is what the menu shows next time.
  Open();
  // The menu has been loaded anew, so this number comes from the coin store and not from the
  // label's earlier text.
  EXPECT_EQ(TextAt(menu + "/Coins/ScoreText"), "2000");
}

TEST_F(MenuScene, LeavingAsksTwiceAndThenEndsTheRun) {
  const std::string menu = kMenu;
  OpenAsReturningPlayer();
  Press(menu + "/MainPanel/Exit");
  EXPECT_TRUE(Shown(menu + "/Exit"));
  EXPECT_FALSE(Shown(menu + "/MainPanel"));
  Press(menu + "/Exit/No");
  EXPECT_FALSE(Shown(menu + "/Exit"));
  EXPECT_TRUE(Shown(menu + "/MainPanel"));
  // Both the question and the answer "No" must leave the run going; only "Yes" at the end of the
  // test requests the quit.
  EXPECT_FALSE(platform::QuitRequested(world()));

  TapKey(Key::Escape);  // the device's back key
  EXPECT_TRUE(Shown(menu + "/Exit"));
  TapKey(Key::Escape);
  EXPECT_FALSE(Shown(menu + "/Exit")) << "a second back answers \"stay\"";
  EXPECT_TRUE(Shown(menu + "/MainPanel"));

  // Asked from the character picker, the question stands alone; staying returns to the menu.
  Press(menu + "/MainPanel/Play");
  // Escape closes the picker as it opens the question, and "No" then leads to the main panel, not
  // back to the picker.
  TapKey(Key::Escape);
  EXPECT_TRUE(Shown(menu + "/Exit"));
  EXPECT_FALSE(Shown(menu + "/ChoosePlayerPnl"));
  Press(menu + "/Exit/No");
  EXPECT_TRUE(Shown(menu + "/MainPanel"));

  TapKey(Key::Escape);
  Press(menu + "/Exit/Yes");
  EXPECT_TRUE(platform::QuitRequested(world()));
}

TEST_F(MenuScene, EscapeWhileTypingTheNameOnlyEndsTheTyping) {
  const std::string menu = kMenu;
  OpenAsReturningPlayer();
  Press(menu + "/NameButton");
  // The field is kept for the whole test; the scene is not reloaded, so the pointer stays valid.
  InputField* field = At(menu + "/NamePnl/Field")->GetComponent<InputField>();
  ASSERT_TRUE(field->isFocused());
  Type("Finn");
  // The key held for a few frames, as a person presses it.
  InputSystem& input = InputSystem::Of(world());
  input.PressKey(Key::Escape);
  // The field loses its focus while the key is still down. If the menu acted on a held key, the
  // question would open in one of the following frames.
  Step(3);
  input.ReleaseKey(Key::Escape);
  Step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(Shown(menu + "/Exit")) << "the typing ends, nothing else";
  EXPECT_TRUE(Shown(menu + "/NamePnl"));
  // Escape ends the typing but does not undo it: the typed name remains in the field, unsaved.
  EXPECT_EQ(field->text(), "Finn");
  // Focuses the field again to try the short tap as well, where press and release are one frame
  // apart.
  Press(menu + "/NamePnl/Field");
  ASSERT_TRUE(field->isFocused());
  TapKey(Key::Escape);
  EXPECT_FALSE(Shown(menu + "/Exit"));

  // Once the typing has ended, the next Escape asks to leave; the panel goes while it asks.
  TapKey(Key::Escape);
  EXPECT_TRUE(Shown(menu + "/Exit"));
  EXPECT_FALSE(Shown(menu + "/NamePnl"));
}

TEST_F(MenuScene, EscapeAsksNothingWhileTheConsentOrTheShopShows) {
  const std::string menu = kMenu;
  Open();
  // Nothing has been agreed yet, so the privacy panel is up and Escape must neither ask nor quit.
  TapKey(Key::Escape);
  EXPECT_FALSE(Shown(menu + "/Exit")) << "the consent has its own way out";
  EXPECT_FALSE(platform::QuitRequested(world()));

  OpenAsReturningPlayer();
  Press(menu + "/MainPanel/Play");
  Press(menu + "/ChoosePlayerPnl/Character1");
  Press(menu + "/ChooseGame/SelectGameBtn");
  ASSERT_TRUE(Shown("Canvas/Shop"));
  // Pressed while the menu is hidden behind the shop. A question opened there would go unseen now
  // and show up once the menu returns.
  TapKey(Key::Escape);
  Press("Canvas/Shop/TopBar/Back");  // home: the menu opens again
  StepUntilScene("MainMenu");
  Step();
  EXPECT_TRUE(Shown(menu + "/MainPanel"));
  EXPECT_FALSE(Shown(menu + "/Exit")) << "no question waiting behind the shop";
}

TEST_F(MenuScene, TheLinksOpenTheStorePagesAndThePolicyFromTheSettings) {
  std::vector<std::string> opened;
  // Replaces the opener that would start a browser and keeps the former one. The new one writes
  // into a local list by reference, so it must be taken out before the list goes.
  const platform::UrlOpener before = platform::SetUrlOpener([&](std::string_view url) {
    opened.emplace_back(url);
    return true;
  });
  // Ends in a slash, while the expected addresses have a single one between host and path.
  Settings::Of(world()).Set(keys::StoreHost, "https://play.example.org/");
  // Holds a space and an ampersand, which must be escaped as %20 and %26; a bare ampersand would
  // end the id early.
  Settings::Of(world()).Set(keys::DeveloperId, "Tide & Fang");
  Settings::Of(world()).Set(keys::PlayerName, "Finn");  // named before: no name panel over the main panel
  Open();
  Press("Canvas/PrivacyPanel/Panel/Policy");
  Press("Canvas/PrivacyPanel/Panel/Agree");
  const std::string menu = kMenu;
  Press(menu + "/LanguagePanel/Ok");
  Press(menu + "/MainPanel/Rate");
  ASSERT_TRUE(Shown(menu + "/Rate"));
  Press(menu + "/Rate/RateNow");
  EXPECT_FALSE(Shown(menu + "/Rate"));
  EXPECT_TRUE(Shown(menu + "/MainPanel"));
  Press(menu + "/MainPanel/MoreGames");
  platform::SetUrlOpener(before);
  // The order follows the presses: the policy, the rating page, then the developer's page.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://tidefang.example.com/privacy",
                                               "https://play.example.org/store/apps/details?id=com.tidefang.game",
                                               "https://play.example.org/store/apps/developer?id=Tide%20%26%20Fang"}));
}

TEST_F(MenuScene, TheSoundButtonSilencesEverythingAndShowsWhichWayItIs) {
  const std::string sound = std::string(kMenu) + "/Sound";
  OpenAsReturningPlayer();
  // Valid until the scene is loaded again, which is why the checks after the second opening look
  // the icon up anew.
  const Image* icon = At(sound + "/Icon")->GetComponent<Image>();
  EXPECT_EQ(icon->sprite.name, "ui/icon/check");
  Press(sound);
  // The volume belongs to the audio system and not to the scene, so it stays at 0 through the
  // reopening below and the menu has to read it.
  EXPECT_EQ(AudioSystem::Of(world()).listenerVolume(), 0.0f);
  EXPECT_EQ(icon->sprite.name, "ui/icon/cross");
  Open();
  EXPECT_EQ(At(sound + "/Icon")->GetComponent<Image>()->sprite.name, "ui/icon/cross") << "the menu shows the sound as it is";
  Press(sound);
  EXPECT_EQ(AudioSystem::Of(world()).listenerVolume(), 1.0f);
  EXPECT_EQ(At(sound + "/Icon")->GetComponent<Image>()->sprite.name, "ui/icon/check");
}

TEST_F(MenuScene, RefusingThePrivacyPolicyEndsTheRun) {
  Open();
  Press("Canvas/PrivacyPanel/Panel/Exit");
  EXPECT_TRUE(platform::QuitRequested(world()));
  // Refusing does not change the key. It stays at 1, so the next start asks for the consent again.
  EXPECT_EQ(Settings::Of(world()).Get(keys::Policy), 1);
}

TEST_F(MenuScene, TheWorldPickerOpensTheShopAndTheShopLeadsHome) {
  OpenAsReturningPlayer();
  Press(std::string(kMenu) + "/MainPanel/Play");
  Press(std::string(kMenu) + "/ChoosePlayerPnl/Character1");
  Press(std::string(kMenu) + "/ChooseGame/SelectGameBtn");
  ASSERT_TRUE(Shown("Canvas/Shop"));
  // The shop does not lie over the menu: the menu's root object is switched off while it shows.
  EXPECT_FALSE(Shown(kMenu));
  Press("Canvas/Shop/TopBar/Back");
  // The shop is a panel of the same scene, so this name already holds before the menu is reopened.
  // The two panel checks below are what show that the player is home.
  StepUntilScene("MainMenu");
  Step();
  EXPECT_TRUE(Shown(std::string(kMenu) + "/MainPanel"));
  EXPECT_FALSE(Shown("Canvas/Shop"));
}

}  // namespace
}  // namespace tf::game::test
