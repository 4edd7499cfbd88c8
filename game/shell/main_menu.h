#pragma once
// The main-menu scene: the menu itself (`MainMenu`: name, character and world choice, rating,
// sound, exit, and the coin balance), the switch between the menu and the shop panel
// (`gameStartPoint`) and the privacy consent (`privacy`); the shop panel itself is
// `inappurchase` (game/shop). What must survive a visit lives in the settings store: the
// language panel and the consent are each shown once ("Lang", "Policy"), and the first run walks
// from the consent and the language to the name, the character, the world and, for the jungle,
// the shop before the level grid; "Started" is set at that last step.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "game/ads/rewarded_event.h"

namespace tf {
class Button;
class InputField;
class Text;
}  // namespace tf

namespace tf::game {

class gameStartPoint;

class MainMenu : public Component {
  TF_COMPONENT(MainMenu, Component)
 public:
  /// Rewarded videos are asked for at this placement.
  static constexpr int32_t kRewardedSlot = 3;
  /// What one watched video pays.
  static constexpr int32_t kVideoCoins = 1000;

  ObjectRef MainPanel;
  ObjectRef Rate;
  ObjectRef Exit;
  ObjectRef ChoosePlayerPnl;
  /// The world picker shown once a character is picked.
  ObjectRef chooseGame;
  /// Shown once ever (optional).
  ObjectRef languagePnl;
  ObjectRef getBonusPnl;
  ObjectRef NamePnl;
  /// The name being edited.
  Ref<InputField> PlayerName;
  /// The name as the shop panel shows it.
  Ref<Text> PlayerNameInApp;
  /// The name on the menu's own name button (optional).
  Ref<Text> PlayerNameOnMenu;
  /// The coin balance.
  Ref<Text> ScoreText;
  /// Shows the picked character's picture.
  Ref<Button> SelectGameBtn;
  /// One picture per character.
  std::vector<AssetRef> playerImage;
  Ref<Button> volumeBtn;
  /// [0] sound off, [1] sound on.
  std::vector<AssetRef> volImg;

  /// The scene's panel switch (found at creation).
  Ref<gameStartPoint> start;

  static void Describe(ClassBuilder<MainMenu>& b);
  /// The main menu in use in `world` (null when none).
  static MainMenu* instance(World& world);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  /// The device's back key (Escape on a keyboard) asks whether to leave, or answers "stay" when
  /// that question shows; an Escape that began while the name was being typed only ends the typing.
  void Update() override;
  /// Notes whether the name field kept the focus through the frame, for the next Escape.
  void LateUpdate() override;

  void play();
  void ExitWindow();
  void Exityes();
  void ExitNo();
  void RateNow();
  void Ratelater();
  void moregames();
  void triggerAudio();
  void ChoosePlayer1() { ChoosePlayer(0); }
  void ChoosePlayer2() { ChoosePlayer(1); }
  void ChoosePlayer3() { ChoosePlayer(2); }
  void PlayGame();
  void PlayFreeMode();
  void YesToBonus();
  void NoToBonus();
  void ExitPnl();
  /// Non-zero: the city; 0: the jungle. Stores the choice under "Scene" and opens that world's grid.
  void PlayInCity(int32_t Go);
  /// The gameplay scene with the default character and looks.
  void playDemo();
  void ChangeName();
  void SaveName();
  void GoToLevelSelection();
  /// Asks the ad controller for a rewarded video that pays kVideoCoins.
  void WatchVideoForCoins();
  /// The rewarded-video handler: pays kVideoCoins when this menu asked for the video.
  void getReward();

 private:
  void ChoosePlayer(int32_t index);
  void ShowCoins();
  void ShowVolume();
  void OpenShop();
  bool Typing() const;

  RewardedVideoEvent::Id rewardSubscription_ = 0;
  bool focusNameWhenUncovered_ = false;  // a first run's name field takes the focus once nothing covers it
  bool typingAtFrameEnd_ = false;  // the name field had the focus when the last frame ended
  bool escapeEndsTyping_ = false;  // the Escape being held went down while the name was typed
  bool videoRequested_ = false;
  bool registered_ = false;  // this menu is the world's `instance`
};

/// Shows either the main menu or the shop panel.
class gameStartPoint : public Component {
  TF_COMPONENT(gameStartPoint, Component)
 public:
  ObjectRef MainMenu;
  ObjectRef InApp;

  static void Describe(ClassBuilder<gameStartPoint>& b);
  void Start() override;
  void gotoInApp();
  void gotoMainMenu();
};

/// The privacy consent: shown until the player agrees; leaving quits the game.
class privacy : public Component {
  TF_COMPONENT(privacy, Component)
 public:
  ObjectRef priv_Policy;

  static void Describe(ClassBuilder<privacy>& b);
  void Start() override;
  /// Opens the privacy policy's web page.
  void link();
  void Agree();
  void Exit();
};

}  // namespace tf::game
