#include "game/quest/desktop_keys.h"

#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/quest/quest_manager.h"
#include "game/shell/player_settings.h"
#include "game/shell/settings_screen.h"
#include "game/util/ui_glue.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

TF_REGISTER_COMPONENT(DesktopKeys);

void DesktopKeys::Describe(ClassBuilder<DesktopKeys>& b) { b.Field("quest", &DesktopKeys::quest); }

void DesktopKeys::Awake() { ApplyTouchControlsSetting(world()); }

QuestManager* DesktopKeys::Quest() {
  if (!quest) quest = QuestManager::ins(world());
  return quest.Get();
}

bool DesktopKeys::Paused(const QuestManager& q) { return IsShown(q.pausePanel); }

bool DesktopKeys::Playing(const QuestManager& q) {
  if (!q.OkPressed || q.isCompleted || q.Failed || Paused(q)) return false;
  for (const ObjectRef* screen : {&q.InstructionPanel, &q.SuccessPanel, &q.QuestEndPanel, &q.FailurePanel, &q.RevivePanel,
                                  &q.ResetTimePnl, &q.TutorialPnl})
    if (IsShown(*screen)) return false;
  return true;
}

void DesktopKeys::Update() {
  const bool pauseKey = touch::TouchInput::GetKeyDown(world(), kPauseKey);
  const bool mapKey = touch::TouchInput::GetKeyDown(world(), kMapKey);
  const bool energyBallKey = touch::TouchInput::GetKeyDown(world(), kEnergyBallKey);
  if (!pauseKey && !mapKey && !energyBallKey) return;
  QuestManager* q = Quest();
  if (!q) return;
  // Over the settings screen Escape is its Back, and the pause stays.
  if (pauseKey && SettingsScreen::TakesBackKey(world())) return;
  if (pauseKey) {
    if (Paused(*q)) q->Resume();
    else if (Playing(*q)) q->Pause();
    return;  // a pause and a map toggle in one frame: the pause wins, the map stays as it was
  }
  if (!Playing(*q)) return;
  if (mapKey) SetShown(q->mapPnl, !IsShown(q->mapPnl));
  // The button may be hidden with the touch controls; its interactable flag is the cooldown.
  Button* energyBall = q->SpecialAttackButton();
  if (energyBallKey && energyBall && energyBall->interactable && !energyBall->IsDestroyRequested())
    energyBall->onClick.Invoke();
}

}  // namespace tf::game
