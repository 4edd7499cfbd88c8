#include "game/quest/quest_manager.h"

#include <cmath>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/analytics/fb_analytics.h"
#include "game/combat/creature_skins.h"
#include "game/combat/status.h"
#include "game/creatures/ai_set.h"
#include "game/quest/game_play.h"
#include "game/shell/level_manger.h"
#include "game/shell/scene_names.h"
#include "game/shell/settings_keys.h"
#include "game/util/ui_glue.h"
#include "game/util/latest_instance.h"

namespace tf::game {

TF_REGISTER_COMPONENT(QuestManager);

namespace {
constexpr float kCompletionPause = 1.5f;
constexpr float kCloseUpSeconds = 3.0f;
constexpr double kTypingDelay = 0.01;
}  // namespace

QuestManager* QuestManager::ins(World& world) { return LatestInstance<QuestManager>::Get(world); }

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
      .Message("NextQuest", &QuestManager::NextQuest)
      .Message("RetryQuest", &QuestManager::RetryQuest)
      .Message("QuestFail", &QuestManager::QuestFail)
      .Message("CheckQuestProgress", &QuestManager::CheckQuestProgress)
      .Message("GainExp", &QuestManager::GainExp);
}

ObjectRef QuestManager::PlayerCloseUpCamera() const {
  const GameObject* player = PlayerObject();
  const GamePlay* handler = player ? player->GetComponentInChildren<GamePlay>(true) : nullptr;
  return handler ? handler->OtherCam : ObjectRef();
}

GameObject* QuestManager::PlayerObject() const {
  const size_t i = static_cast<size_t>(currentPlayer);
  return i < Player.size() ? Player[i].Get() : nullptr;
}

// --- Creation ---------------------------------------------------------------------------------

void QuestManager::Awake() {
  LatestInstance<QuestManager>::Set(world(), this);
  SetShown(PlayerCloseUpCamera(), false);
  if (!MainCam) MainCam = world().FindWithTag("MainCamera");
  SetShown(QuestEndPanel, false);

  Settings settings = Settings::Of(world());
  currentQuest = TestingMode ? ForLevel : settings.Get(keys::CurrentLevel) - 1;
  if (currentQuest < 0 || static_cast<size_t>(currentQuest) >= Quest.size()) {
    // No level chosen yet (or one beyond the table): the game would index outside the quest table.
    log::Warning("quest: level " + std::to_string(currentQuest + 1) + " is not in the quest table of " +
                 std::to_string(Quest.size()) + "; playing the first quest");
    currentQuest = 0;
  }
  enemyDead = objectDestroyed = currentScore = 0;
  SetInteractable(pauseBtn, false);
  textureValue = settings.Get(keys::SetTexture);

  SetShown(EatsPnl, false);
  SetShown(killsPnl, false);
  SetShown(TargetPnl, false);
  SetShown(TimePnl, false);
  deactiveUI();

  if (settings.Get(keys::FreeMode) == 1) {
    isFreeModeActive = true;
    log::Info("quest: free mode starts with the free-mode area");
  } else if (settings.Get(keys::Tutorial) == 1) {
    for (const CutSceneInfo& cut : CutScenes) {
      if (cut.UseInLevel == currentQuest) {
        inCutScene = true;
        break;
      }
      inCutScene = false;
    }
    // The cut-scene player starts the briefing when its scene ends; until the cut-scene
    // controller exists the briefing starts at once.
    if (inCutScene) log::Info("quest: cut scene for quest " + std::to_string(currentQuest) + " is shown as a briefing");
    StartRoutine(loadQuest(0));
  } else {
    SetShown(TutorialPnl, true);
  }
  SetShown(pausePanel, false);
  SetShown(SuccessPanel, false);
}

void QuestManager::Start() { SetShown(mapPnl, false); }

void QuestManager::deactiveUI() {
  for (ObjectRef* p : {&killsPnl, &EatsPnl, &TargetPnl, &TimePnl})
    if (IsShown(*p)) SetShown(*p, false);
  if (CurrentScore && CurrentScore->gameObject().transform().parent())
    CurrentScore->gameObject().transform().parent()->SetActive(false);
  if (pauseBtn) pauseBtn->gameObject().SetActive(false);
}

// --- Briefing -------------------------------------------------------------------------------

