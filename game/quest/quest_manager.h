#pragma once
// The quest controller of the gameplay scene: picks quest or free mode, places and dresses the
// player, types the briefing, runs the counters and the countdown, and ends the quest with success
// (coins, stars, progress saved) or failure (an offer, then the failure screen).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "game/ads/rewarded_event.h"
#include "game/quest/quests.h"
#include "game/util/quest_progress.h"

namespace tf {
class Text;
class Button;
}  // namespace tf

namespace tf::minimap {
class Minimap;
}  // namespace tf::minimap

namespace tf::game {

class CreatureSkins;
class StatusC;

/// The layers below reach it as their QuestProgress; its own names are the ones content and the
/// HUD's bindings use.
class QuestManager : public QuestProgress {
  TF_COMPONENT(QuestManager, QuestProgress)
 public:
  /// The controller of the loaded gameplay scene (per world), or null (also when the world's
  /// quest progress is another implementation).
  static QuestManager* ins(World& world);

  // Scene data.
  std::vector<ObjectRef> Player;
  std::vector<Quests> Quest;
  std::vector<CutSceneInfo> CutScenes;
  std::vector<ObjectRef> Fishes;
  std::vector<ObjectRef> Friends;
  ObjectRef PlayerSkin;  // body mesh: material 0 body, material 1 hair
  ObjectRef BikiniSkin;  // costume mesh
  std::vector<AssetRef> PlayerTextures, HairTextures, BikiniTextures;
  std::vector<ObjectRef> Glasses, Hats;
  ObjectRef InstructionPanel, QuestPanel, SuccessPanel, QuestEndPanel, FailurePanel;
  ObjectRef RevivePanel, ResetTimePnl;
  ObjectRef killsPnl, EatsPnl, TargetPnl, TimePnl;
  ObjectRef pausePanel, mapPnl, GameBtns, TutorialPnl;
  ObjectRef MainCanvas, PopUpCanvas, IAPCanvas;
  ObjectRef MainCam;
  /// The minimap, told which object is the player; the scene's when unset.
  Ref<minimap::Minimap> MapScript;
  ObjectRef FreeMode;
  Ref<Text> QuestDiscription, InstructionalDiscription, CutSceneText;
  Ref<Text> C_Kills, C_Eats, C_Target, C_Time;
  Ref<Text> CurrentScore, scoreOnSuccess, scoreOnFail;
  Ref<Button> pauseBtn, resumeBtn, nextLevelBtn, EnergyBallAttackBtn, DblRwrd;
  bool TestingMode = false;
  int32_t ForLevel = 0;

  // Run-time state.
  int32_t currentQuest = 0;
  int32_t enemyDead = 0, eatCount = 0, objectDestroyed = 0, checkPoints = 0;
  int32_t currentScore = 0;
  float timeLeft = 30;
  bool pauseTime = true;
  bool OkPressed = false;
  bool temp = false;
  bool isCompleted = false;
  bool Failed = false;
  bool isFreeModeActive = false;
  int32_t currentPlayer = 0;
  int32_t textureValue = 0;
  Ref<StatusC> status;
  bool inCutScene = false;
  int32_t ad = 0;          // the reward of the requested video: 1 revive, 2 double reward, 3 extra time
  bool reward = false;     // a video this controller asked for is still awaited
  int32_t TotalScore = 0;  // the coin balance read during a revive

  /// Coins a paid revive costs.
  static constexpr int32_t kReviveCost = 1000;
  /// Seconds a cut scene stays after its caption has been typed.
  static constexpr float kCutSceneHoldSeconds = 5;
  /// How long the pause and success screens take to open before their wait (waitForAnimation) runs.
  static constexpr float kPanelOpenSeconds = 0.5f;
  /// Free mode's briefing and objective.
  static constexpr std::string_view kFreeModeBriefing = "Hunt and kill enemies to save your territory.";
  static constexpr std::string_view kFreeModeObjective = "Hunt, Eat & Kill & Increase your Level.";

  static void Describe(ClassBuilder<QuestManager>& b);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  Routine loadQuest(int i);
  /// Plays cut scene `x` of `CutScenes` (its object shown, its caption typed), then the briefing.
  Routine CutSceneController(int32_t x);
  /// Ends the playing cut scene now, leaving what its natural end leaves (the Skip button, Escape, Space).
  void SkipCutScene();
  /// Whether a cut scene is playing (its routine has not yet started the briefing).
  bool CutScenePlaying() const { return playingCutScene_ >= 0; }
  /// Free mode's start: the player at the free-mode area's start point, dressed, scaled by the skin.
  void loadFreeMode();
  void StartGame();
  void CheckQuestProgress() override;
  Routine wait(float x);
  void QuestCompleted();
  void QuestFail() override;
  void NextQuest();
  void RetryQuest();
  void saveData();
  void GainExp(int32_t exp) override;
  void TagPlayer(bool val);
  /// Counts a kill of an enemy named `name` by the running quest's filter; true when counted.
  bool CountKill(const std::string& name) override;
  bool WouldCountKill(const std::string& name) const override { return KillCounts(currentQuest, name); }

