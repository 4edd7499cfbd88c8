/*
 * Holds the world's one ad controller and one cross-promotion component in slots of the world's
 * own state rather than in globals, so that each world has its own pair.
 */
#include "game/ads/ad_mediation.h"

#include "engine/core/component_registration.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "game/ads/ad_states.h"
#include "game/ads/cross_promotion.h"
#include "game/shell/settings_keys.h"

namespace tf::game {

TF_REGISTER_COMPONENT(AdMediation);
TF_REGISTER_COMPONENT(CrossPromotion);

namespace {
struct MediationSlot {
  Ref<AdMediation> controller;
};
struct PromotionSlot {
  Ref<CrossPromotion> promotion;
};
}  // namespace

AdMediation* AdMediation::instance(World& world) {
  // Read on every call: with the setting at 0 callers get null even while a controller is set, so
  // one null check covers both cases.
  if (Settings::Of(world).Get(keys::AdsEnabled) == 0) return nullptr;
  return world.State<MediationSlot>().controller.Get();
}

void AdMediation::SetInstance(World& world, AdMediation* controller) { world.State<MediationSlot>().controller = controller; }

CrossPromotion* CrossPromotion::ins(World& world) { return world.State<PromotionSlot>().promotion.Get(); }

void CrossPromotion::SetIns(World& world, CrossPromotion* promotion) { world.State<PromotionSlot>().promotion = promotion; }

AdStates& AdStates::Of(World& world) { return world.State<AdStates>(); }

}  // namespace tf::game
