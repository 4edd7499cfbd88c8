/*
 * Keeps the offer's texts and coin button in step with the coin balance: enabling refreshes
 * without a comparison, while later frames refresh only when the balance differs from the one last
 * shown.
 */
#include "game/quest/revive_offer.h"

#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/quest/quest_manager.h"
#include "game/util/ui_glue.h"

namespace tf::game {

TF_REGISTER_COMPONENT(ReviveOffer);

void ReviveOffer::Describe(ClassBuilder<ReviveOffer>& b) {
  b.Field("coinsButton", &ReviveOffer::coinsButton)
      .Field("priceText", &ReviveOffer::priceText)
      .Field("balanceText", &ReviveOffer::balanceText);
}

void ReviveOffer::OnEnable() { Refresh(Coins(world())); }

void ReviveOffer::Update() {
  // Texts are rebuilt only when the balance changes.
  if (const int64_t balance = Coins(world()); balance != shownBalance_) Refresh(balance);
}

void ReviveOffer::Refresh(int64_t balance) {
  shownBalance_ = balance;
  SetText(priceText, std::to_string(QuestManager::kReviveCost) + " coins");
  SetText(balanceText, "You have " + std::to_string(balance) + " coins");
  // Exactly the price is enough: at 1000 coins the button is enabled, at 999 it is not.
  SetInteractable(coinsButton, balance >= QuestManager::kReviveCost);
}

}  // namespace tf::game