  // QuestProgress: the layers below read and raise the fields above through these.
  int32_t RunningQuest() const override { return currentQuest; }
  int32_t QuestCount() const override { return static_cast<int32_t>(Quest.size()); }
  GameObject* QuestContent(int32_t quest) const override;
  bool InFreeMode() const override { return isFreeModeActive; }
  bool Completed() const override { return isCompleted; }
  const std::vector<ObjectRef>& SchoolFish() const override { return Fishes; }
  void CountDestroyed() override { objectDestroyed += 1; }
  void CountCheckPoint() override { checkPoints += 1; }
  void AddScore(int32_t points) override { currentScore += points; }
  void PauseCountdown(bool paused) override { pauseTime = paused; }
  void ShowPlayControls(bool shown) override;
  void DisablePauseButton() override;
  GameObject* GameCamera() const override { return MainCam.Get(); }
  Button* SpecialAttackButton() const override;

  // HUD operations (the gameplay scene's buttons).
  /// Opens the pause screen; time freezes once its opening wait has run.
  void Pause();
  /// Closes the pause screen and lets time run again.
  void Resume();
  /// After `x` seconds: freezes time under a shown pause screen, enables a shown success screen's next button.
  Routine waitForAnimation(float x);
  /// Closes the pause screen after one second of game time.
  Routine pauseToResume();
  /// Starts waitForAnimation (the message form of the routine).
  void StartWaitForAnimation(float x);
  /// Starts pauseToResume (the message form of the routine).
  void StartPauseToResume();
  /// Leaves for the main menu (the level grid while there is no main menu scene).
  void GotoHome();
  /// Opens the shop canvas over the quest.
  void GoToShop();
  /// Closes the shop canvas; the map and the player's tag come back unless an end or offer screen shows.
  void CloseShop();
  /// Asks for a rewarded video whose reward is `val` (1 revive, 2 double reward, 3 extra time).
  void WatchVideoForReviveAndReward(int32_t val);
  /// Grants the reward of the video this controller asked for (the video-completed handler).
  void videoWatched();
  /// Revives the player, for 1000 coins when `useCash`, else as a video's reward.
  void RevivePlayer(bool useCash);
  /// The message form of RevivePlayer: non-zero pays with coins.
  void RevivePlayerMessage(int32_t useCash);
  /// Adds 60 seconds after a time-out and lets the countdown run again.
  void ResetTime();
  /// Pays the run's coins a second time (once per success).
  void DoubleReward();
  /// Opens or closes the objective panel.
  void QuestPnlController();
  /// Opens the game's store page.
  void Rate();

  /// The store page address for `appId` on `host` ("https://host" + path + encoded id).
  static std::string StorePageAddress(std::string_view host, std::string_view appId);

  /// The countdown text for `seconds` left ("02:05"; the leading "0" is always written).
  static std::string TimeText(float seconds);
  /// Whether the quest at `questIndex` counts the kill of an object named `name`.
  static bool KillCounts(int questIndex, const std::string& name);

 private:
  void deactiveUI();
  /// Takes the dressing lists from the wardrobe a creature template brings along.
  void TakeWardrobe(const CreatureSkins& wardrobe);
  /// Dresses `player` in the stored skin (and, in a quest, the stored glasses and hat).
  void DressPlayer(GameObject& player, bool accessories);
  /// The cut scene's closing step, shared by its natural end and a skip.
  void EndCutScene();
  GameObject* PlayerObject() const;
  /// The playing creature's own close-up camera (its trigger handler's), or none.
  ObjectRef PlayerCloseUpCamera() const;

  RewardedVideoEvent::Id rewardSubscription_ = 0;
  int32_t playingCutScene_ = -1;  // index into CutScenes while its routine runs
  double countdownStartedAt_ = 0;  // game time of the start press of a timed quest (for the log)
  int64_t countdownStartFrame_ = -1;  // the frame of that press, whose duration is not the quest's
  RoutineId cutSceneRoutine_ = 0;
};

}  // namespace tf::game