Routine QuestManager::loadQuest(int) {
  if (CurrentScore && CurrentScore->gameObject().transform().parent())
    CurrentScore->gameObject().transform().parent()->SetActive(true);
  if (pauseBtn) pauseBtn->gameObject().SetActive(true);
  SetShown(QuestPanel, false);
  currentScore = 0;
  world().time().SetTimeScale(1);
  if (currentQuest > 0 && static_cast<size_t>(currentQuest) <= Quest.size()) SetShown(Quest[static_cast<size_t>(currentQuest) - 1].Level, false);

  currentPlayer = 0;
  Settings settings = Settings::Of(world());
  textureValue = settings.Get(keys::SetTexture);
  const Quests& quest = Quest[static_cast<size_t>(currentQuest)];
  GameObject* player = PlayerObject();
  if (player) {
    if (quest.Level) player->transform().SetPositionAndRotation(quest.Level->transform().position(), quest.Level->transform().rotation());
    player->SetActive(true);
  }

  // Dress the player in the chosen skin, glasses and hat. A creature template carries its own
  // wardrobe; the scene's lists, when given, take precedence.
  if (player && PlayerTextures.empty() && !PlayerSkin)
    if (const CreatureSkins* wardrobe = player->GetComponentInChildren<CreatureSkins>(true)) wardrobe->CopyTo(*this);
  const size_t skin = static_cast<size_t>(std::max(0, textureValue));
  if (skin < PlayerTextures.size()) SetMaterialTexture(PlayerSkin, 0, PlayerTextures[skin]);
  if (skin < HairTextures.size()) SetMaterialTexture(PlayerSkin, 1, HairTextures[skin]);
  if (skin < BikiniTextures.size()) SetMaterialTexture(BikiniSkin, 0, BikiniTextures[skin]);
  const size_t glasses = static_cast<size_t>(std::max(0, settings.Get(keys::SetGlasses)));
  const size_t hat = static_cast<size_t>(std::max(0, settings.Get(keys::SetHat)));
  if (glasses < Glasses.size()) SetShown(Glasses[glasses], true);
  if (hat < Hats.size()) SetShown(Hats[hat], true);

  // The briefing is seen through the player's own camera.
  SetShown(MainCam, false);
  SetShown(PlayerCloseUpCamera(), true);
  SetShown(GameBtns, false);

  status = player ? player->GetComponentInChildren<StatusC>(true) : nullptr;
  if (status) {
    status->addAtk += currentQuest + 3;
    status->mana = static_cast<float>(status->maxMana);
    status->maxHealth += 5 * currentQuest;
    status->health = status->maxHealth;
  }

  SetShown(InstructionPanel, true);
  SetText(InstructionalDiscription, "");
  std::string typed;
  for (char c : quest.Objective) {
    typed += c;
    SetText(InstructionalDiscription, typed);
    if (InstructionalDiscription) PlaySoundOn(&InstructionalDiscription->gameObject());
    co_await WaitForSeconds{kTypingDelay};
  }
  temp = false;
  isCompleted = false;
}

void QuestManager::StartGame() {
  SetShown(InstructionPanel, false);
  SetShown(QuestPanel, true);
  if (!isFreeModeActive) {
    const Quests& quest = Quest[static_cast<size_t>(currentQuest)];
    SetShown(quest.Level, true);
    SetText(QuestDiscription, quest.Objective);
    if (quest.KillsInLevel >= 1) SetShown(killsPnl, true);
    else if (quest.EatsInLevel >= 1) SetShown(EatsPnl, true);
    else if (quest.ObjectsDestroyInLevel > 0 || quest.CheckPointsInLevel >= 1) SetShown(TargetPnl, true);
    if (quest.TimeToComplete > 0) {
      timeLeft = quest.TimeToComplete;
      SetText(C_Time, TimeText(timeLeft));
      SetShown(TimePnl, true);
      pauseTime = false;
    } else {
      SetShown(TimePnl, false);
    }
  }
  SetShown(PlayerCloseUpCamera(), false);
  SetShown(mapPnl, true);
  TagPlayer(true);
  SetShown(MainCam, true);
  SetShown(GameBtns, true);
  OkPressed = true;
  SetInteractable(pauseBtn, true);
  CheckQuestProgress();
}

// --- Countdown and progress ---------------------------------------------------------------

std::string QuestManager::TimeText(float seconds) {
  const int minutes = static_cast<int>(std::floor(seconds / 60.0f));
  const int secs = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
  return "0" + std::to_string(minutes) + (secs < 10 ? ":0" : ":") + std::to_string(secs);
}

void QuestManager::Update() {
  if (isFreeModeActive || !IsShown(TimePnl) || Quest.empty()) return;
  if (Quest[static_cast<size_t>(currentQuest)].TimeToComplete <= 0 || timeLeft <= 0 || pauseTime || !OkPressed ||
      isCompleted || Failed)
    return;
  timeLeft -= world().time().deltaTime();
  SetText(C_Time, TimeText(timeLeft));
  if (std::floor(timeLeft) <= 0) {
    timeLeft = 0;
    pauseTime = true;
    SetText(C_Time, "00 : 00");
    QuestFail();
  }
}

