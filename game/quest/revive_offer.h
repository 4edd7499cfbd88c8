#pragma once
// The revive offer's coin side: the price, the player's balance, and a coin button that can be
// pressed only while the balance pays for the revive. The balance is watched while the offer
// shows, so coins bought meanwhile (in the shop) enable the button at once.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace tf {
class Button;
class Text;
}  // namespace tf

namespace tf::game {

class ReviveOffer : public Component {
  TF_COMPONENT(ReviveOffer, Component)
 public:
  Ref<Button> coinsButton;
  Ref<Text> priceText;    // "1000 coins"
  Ref<Text> balanceText;  // "You have 250 coins"

  static void Describe(ClassBuilder<ReviveOffer>& b);
  void OnEnable() override;
  void Update() override;

 private:
  void Refresh(int64_t balance);
  int64_t shownBalance_ = -1;
};

}  // namespace tf::game
