/*
 * Runs one level from its opening to its result. Awake picks the quest and branches into free
 * mode, a cut scene, the briefing or the tutorial panel; StartGame opens play, after which Update
 * drains the clock and CheckQuestProgress compares the counters with the goals. Met goals lead
 * through wait to QuestCompleted, a loss through QuestFail to an offer of a revive or more time.
 * Which panel is shown is part of the state, as several methods choose their branch by it. The
 * flags temp, isCompleted, Failed and pauseTime hold back the clock or a second completion.
 */
#include "game/quest/quest_manager.h"

#include <charconv>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/open_url.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ad_mediation.h"
#include "game/analytics/fb_analytics.h"
#include "game/combat/arpg_camera.h"
#include "game/combat/creature_skins.h"
#include "game/combat/status.h"
#include "game/creatures/ai_set.h"
#include "game/creatures/follow_player.h"
#include "game/shell/game_sounds.h"
#include "game/shell/level_manger.h"
#include "game/shell/scene_names.h"
#include "game/shell/settings_keys.h"
#include "game/util/ui_glue.h"
#include "packages/minimap/minimap.h"

namespace tf::game {

TF_REGISTER_COMPONENT(QuestManager);

namespace {
// Seconds between the last goal being met and the close-up; the play controls are already hidden
// by then.
constexpr float kCompletionPause = 1.5f;
// Seconds the close-up lasts. With the pause above, 4.5 s pass between the last goal and the
// result screen.
constexpr float kCloseUpSeconds = 3.0f;
// Wait after each typed character, so a text of 200 characters asks for 2 s of waits in all.
constexpr double kTypingDelay = 0.01;

// The rewarded video placement of the quest's offers; without an ad mediation controller the
// request is skipped and nothing is granted.
constexpr int32_t kRewardedSlot = 3;
// What a watched video grants. The value travels in ad from WatchVideoForReviveAndReward to
// videoWatched; any other number is refused before a video is asked for.
constexpr int32_t kAdRevive = 1, kAdDoubleReward = 2, kAdExtraTime = 3;
// Share of the maximum health and mana a revive gives back: of 100 points, 70 when paid with coins
// and 40 after a video.
constexpr float kPaidReviveShare = 0.7f, kVideoReviveShare = 0.4f;
constexpr float kExtraSeconds = 60;
constexpr float kPauseToResumeSeconds = 1;
constexpr std::string_view kStorePagePath = "/store/apps/details?id=";

/// A float as short decimal text ("60", "60.5").
std::string DecimalText(float v) {
  // Without a format, to_chars writes the shortest digits that read back as the same float, so no
  // row of zeros follows the point. The longer std::to_string form is used only if that fails.
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}
}  // namespace

QuestManager* QuestManager::ins(World& world) {
  // One slot per world: the controller publishes itself as the world's quest progress.
  QuestProgress* progress = QuestProgress::Of(world);
  // The slot may hold another kind of quest progress, so the type is checked before the downcast.
  // Callers get null for an empty slot and for a foreign type alike.
  return progress && progress->Type().IsA(StaticType()) ? static_cast<QuestManager*>(progress) : nullptr;
}

// The strings are the names that fields and messages go by, apart from the C++ names. They differ
// in three places: waitForAnimation and pauseToResume lead to wrappers that start the routine, and
// RevivePlayer leads to one that takes an integer.
void QuestManager::Describe(ClassBuilder<QuestManager>& b) {
  b.Field("Player", &QuestManager::Player)
      .Field("Quest", &QuestManager::Quest)
      .Field("CutScenes", &QuestManager::CutScenes)
      .Field("Fishes", &QuestManager::Fishes)
      .Field("Friends", &QuestManager::Friends)
      .Field("PlayerSkin", &QuestManager::PlayerSkin)
      .Field("BikiniSkin", &QuestManager::BikiniSkin)
      .Field("PlayerTextures", &QuestManager::PlayerTextures)
      .Field("HairTextures", &QuestManager::HairTextures)
      .Field("BikiniTextures", &QuestManager::BikiniTextures)
      .Field("Glasses", &QuestManager::Glasses)
      .Field("Hats", &QuestManager::Hats)
      .Field("InstructionPanel", &QuestManager::InstructionPanel)
      .Field("QuestPanel", &QuestManager::QuestPanel)
      .Field("SuccessPanel", &QuestManager::SuccessPanel)
      .Field("QuestEndPanel", &QuestManager::QuestEndPanel)
      .Field("FailurePanel", &QuestManager::FailurePanel)
      .Field("RevivePanel", &QuestManager::RevivePanel)
      .Field("ResetTimePnl", &QuestManager::ResetTimePnl)
      .Field("killsPnl", &QuestManager::killsPnl)
      .Field("EatsPnl", &QuestManager::EatsPnl)
      .Field("TargetPnl", &QuestManager::TargetPnl)
      .Field("TimePnl", &QuestManager::TimePnl)
      .Field("pausePanel", &QuestManager::pausePanel)
      .Field("mapPnl", &QuestManager::mapPnl)
      .Field("GameBtns", &QuestManager::GameBtns)
      .Field("TutorialPnl", &QuestManager::TutorialPnl)
      .Field("MainCanvas", &QuestManager::MainCanvas)
      .Field("PopUpCanvas", &QuestManager::PopUpCanvas)
      .Field("IAPCanvas", &QuestManager::IAPCanvas)
      .Field("MainCam", &QuestManager::MainCam)
      .Field("MapScript", &QuestManager::MapScript)
      .Field("FreeMode", &QuestManager::FreeMode)
      .Field("QuestDiscription", &QuestManager::QuestDiscription)
      .Field("InstructionalDiscription", &QuestManager::InstructionalDiscription)
      .Field("CutSceneText", &QuestManager::CutSceneText)
      .Field("C_Kills", &QuestManager::C_Kills)
      .Field("C_Eats", &QuestManager::C_Eats)
      .Field("C_Target", &QuestManager::C_Target)
      .Field("C_Time", &QuestManager::C_Time)
      .Field("CurrentScore", &QuestManager::CurrentScore)
      .Field("scoreOnSuccess", &QuestManager::scoreOnSuccess)
      .Field("scoreOnFail", &QuestManager::scoreOnFail)
      .Field("pauseBtn", &QuestManager::pauseBtn)
      .Field("resumeBtn", &QuestManager::resumeBtn)
      .Field("nextLevelBtn", &QuestManager::nextLevelBtn)
      .Field("EnergyBallAttackBtn", &QuestManager::EnergyBallAttackBtn)
      .Field("DblRwrd", &QuestManager::DblRwrd)
      .Field("TestingMode", &QuestManager::TestingMode)
      .Field("ForLevel", &QuestManager::ForLevel)
      .Message("StartGame", &QuestManager::StartGame)
      .Message("SkipCutScene", &QuestManager::SkipCutScene)
      .Message("NextQuest", &QuestManager::NextQuest)
      .Message("RetryQuest", &QuestManager::RetryQuest)
      .Message("QuestFail", &QuestManager::QuestFail)
      .Message("CheckQuestProgress", &QuestManager::CheckQuestProgress)
      .Message("GainExp", &QuestManager::GainExp)
      .Message("Pause", &QuestManager::Pause)
      .Message("Resume", &QuestManager::Resume)
      .Message("waitForAnimation", &QuestManager::StartWaitForAnimation)
      .Message("pauseToResume", &QuestManager::StartPauseToResume)
      .Message("GotoHome", &QuestManager::GotoHome)
      .Message("GoToShop", &QuestManager::GoToShop)
      .Message("CloseShop", &QuestManager::CloseShop)
      .Message("WatchVideoForReviveAndReward", &QuestManager::WatchVideoForReviveAndReward)
      .Message("videoWatched", &QuestManager::videoWatched)
      .Message("RevivePlayer", &QuestManager::RevivePlayerMessage)
      .Message("ResetTime", &QuestManager::ResetTime)
      .Message("DoubleReward", &QuestManager::DoubleReward)
      .Message("QuestPnlController", &QuestManager::QuestPnlController)
      .Message("Rate", &QuestManager::Rate);
  // State of the run, not scene set-up: the reward asked for, whether a video is still awaited,
  // and the coin balance RevivePlayer last read.
  b.Field("ad", &QuestManager::ad).Field("reward", &QuestManager::reward).Field("TotalScore", &QuestManager::TotalScore);
}

ObjectRef QuestManager::PlayerCloseUpCamera() const {
  // Looked up afresh on each call because it belongs to whichever player is current. Without a
  // player or a trigger on it the result is an empty reference, which callers hand to SetShown as
  // it is.
  const GameObject* player = PlayerObject();
  const PlayerQuestTrigger* handler = player ? player->GetComponentInChildren<PlayerQuestTrigger>(true) : nullptr;
  return handler ? handler->CloseUpCamera() : ObjectRef();
}

GameObject* QuestManager::PlayerObject() const {
  // A negative currentPlayer becomes a huge size_t here, so the single upper bound check rejects
  // it too.
  const size_t i = static_cast<size_t>(currentPlayer);
  return i < Player.size() ? Player[i].Get() : nullptr;
}

// --- Creation ---------------------------------------------------------------------------------

void QuestManager::Awake() {
  // Comes first so that ins can find this controller during the rest of the set-up.
  PublishInWorld();
  SetShown(PlayerCloseUpCamera(), false);
  // The scene's own references win; the search is only a fallback for empty ones.
  if (!MainCam) MainCam = world().FindWithTag("MainCamera");
  if (!MapScript) MapScript = world().FindObjectOfType<minimap::Minimap>();
  SetShown(QuestEndPanel, false);

  Settings settings = Settings::Of(world());
  // The stored level counts from 1 and the table from 0, so a stored 5 plays Quest[4]. In testing
  // mode ForLevel is already an index and is taken as it stands.
  currentQuest = TestingMode ? ForLevel : settings.Get(keys::CurrentLevel) - 1;
  if (currentQuest < 0 || static_cast<size_t>(currentQuest) >= Quest.size()) {
    // No level chosen yet (or one beyond the table): the game would index outside the quest table.
    log::Warning("quest: level " + std::to_string(currentQuest + 1) + " is not in the quest table of " +
                 std::to_string(Quest.size()) + "; the first quest's rules apply");
    currentQuest = 0;
  }
  enemyDead = objectDestroyed = currentScore = 0;
  // There is nothing to pause before play; StartGame unlocks the button.
  SetInteractable(pauseBtn, false);
  // Free mode relies on the value read here, while loadQuest reads the setting again for itself.
  textureValue = settings.Get(keys::SetTexture);

  // All four objective panels start hidden, since StartGame only adds the ones the quest needs.
  SetShown(EatsPnl, false);
  SetShown(killsPnl, false);
  SetShown(TargetPnl, false);
  SetShown(TimePnl, false);
  deactiveUI();

  // Free mode is tested first and so wins over the tutorial. A quest starts from here only if the
  // Tutorial setting is 1; with another value the tutorial panel opens and no briefing is started.
  if (settings.Get(keys::FreeMode) == 1) {
    loadFreeMode();
  } else if (settings.Get(keys::Tutorial) == 1) {
    // Stays at -1 when no cut scene belongs to this quest, and the briefing then starts straight
    // away.
    int32_t cutScene = -1;
    for (size_t i = 0; i < CutScenes.size(); ++i) {
      // UseInLevel is compared with the zero-based index, so a value of 4 belongs to stored level
      // 5. The first match wins.
      if (CutScenes[i].UseInLevel == currentQuest) {
        inCutScene = true;
        cutScene = static_cast<int32_t>(i);
        break;
      }
      inCutScene = false;
    }
    if (cutScene >= 0) {
      // Set before the routine starts, because EndCutScene uses this index to find the scene it
      // has to close.
      playingCutScene_ = cutScene;
      // The handle is kept so that SkipCutScene can stop the typing halfway.
      cutSceneRoutine_ = StartRoutine(CutSceneController(cutScene));
    } else {
      StartRoutine(loadQuest(0));
    }
  } else {
    SetShown(TutorialPnl, true);
  }
  SetShown(pausePanel, false);
  SetShown(SuccessPanel, false);
}

// The map stays away during the cut scene and the briefing; StartGame shows it.
void QuestManager::Start() { SetShown(mapPnl, false); }

void QuestManager::OnEnable() {
  // Zero means not subscribed, so enabling twice adds no second callback. The callback captures
  // this, which is why OnDisable has to take it back.
  if (rewardSubscription_ == 0)
    rewardSubscription_ = RewardedVideoEvent::Of(world()).Subscribe([this] { videoWatched(); });
}

void QuestManager::OnDisable() {
  if (rewardSubscription_ != 0) RewardedVideoEvent::Of(world()).Unsubscribe(rewardSubscription_);
  rewardSubscription_ = 0;
}

void QuestManager::deactiveUI() {
  // TimePnl is among these, and Update counts only while it is shown, so hiding it also stops the
  // clock.
  for (ObjectRef* p : {&killsPnl, &EatsPnl, &TargetPnl, &TimePnl})
    if (IsShown(*p)) SetShown(*p, false);
  // The parent is hidden and not just the text, so that whatever frames the score goes with it.
  // loadQuest shows the same parent again.
  if (CurrentScore && CurrentScore->gameObject().transform().parent())
    CurrentScore->gameObject().transform().parent()->SetActive(false);
  if (pauseBtn) pauseBtn->gameObject().SetActive(false);
}

void QuestManager::TakeWardrobe(const CreatureSkins& wardrobe) {
  // All seven members are replaced together. When DressPlayer falls back to the creature's
  // wardrobe, hats and glasses set by the scene are therefore replaced as well.
  PlayerSkin = wardrobe.PlayerSkin;
  BikiniSkin = wardrobe.BikiniSkin;
  PlayerTextures = wardrobe.PlayerTextures;
  HairTextures = wardrobe.HairTextures;
  BikiniTextures = wardrobe.BikiniTextures;
  Hats = wardrobe.Hats;
  Glasses = wardrobe.Glasses;
}

void QuestManager::DressPlayer(GameObject& player, bool accessories) {
  // A creature template carries its own wardrobe; the scene's lists, when given, take precedence.
  if (PlayerTextures.empty() && !PlayerSkin)
    if (const CreatureSkins* wardrobe = player.GetComponentInChildren<CreatureSkins>(true)) TakeWardrobe(*wardrobe);
  // A negative choice counts as 0. Each list is checked on its own because the lengths may differ:
  // with five player textures and three hair textures, skin 4 changes material 0 of PlayerSkin and
  // leaves material 1 as it is.
  const size_t skin = static_cast<size_t>(std::max(0, textureValue));
  if (skin < PlayerTextures.size()) SetMaterialTexture(PlayerSkin, 0, PlayerTextures[skin]);
  if (skin < HairTextures.size()) SetMaterialTexture(PlayerSkin, 1, HairTextures[skin]);
  if (skin < BikiniTextures.size()) SetMaterialTexture(BikiniSkin, 0, BikiniTextures[skin]);
  // What the player wears, read back from its materials, so a run's log shows the shop's choice.
  std::string worn = "quest: the player wears skin " + std::to_string(skin) + " (" + MaterialTexture(PlayerSkin, 0) + ")";
  if (accessories) {
    Settings settings = Settings::Of(world());
    // Entry 0 is a real item, so a stored value of 0 or less shows the first glasses in the list.
    // An index beyond the end shows none, though its number still goes into the log text; the hat
    // follows the same rule.
    const size_t glasses = static_cast<size_t>(std::max(0, settings.Get(keys::SetGlasses)));
    const size_t hat = static_cast<size_t>(std::max(0, settings.Get(keys::SetHat)));
    if (glasses < Glasses.size()) SetShown(Glasses[glasses], true);
    if (hat < Hats.size()) SetShown(Hats[hat], true);
    worn += ", hat " + std::to_string(hat) + ", glasses " + std::to_string(glasses);
  }
  log::Info(worn);
}

// --- Cut scenes -----------------------------------------------------------------------------

Routine QuestManager::CutSceneController(int32_t x) {
  // This reference is used across the waits below, so CutScenes must not be resized while the
  // routine runs.
  const CutSceneInfo& cut = CutScenes[static_cast<size_t>(x)];
  // The pause screen sets the scale to 0; the cut scene has to run at normal speed.
  world().time().SetTimeScale(1);
  SetShown(MainCam, false);
  SetShown(GameBtns, false);
  SetShown(cut.CutScene, true);
  if (CutSceneText) SetShown(CutSceneText->gameObject().transform().parent(), true);
  // Typed without a sound, unlike the briefing.
  SetText(CutSceneText, "");
  std::string typed;
  for (char c : cut.Description) {
    typed += c;
    SetText(CutSceneText, typed);
    co_await WaitForSeconds{kTypingDelay};
  }
  // Leaves the finished caption on screen for a while before the scene closes.
  co_await WaitForSeconds{kCutSceneHoldSeconds};
  cutSceneRoutine_ = 0;  // this routine is ending; nothing to stop
  EndCutScene();
}

void QuestManager::SkipCutScene() {
  // A negative index means no cut scene is playing, so a second or late skip does nothing and
  // cannot start the briefing twice.
  if (playingCutScene_ < 0) return;
  // The typing has to stop first. Otherwise it would go on changing the caption and later call
  // EndCutScene a second time, with the index already at -1.
  if (cutSceneRoutine_ != 0) StopRoutine(cutSceneRoutine_);
  cutSceneRoutine_ = 0;
  // The caption as its natural end leaves it.
  SetText(CutSceneText, CutScenes[static_cast<size_t>(playingCutScene_)].Description);
  EndCutScene();
}

void QuestManager::EndCutScene() {
  // Fetched before the index is reset on the next line, as the scene object is still needed
  // further down.
  const CutSceneInfo& cut = CutScenes[static_cast<size_t>(playingCutScene_)];
  playingCutScene_ = -1;
  if (CutSceneText) SetShown(CutSceneText->gameObject().transform().parent(), false);
  SetShown(cut.CutScene, false);
  SetShown(MainCam, true);
  SetShown(GameBtns, false);
  // Both ways out, the natural end and the skip, meet here, so the briefing has a single starting
  // point after a cut scene.
  StartRoutine(loadQuest(0));
}

// --- Free mode ------------------------------------------------------------------------------

void QuestManager::loadFreeMode() {
  log::Info("quest: free mode starts at the free-mode area");
  // From here on Update leaves the clock alone, CheckQuestProgress stops after writing the score,
  // and GainExp starts to count.
  isFreeModeActive = true;
  SetShown(QuestPanel, false);
  currentScore = 0;
  world().time().SetTimeScale(1);
  GameObject* player = PlayerObject();
  if (player) {
    player->SetActive(true);
    DressPlayer(*player, false);  // no hats or glasses in free mode
    if (const GameObject* start = FreeMode.Get())
      player->transform().SetPositionAndRotation(start->transform().position(), start->transform().rotation());
    else
      log::Warning("quest: no free-mode area; the player starts where it stands");
  }
  if (player && MapScript) MapScript->SetTarget(player);
  // The main camera gives way to the player's own one for the briefing; StartGame swaps them back.
  SetShown(MainCam, false);
  SetShown(PlayerCloseUpCamera(), true);
  SetShown(GameBtns, false);

  // Kept in a member because GainExp, saveData and RevivePlayer use it later in the run.
  status = player ? player->GetComponentInChildren<StatusC>(true) : nullptr;
  if (status) {
    // Each skin is stronger than the one before. The player's health-bar panel loads the stored
    // maxima afterwards, so only the attack bonus outlasts the start.
    status->maxMana += 25 * textureValue;
    status->maxMana += 20 * textureValue;
    // Skin 3, for instance, passes a bonus of 15.
    status->AddQuestAttack(5 * textureValue);
    // Filled after the maximum has been raised, so that the player starts with full mana.
    status->mana = static_cast<float>(status->maxMana);
    status->health = status->maxHealth;
  }
  SetShown(InstructionPanel, true);
  SetText(InstructionalDiscription, std::string(kFreeModeBriefing));
  if (GameObject* panel = InstructionPanel.Get(); panel && panel->transform().ChildCount() > 0)
    panel->transform().GetChild(0)->SetActive(true);
  temp = false;
  isCompleted = false;
}

// --- Briefing -------------------------------------------------------------------------------

Routine QuestManager::loadQuest(int) {
  // Shows again what deactiveUI put away. The pause button becomes visible here but cannot be
  // pressed until StartGame.
  if (CurrentScore && CurrentScore->gameObject().transform().parent())
    CurrentScore->gameObject().transform().parent()->SetActive(true);
  if (pauseBtn) pauseBtn->gameObject().SetActive(true);
  SetShown(QuestPanel, false);
  currentScore = 0;
  world().time().SetTimeScale(1);
  // Hides the level before this one: quest 4 hides Quest[3].Level, and quest 0 has none before it.
  if (currentQuest > 0 && static_cast<size_t>(currentQuest) <= Quest.size()) SetShown(Quest[static_cast<size_t>(currentQuest) - 1].Level, false);

  // Has to come before PlayerObject is called, which looks the player up by this index.
  currentPlayer = 0;
  Settings settings = Settings::Of(world());
  textureValue = settings.Get(keys::SetTexture);
  // Read again after every wait of the typing loop, so the Quest table must not be resized during
  // the briefing.
  const Quests& quest = Quest[static_cast<size_t>(currentQuest)];
  GameObject* player = PlayerObject();
  if (player) {
    // The level object doubles as the start marker, giving both position and rotation. Without one
    // the player stays where it stands.
    if (quest.Level) player->transform().SetPositionAndRotation(quest.Level->transform().position(), quest.Level->transform().rotation());
    player->SetActive(true);
  }

  if (player) DressPlayer(*player, true);
  if (player && MapScript) MapScript->SetTarget(player);

  // The briefing is seen through the player's own camera.
  SetShown(MainCam, false);
  SetShown(PlayerCloseUpCamera(), true);
  SetShown(GameBtns, false);

  status = player ? player->GetComponentInChildren<StatusC>(true) : nullptr;
  if (status) {
    // Later quests start stronger. At index 10 the attack call gets 13 and the maximum health
    // grows by 50.
    status->AddQuestAttack(currentQuest + 3);
    status->mana = static_cast<float>(status->maxMana);
    status->maxHealth += 5 * currentQuest;
    // Comes after the raise above; filled earlier, health would lack the new points.
    status->health = status->maxHealth;
  }

  SetShown(InstructionPanel, true);
  SetText(InstructionalDiscription, "");
  std::string typed;
  for (char c : quest.Objective) {
    typed += c;
    SetText(InstructionalDiscription, typed);
    // One sound for each character, which is why the cut scene caption has a loop of its own
    // without this call.
    if (InstructionalDiscription) PlaySoundOn(&InstructionalDiscription->gameObject());
    co_await WaitForSeconds{kTypingDelay};
  }
  // CheckQuestProgress starts a completion only while temp is false, and the clock runs only while
  // isCompleted is false.
  temp = false;
  isCompleted = false;
}

void QuestManager::StartGame() {
  SetShown(InstructionPanel, false);
  SetShown(QuestPanel, true);
  if (!isFreeModeActive) {
    // Taken by index without a check, as Awake has already brought currentQuest into the table's
    // range or back to 0.
    const Quests& quest = Quest[static_cast<size_t>(currentQuest)];
    SetShown(quest.Level, true);
    SetText(QuestDiscription, quest.Objective);
    // At most one counter is shown, with kills before eats before targets. A quest with 5 kills
    // and 2 checkpoints shows only the kills, although CheckQuestProgress asks for both.
    if (quest.KillsInLevel >= 1) SetShown(killsPnl, true);
    else if (quest.EatsInLevel >= 1) SetShown(EatsPnl, true);
    else if (quest.ObjectsDestroyInLevel > 0 || quest.CheckPointsInLevel >= 1) SetShown(TargetPnl, true);
    if (quest.TimeToComplete > 0) {
      timeLeft = quest.TimeToComplete;
      // Used only for the log line when time runs out; the countdown itself works on timeLeft.
      countdownStartedAt_ = world().time().time();
      // Lets Update recognise the frame of the start and take nothing off the clock in it.
      countdownStartFrame_ = world().time().frameCount();
      SetText(C_Time, TimeText(timeLeft));
      SetShown(TimePnl, true);
      pauseTime = false;
    } else {
      // An untimed quest keeps the clock hidden, and Update never counts while it is.
      SetShown(TimePnl, false);
    }
  } else {
    SetShown(FreeMode, true);
    SetText(QuestDiscription, std::string(kFreeModeObjective));
    // The companion joins at the player's side.
    if (GameObject* companion = Friends.empty() ? nullptr : Friends[0].Get()) {
      companion->SetActive(true);
      // The companion is placed on its own follow target. Without that component or a master it
      // simply appears where it stands.
      const FollowPlayer* follow = companion->GetComponent<FollowPlayer>();
      if (const GameObject* master = follow ? follow->master.Get() : nullptr)
        companion->transform().SetPosition(master->transform().position());
    }
  }
  SetShown(PlayerCloseUpCamera(), false);
  SetShown(mapPnl, true);
  // QuestFail, Pause and the shop take this tag away again; enemies are made to drop the player at
  // the same time.
  TagPlayer(true);
  SetShown(MainCam, true);
  // The player starts facing the quest's goal: the follow camera starts behind, not swinging round.
  if (ARPGcameraC* follow = MainCam ? MainCam->GetComponent<ARPGcameraC>() : nullptr) follow->SnapBehindTarget();
  SetShown(GameBtns, true);
  // One of the gates in Update: no time is taken off before this is set.
  OkPressed = true;
  SetInteractable(pauseBtn, true);
  // Fills the counters at once so that the panels do not wait for the first kill. A quest whose
  // goals are all 0 can complete right here.
  CheckQuestProgress();
}

// --- Countdown and progress ---------------------------------------------------------------

std::string QuestManager::TimeText(float seconds) {
  // For 125.7 s this gives 2 minutes and 5 seconds, written 02:05. The 0 before the minutes is
  // fixed, so the two-digit form holds for times below 600 s.
  const int minutes = static_cast<int>(std::floor(seconds / 60.0f));
  const int secs = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
  return "0" + std::to_string(minutes) + (secs < 10 ? ":0" : ":") + std::to_string(secs);
}

void QuestManager::Update() {
  // While a cut scene plays, the skip keys are all that is handled; the clock below is not
  // reached.
  if (playingCutScene_ >= 0) {
    const InputSystem* input = world().GetSystem<InputSystem>();
    if (input && (input->GetKeyDown(Key::Escape) || input->GetKeyDown(Key::Space))) SkipCutScene();
    return;
  }
  // The panel's visibility is part of the rule: hiding TimePnl stops the countdown.
  if (isFreeModeActive || !IsShown(TimePnl) || Quest.empty()) return;
  // Once the time is up, timeLeft and pauseTime both stop the method here, so QuestFail is not
  // called again on each later frame.
  if (Quest[static_cast<size_t>(currentQuest)].TimeToComplete <= 0 || timeLeft <= 0 || pauseTime || !OkPressed ||
      isCompleted || Failed)
    return;
  // The start is pressed in the frame's UI step: that frame's duration went by in the briefing.
  if (world().time().frameCount() == countdownStartFrame_) return;
  timeLeft -= world().time().deltaTime();
  SetText(C_Time, TimeText(timeLeft));
  // The run ends once less than a full second remains: at 0.9 the clock already reads 00:00.
  if (std::floor(timeLeft) <= 0) {
    // ResetTime adds to this value, so starting from exactly 0 gives the player the full 60 s.
    timeLeft = 0;
    pauseTime = true;
    SetText(C_Time, "00 : 00");
    log::Info("quest: Level" + std::to_string(currentQuest) + "'s time ran out " +
              std::to_string(world().time().time() - countdownStartedAt_) + " s after its start");
    // Called after timeLeft is zeroed, since QuestFail reads it to choose between the offers of
    // more time and a revive.
    QuestFail();
  }
}

void QuestManager::CheckQuestProgress() {
  // The score is written in every mode, before the quest rules below are left out for free mode
  // and the tutorial.
  SetText(CurrentScore, std::to_string(currentScore));
  if (isFreeModeActive || IsShown(TutorialPnl)) return;
  if (currentQuest < 0 || static_cast<size_t>(currentQuest) >= Quest.size()) return;
  const Quests& q = Quest[static_cast<size_t>(currentQuest)];
  if (IsShown(EatsPnl)) SetText(C_Eats, std::to_string(eatCount) + " - " + std::to_string(q.EatsInLevel));
  if (IsShown(TargetPnl)) {
    if (q.ObjectsDestroyInLevel > 0) SetText(C_Target, std::to_string(objectDestroyed) + " - " + std::to_string(q.ObjectsDestroyInLevel));
    // When a quest has both kinds of target, this text is written last and is the one that stays
    // on screen.
    if (q.CheckPointsInLevel > 0) SetText(C_Target, std::to_string(checkPoints) + " - " + std::to_string(q.CheckPointsInLevel));
  }
  if (IsShown(killsPnl)) SetText(C_Kills, std::to_string(enemyDead) + " - " + std::to_string(q.KillsInLevel));
  // All goals must hold together, and a goal of 0 is met from the start. With 5 kills and 2
  // checkpoints wanted, 5 and 1 are not enough. timeLeft has to be above 0 even in an untimed
  // quest, where StartGame leaves it as it was.
  if (enemyDead >= q.KillsInLevel && objectDestroyed >= q.ObjectsDestroyInLevel && timeLeft > 0 &&
      eatCount >= q.EatsInLevel && checkPoints >= q.CheckPointsInLevel && !temp && !Failed) {
    // Set before the routine starts, because this check can run again during the pause and would
    // otherwise start a second completion.
    temp = true;
    StartRoutine(wait(kCompletionPause));
  }
}

Routine QuestManager::wait(float x) {
  SetShown(GameBtns, false);
  SetShown(mapPnl, false);
  SetShown(killsPnl, false);
  SetShown(EatsPnl, false);
  SetShown(TargetPnl, false);
  TagPlayer(false);
  // A repeated start ends here, after hiding the controls, so that the score is paid out once.
  if (isCompleted) co_return;
  // Set before the first wait so that the clock cannot run out and fail a quest that is already
  // won.
  isCompleted = true;
  TagPlayer(false);
  co_await WaitForSeconds{x};
  SetShown(MainCam, false);
  if (GameObject* player = PlayerObject()) player->SetActive(true);
  SetShown(PlayerCloseUpCamera(), true);  // the camera closes in on the player
  co_await WaitForSeconds{kCloseUpSeconds};
  // The level stays visible through the close-up, which would otherwise show the player without
  // its surroundings.
  SetShown(Quest[static_cast<size_t>(currentQuest)].Level, false);
  QuestCompleted();
}

void QuestManager::QuestCompleted() {
  GameSounds::Play(world(), Cue::Success);
  // The last quest has no next one. In a table of 10, index 8 still gets the success panel and a
  // random bonus, while index 9 gets the end panel and a fixed 1000.
  if (static_cast<size_t>(currentQuest) + 1 < Quest.size()) {
    // The pause button is locked for good in this run; the screen's next button leads on.
    SetInteractable(pauseBtn, false);
    SetShown(SuccessPanel, true);
    // The next button waits until the success screen has opened.
    StartRoutine(waitForAnimation(kPanelOpenSeconds));
    currentScore += world().random().Range(100, 300);
  } else {
    SetShown(QuestEndPanel, true);
    currentScore += 1000;
  }
  // The bonus is already in the score at this point, so the coins paid match the number shown.
  AddCoins(world(), currentScore);
  SetText(scoreOnSuccess, std::to_string(currentScore));
  deactiveUI();
  // The reported name uses the zero-based index, so stored level 5 appears as Level4.
  const std::string level = "Level" + std::to_string(currentQuest);
  log::Info("quest: " + level + " succeeded with score " + std::to_string(currentScore));
  if (FbAnalytics* analytics = FbAnalytics::f_base(world())) analytics->LogLevelSuccess(level, currentScore);
}

void QuestManager::NextQuest() {
  OkPressed = false;
  // Index 4 becomes 5, which is both the one-based number of the quest just finished and the index
  // of the next one. LevelCompleted below receives this raised value.
  ++currentQuest;
  SetShown(SuccessPanel, false);
  temp = false;
  world().time().SetTimeScale(1);
  // The stars are drawn at random and do not depend on the score or the time left.
  const int star = world().random().Range(2, 4);
  // Must come before the LoadScene call below, since the scene asked for last is the one that gets
  // loaded.
  if (LevelManger* levels = LevelManger::ins(world())) levels->LevelCompleted(star, currentQuest);
  else log::Warning("quest: no progress manager; the stars of this run are not recorded");
  world().LoadScene(scenes::LevelSelection);  // replaces the reload the progress manager asked for
}

// Loading the same scene runs Awake again, which reads the stored level anew and starts the run
// from the beginning.
void QuestManager::RetryQuest() { world().LoadScene(world().activeSceneName()); }

void QuestManager::QuestFail() {
  // Losing takes two calls, told apart by the open panel. The first one, further down, shows an
  // offer; a call made while the offer is open counts as declining it, shows the failure screen
  // and pays out the score.
  if (IsShown(RevivePanel)) {
    SetShown(RevivePanel, false);
    SetShown(ResetTimePnl, false);
    SetShown(FailurePanel, true);
    SetText(scoreOnFail, std::to_string(currentScore));
    SetText(scoreOnSuccess, std::to_string(currentScore));
    // Keeps later kills from completing the quest and the clock from running on.
    Failed = true;
    deactiveUI();
    AddCoins(world(), currentScore);
    return;
  }
  // The same second step for the offer of more time. This branch also logs the loss and reports it
  // to analytics.
  if (IsShown(ResetTimePnl)) {
    SetShown(ResetTimePnl, false);
    SetShown(FailurePanel, true);
    SetText(scoreOnFail, std::to_string(currentScore));
    Failed = true;
    AddCoins(world(), currentScore);
    // The prefix is LevelNo here but Level on success, so a search through the reports has to look
    // for both.
    const std::string level = "LevelNo" + std::to_string(currentQuest);
    log::Info("quest: " + level + " failed with score " + std::to_string(currentScore));
    if (FbAnalytics* analytics = FbAnalytics::f_base(world())) analytics->LogLevelFail(level, currentScore);
    return;
  }
  // The moment the run is lost (a death or the time running out) is the one the player hears.
  GameSounds::Play(world(), Cue::Failure);
  // The table may be empty in free mode, so that is checked before the index is used.
  const bool timed = !Quest.empty() && Quest[static_cast<size_t>(currentQuest)].TimeToComplete > 0;
  // More time helps only if the clock ended the run. A death with 30 s left gets the revive offer;
  // less than 1 s left in a timed quest gets the time offer.
  if (!isFreeModeActive && timed && timeLeft < 1) SetShown(ResetTimePnl, true);
  else SetShown(RevivePanel, true);
  SetShown(FailurePanel, false);
  TagPlayer(false);
  SetShown(mapPnl, false);
  SetShown(GameBtns, false);
  SetShown(QuestPanel, false);
  // Free mode keeps what the player has gained, while the raised maximum health of a quest run is
  // not stored.
  if (isFreeModeActive) saveData();
}

void QuestManager::saveData() {
  // Without a status there is nothing to store, and the earlier values stay. Current health and
  // mana are not saved, only the maxima, the level and the experience.
  if (!status) return;
  Settings s = Settings::Of(world());
  s.Set(keys::Level, status->level);
  s.Set(keys::HP, status->maxHealth);
  s.Set(keys::MP, status->maxMana);
  s.Set(keys::Exp, status->exp);
  s.Set(keys::MaxExp, status->maxExp);
}

void QuestManager::GainExp(int32_t exp) {
  // Experience counts in free mode alone; during quests the message is ignored.
  if (isFreeModeActive && status) status->gainEXP(exp);
}

GameObject* QuestManager::QuestContent(int32_t quest) const {
  // An index outside the table gives null, as does an entry whose level is not set, so callers
  // have one case to test.
  if (quest < 0 || static_cast<size_t>(quest) >= Quest.size()) return nullptr;
  return Quest[static_cast<size_t>(quest)].Level.Get();
}

void QuestManager::ShowPlayControls(bool shown) {
  // Hiding also makes the enemies drop the player, through TagPlayer. Showing brings back the tag
  // but no targets.
  SetShown(GameBtns, shown);
  SetShown(mapPnl, shown);
  TagPlayer(shown);
}

// The button stays locked until StartGame, Resume, pauseToResume, a revive or added time unlocks
// it.
void QuestManager::DisablePauseButton() { SetInteractable(pauseBtn, false); }

Button* QuestManager::SpecialAttackButton() const { return EnergyBallAttackBtn.Get(); }

void QuestManager::TagPlayer(bool val) {
  GameObject* player = PlayerObject();
  if (player) player->SetTag(val ? "Player" : "Untagged");
  if (val) return;
  // Taking the tag away does not undo a target an enemy already holds, so each one is cleared
  // here.
  for (GameObject* enemy : world().FindGameObjectsWithTag("Enemy"))
    if (AIsetC* ai = enemy->GetComponent<AIsetC>()) ai->followTarget.Reset();
}

// --- Pause, home and shop ---------------------------------------------------------------------

void QuestManager::Pause() {
  SetShown(pausePanel, true);
  // Locked at once so that a second press cannot start the pause again while the screen opens.
  SetInteractable(pauseBtn, false);
  SetShown(mapPnl, false);
  SetShown(GameBtns, false);
  TagPlayer(false);
  // Time stops once the pause screen has opened, so nothing moves under it.
  StartRoutine(waitForAnimation(kPanelOpenSeconds));
}

Routine QuestManager::waitForAnimation(float x) {
  // Shared by the pause and success screens, so the panels are checked only after the wait. If the
  // player has resumed in the meantime, pausePanel is hidden and time is not stopped.
  co_await WaitForSeconds{x};
  if (IsShown(pausePanel)) {
    SetInteractable(resumeBtn, true);
    world().time().SetTimeScale(0);
  }
  // QuestCompleted starts this wait too; the button stays as it was if the success panel has
  // closed by now.
  if (IsShown(SuccessPanel)) SetInteractable(nextLevelBtn, true);
}

void QuestManager::StartWaitForAnimation(float x) { StartRoutine(waitForAnimation(x)); }

void QuestManager::Resume() {
  // Undoes the stop made by waitForAnimation once the pause screen had opened.
  world().time().SetTimeScale(1);
  SetShown(mapPnl, true);
  SetShown(GameBtns, true);
  TagPlayer(true);
  SetInteractable(pauseBtn, true);
  SetShown(pausePanel, false);
}

Routine QuestManager::pauseToResume() {
  // Unlike Resume, this leaves the time scale, the map and the player's tag as they are.
  co_await WaitForSeconds{kPauseToResumeSeconds};
  SetShown(GameBtns, true);
  SetInteractable(pauseBtn, true);
  SetShown(pausePanel, false);
}

void QuestManager::StartPauseToResume() { StartRoutine(pauseToResume()); }

void QuestManager::GotoHome() {
  // Home can be chosen from the pause screen, where time stands still, so the normal speed is set
  // before leaving.
  world().time().SetTimeScale(1);
  SetShown(FailurePanel, false);
  SetShown(SuccessPanel, false);
  const SceneSource* source = world().sceneSource();
  if (source && source->IndexOf(scenes::MainMenu) >= 0) {
    world().LoadScene(scenes::MainMenu);
    return;
  }
  // Until the main menu exists the level grid is the game's home.
  log::Info("quest: no main menu scene; going home to the level grid");
  world().LoadScene(scenes::LevelSelection);
}

void QuestManager::GoToShop() {
  SetShown(MainCanvas, false);
  SetShown(PopUpCanvas, false);
  SetShown(IAPCanvas, true);
  SetShown(mapPnl, false);
  const GameObject* player = PlayerObject();
  // Enemies must not hunt the player while the shop covers the game; CloseShop gives the tag back.
  if (player && player->activeInHierarchy()) TagPlayer(false);
}

void QuestManager::CloseShop() {
  SetShown(MainCanvas, true);
  SetShown(PopUpCanvas, true);
  SetShown(IAPCanvas, false);
  // An end or offer screen keeps the map hidden and the player out of the enemies' sight.
  if (IsShown(FailurePanel) || IsShown(SuccessPanel) || IsShown(RevivePanel)) return;
  SetShown(mapPnl, true);
  const GameObject* player = PlayerObject();
  if (player && player->activeInHierarchy()) TagPlayer(true);
}

// --- Rewarded videos and their rewards --------------------------------------------------------

void QuestManager::WatchVideoForReviveAndReward(int32_t val) {
  // Refused before ad and reward are touched, so a video already under way keeps the reward it was
  // started for.
  if (val != kAdRevive && val != kAdDoubleReward && val != kAdExtraTime) {
    log::Warning("quest: unknown video reward " + std::to_string(val) + "; no video asked for");
    return;
  }
  // Both members are set before the request because videoWatched reads them when the video is
  // over.
  ad = val;
  reward = true;
  if (AdMediation* ads = AdMediation::instance(world())) ads->ShowRewardedAds(kRewardedSlot);
  else log::Warning("quest: no ad mediation controller; the rewarded video is skipped");
}

void QuestManager::videoWatched() {
  if (!reward) return;  // another screen's video
  // Cleared before the reward is granted, so one video pays once even if the event comes again.
  reward = false;
  if (ad == kAdExtraTime) ResetTime();
  else if (ad == kAdDoubleReward) DoubleReward();
  else if (ad == kAdRevive) RevivePlayer(false);
}

void QuestManager::RevivePlayer(bool useCash) {
  const int64_t balance = Coins(world());
  TotalScore = static_cast<int32_t>(balance);
  float share = kVideoReviveShare;
  if (useCash) {
    // Too few coins end the call before the player or any panel is touched; a refused payment
    // below does the same.
    if (balance < kReviveCost) return;  // the offer stays
    if (!AddCoins(world(), -kReviveCost)) {
      log::Warning("quest: the revive could not be paid; the offer stays");
      return;
    }
    // Read again after the payment so that the figure includes the cost.
    TotalScore = static_cast<int32_t>(Coins(world()));
    share = kPaidReviveShare;
  }
  GameObject* player = PlayerObject();
  // The status may never have been found at the start of the run, so it is looked for once more
  // before healing.
  if (!status && player) status = player->GetComponentInChildren<StatusC>(true);

  // Quests 11 and 22 take place where the player cannot stay after dying: back to the start.
  if (player && (currentQuest == 11 || currentQuest == 22) && static_cast<size_t>(currentQuest) < Quest.size())
    if (const GameObject* start = Quest[static_cast<size_t>(currentQuest)].Level.Get()) {
      player->transform().SetPositionAndRotation(start->transform().position(), start->transform().rotation());
      // The player has just jumped to the start, so the camera is put behind it at once.
      if (ARPGcameraC* follow = MainCam ? MainCam->GetComponent<ARPGcameraC>() : nullptr) follow->SnapBehindTarget();
    }

  if (StatusC* s = status.Get()) {
    // Rounded down: a maximum of 125 gives 87 points when paid for and 50 after a video.
    const auto hp = static_cast<int32_t>(std::floor(static_cast<float>(s->maxHealth) * share));
    const auto mp = static_cast<int32_t>(std::floor(static_cast<float>(s->maxMana) * share));
    s->Heal(hp, mp);
    s->dead = false;
  } else {
    log::Warning("quest: the player has no status; revived without healing");
  }
  // Restores only the tag. The targets that enemies dropped in QuestFail stay empty.
  if (player) player->SetTag("Player");

  // The special attack is ready again.
  if (Button* energy = EnergyBallAttackBtn.Get()) {
    // A partly filled picture means the attack is not ready yet. If it is already full, the button
    // is left in the state it has.
    Image* picture = energy->Target();
    if (picture && picture->fillAmount < 1) {
      picture->fillAmount = 1;
      energy->SetInteractable(true);
    }
  }
  SetInteractable(pauseBtn, true);
  // Has to be hidden, or the next death would be taken as declining this offer and go straight to
  // the failure screen.
  SetShown(RevivePanel, false);
  if (Animator* animator = player ? player->GetComponentInChildren<Animator>(true) : nullptr) animator->SetTrigger("Revive");
  SetShown(GameBtns, true);
  SetShown(mapPnl, true);
}

// Messages carry an integer: 0 revives at the video share for free, any other value pays with
// coins.
void QuestManager::RevivePlayerMessage(int32_t useCash) { RevivePlayer(useCash != 0); }

void QuestManager::ResetTime() {
  // Added to what is left, so a clock at 0 restarts with 60 s. For a quest of 90 s the text set
  // below reads 60 : 90.
  timeLeft += kExtraSeconds;
  const float limit = static_cast<size_t>(currentQuest) < Quest.size() ? Quest[static_cast<size_t>(currentQuest)].TimeToComplete : 0;
  // The raw figures; the next frame's countdown writes the usual format.
  SetText(C_Time, DecimalText(timeLeft) + " : " + DecimalText(limit));
  SetInteractable(pauseBtn, true);
  // Together with a timeLeft above 0 this lets Update count again.
  pauseTime = false;
  // As with the revive, an offer left open would turn the next loss into a final one.
  SetShown(ResetTimePnl, false);
  SetShown(GameBtns, true);
  SetShown(mapPnl, true);
}

void QuestManager::DoubleReward() {
  // Pays the score once more before doubling it. If QuestCompleted paid 250, another 250 here
  // makes 500, the number then shown; doubling first would bring the total to 750.
  AddCoins(world(), currentScore);
  currentScore *= 2;
  SetText(scoreOnSuccess, std::to_string(currentScore));
  // One doubling per success: the button goes away.
  if (Button* button = DblRwrd.Get()) button->gameObject().SetActive(false);
}

// --- Objective panel and store page -----------------------------------------------------------

void QuestManager::QuestPnlController() {
  GameObject* panel = QuestPanel.Get();
  if (!panel) return;
  Animator* animator = panel->GetComponent<Animator>();
  if (!animator) {
    log::Warning("quest: the objective panel has no animator; it stays as it is");
    return;
  }
  // The animator itself remembers whether the panel is open, so each call flips what it finds
  // there.
  animator->SetBool("Open", !animator->GetBool("Open"));
}

std::string QuestManager::StorePageAddress(std::string_view host, std::string_view appId) {
  // Trailing slashes are dropped because the path added below begins with one.
  std::string address(host);
  while (!address.empty() && address.back() == '/') address.pop_back();
  // The id becomes a query value, so characters with a meaning in an address have to be encoded.
  return address + std::string(kStorePagePath) + platform::UrlEncode(appId);
}

void QuestManager::Rate() {
  Settings settings = Settings::Of(world());
  platform::OpenUrl(StorePageAddress(settings.Get(keys::StoreHost), settings.Get(keys::AppId)));
}

// --- Kill accounting ------------------------------------------------------------------------

bool QuestManager::KillCounts(int questIndex, const std::string& name) {
  // Part of the name is enough, so Orca(Clone) counts in quest 18. Upper and lower case must
  // match.
  auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
  // The cases are zero-based quest indexes like currentQuest. Quests not listed accept every kill.
  switch (questIndex) {
    case 7: return has("Spider");
    case 8: return has("Shark");
    case 18: return has("Orca");
    case 21: return has("Shark") || has("Spider") || has("Wizard");
    case 22: return has("Queen");
    default: return true;
  }
}

bool QuestManager::CountKill(const std::string& name) {
  // A kill of the wrong kind leaves the counter alone and returns false. Neither result refreshes
  // the panel or tests the goals; that takes a call to CheckQuestProgress.
  if (!KillCounts(currentQuest, name)) return false;
  ++enemyDead;
  // In quest 7 each spider kill frees a captive that starts following the player; the follower
  // component arrives with the companion issue.
  return true;
}

}  // namespace tf::game
