#pragma once
// The role of the cross-promotion pop-up (Promo_Image): the remote-configuration reader hands it
// the store links and image addresses, the banner panel shows and hides it, and the mediation
// controller hides it. Reached through CrossPromotion::ins(world), set when it first becomes active.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace tf::game {

class CrossPromotion : public Component {
  TF_COMPONENT(CrossPromotion, Component)
 public:
  /// The world's promotion component, or null.
  static CrossPromotion* ins(World& world);
  static void SetIns(World& world, CrossPromotion* promotion);

  /// Stores the lists (the image list at least as long as the store list) and starts downloading.
  virtual void PromoLinks(const std::vector<std::string>& storeIds, const std::vector<std::string>& imgLinks) = 0;
  /// Shows a random, untapped, cached image.
  virtual void showPopUp() = 0;
  /// Hides the pop-up.
  virtual void destroyPopUp() = 0;
};

}  // namespace tf::game
