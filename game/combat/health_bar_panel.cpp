#include "game/combat/health_bar_panel.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/combat/health_bar_c.h"
#include "game/combat/status.h"
#include "game/shell/settings_keys.h"
#include "game/util/quest_progress.h"

namespace tf::game {

TF_REGISTER_COMPONENT(HealthBarPanel);

void HealthBarPanel::Describe(ClassBuilder<HealthBarPanel>& b) {
  b.Field("player", &HealthBarPanel::player).Field("bars", &HealthBarPanel::bars);
}

void HealthBarPanel::Start() {
  if (!player) player = world().FindWithTag("Player");
  StatusC* status = player ? player->GetComponent<StatusC>() : nullptr;
  if (!status) {
    log::Warning("HealthBarPanel '" + gameObject().name() + "': no player status; the run keeps the figures it has");
    return;
  }
  const QuestProgress* quest = QuestProgress::Of(world());
  const bool freeMode = quest && quest->InFreeMode();
  if (HealthBarC* overlay = bars.Get()) overlay->showLevel = freeMode;
  if (freeMode) {
    // Free mode keeps its level between visits; these replace the maxima its start set.
    const Settings settings = Settings::Of(world());
    status->maxHealth = settings.Get(keys::HP);
    status->maxMana = settings.Get(keys::MP);
    status->exp = settings.Get(keys::Exp);
    status->maxExp = settings.Get(keys::MaxExp);
    status->level = settings.Get(keys::Level);
    RefreshExperience();
  }
  status->health = status->maxHealth;
  status->mana = static_cast<float>(status->maxMana);
}

void HealthBarPanel::ShowDeath() {
  if (HealthBarC* overlay = bars.Get()) overlay->healthCleared = true;
}

// The overlay draws the experience bar from the status every frame, so a change shows on the
// next frame without anything kept here to refresh.
void HealthBarPanel::RefreshExperience() {}

}  // namespace tf::game