void QuestManager::CheckQuestProgress() {
  SetText(CurrentScore, std::to_string(currentScore));
  if (isFreeModeActive || IsShown(TutorialPnl)) return;
  if (currentQuest < 0 || static_cast<size_t>(currentQuest) >= Quest.size()) return;
  const Quests& q = Quest[static_cast<size_t>(currentQuest)];
  if (IsShown(EatsPnl)) SetText(C_Eats, std::to_string(eatCount) + " - " + std::to_string(q.EatsInLevel));
  if (IsShown(TargetPnl)) {
    if (q.ObjectsDestroyInLevel > 0) SetText(C_Target, std::to_string(objectDestroyed) + " - " + std::to_string(q.ObjectsDestroyInLevel));
    if (q.CheckPointsInLevel > 0) SetText(C_Target, std::to_string(checkPoints) + " - " + std::to_string(q.CheckPointsInLevel));
  }
  if (IsShown(killsPnl)) SetText(C_Kills, std::to_string(enemyDead) + " - " + std::to_string(q.KillsInLevel));
  if (enemyDead >= q.KillsInLevel && objectDestroyed >= q.ObjectsDestroyInLevel && timeLeft > 0 &&
      eatCount >= q.EatsInLevel && checkPoints >= q.CheckPointsInLevel && !temp && !Failed) {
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
  if (isCompleted) co_return;
  isCompleted = true;
  TagPlayer(false);
  co_await WaitForSeconds{x};
  SetShown(MainCam, false);
  if (GameObject* player = PlayerObject()) player->SetActive(true);
  SetShown(PlayerCloseUpCamera(), true);  // the camera closes in on the player
  co_await WaitForSeconds{kCloseUpSeconds};
  SetShown(Quest[static_cast<size_t>(currentQuest)].Level, false);
  QuestCompleted();
}

void QuestManager::QuestCompleted() {
  if (static_cast<size_t>(currentQuest) + 1 < Quest.size()) {
    SetInteractable(pauseBtn, false);
    SetShown(SuccessPanel, true);
    currentScore += world().random().Range(100, 300);
  } else {
    SetShown(QuestEndPanel, true);
    currentScore += 1000;
  }
  AddCoins(world(), currentScore);
  SetText(scoreOnSuccess, std::to_string(currentScore));
  deactiveUI();
  const std::string level = "Level" + std::to_string(currentQuest);
  log::Info("quest: " + level + " succeeded with score " + std::to_string(currentScore));
  if (FbAnalytics* analytics = FbAnalytics::f_base(world())) analytics->LogLevelSuccess(level, currentScore);
}

void QuestManager::NextQuest() {
  OkPressed = false;
  ++currentQuest;
  SetShown(SuccessPanel, false);
  temp = false;
  world().time().SetTimeScale(1);
  const int star = world().random().Range(2, 4);
  if (LevelManger* levels = LevelManger::ins(world())) levels->LevelCompleted(star, currentQuest);
  else log::Warning("quest: no progress manager; the stars of this run are not recorded");
  world().LoadScene(scenes::LevelSelection);  // replaces the reload the progress manager asked for
}

void QuestManager::RetryQuest() { world().LoadScene(world().activeSceneName()); }

void QuestManager::QuestFail() {
  if (IsShown(RevivePanel)) {
    SetShown(RevivePanel, false);
    SetShown(ResetTimePnl, false);
    SetShown(FailurePanel, true);
    SetText(scoreOnFail, std::to_string(currentScore));
    SetText(scoreOnSuccess, std::to_string(currentScore));
    Failed = true;
    deactiveUI();
    AddCoins(world(), currentScore);
    return;
  }
  if (IsShown(ResetTimePnl)) {
    SetShown(ResetTimePnl, false);
    SetShown(FailurePanel, true);
    SetText(scoreOnFail, std::to_string(currentScore));
    Failed = true;
    AddCoins(world(), currentScore);
    const std::string level = "LevelNo" + std::to_string(currentQuest);
    log::Info("quest: " + level + " failed with score " + std::to_string(currentScore));
    if (FbAnalytics* analytics = FbAnalytics::f_base(world())) analytics->LogLevelFail(level, currentScore);
    return;
  }
  const bool timed = !Quest.empty() && Quest[static_cast<size_t>(currentQuest)].TimeToComplete > 0;
  if (!isFreeModeActive && timed && timeLeft < 1) SetShown(ResetTimePnl, true);
  else SetShown(RevivePanel, true);
  SetShown(FailurePanel, false);
  TagPlayer(false);
  SetShown(mapPnl, false);
  SetShown(GameBtns, false);
  SetShown(QuestPanel, false);
  if (isFreeModeActive) saveData();
}

void QuestManager::saveData() {
  if (!status) return;
  Settings s = Settings::Of(world());
  s.Set(keys::Level, status->level);
  s.Set(keys::HP, status->maxHealth);
  s.Set(keys::MP, status->maxMana);
  s.Set(keys::Exp, status->exp);
  s.Set(keys::MaxExp, status->maxExp);
}

void QuestManager::GainExp(int32_t exp) {
  if (isFreeModeActive && status) status->gainEXP(exp);
}

void QuestManager::TagPlayer(bool val) {
  GameObject* player = PlayerObject();
  if (player) player->SetTag(val ? "Player" : "Untagged");
  if (val) return;
  for (GameObject* enemy : world().FindGameObjectsWithTag("Enemy"))
    if (AIsetC* ai = enemy->GetComponent<AIsetC>()) ai->followTarget.Reset();
}

// --- Kill accounting ------------------------------------------------------------------------

bool QuestManager::KillCounts(int questIndex, const std::string& name) {
  auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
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
  if (!KillCounts(currentQuest, name)) return false;
  ++enemyDead;
  // In quest 7 each spider kill frees a captive that starts following the player; the follower
  // component arrives with the companion issue.
  return true;
}

}  // namespace tf::game
