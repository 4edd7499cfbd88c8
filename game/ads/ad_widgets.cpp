/*
 * Connects buttons and panels of the scenes to the ad controller. The button components share one
 * pattern: OnEnable attaches OnButtonClick to the button on the same object through ClickWiring,
 * and OnDisable detaches it. The controller is looked up afresh at each use and may be null, in
 * which case the request is dropped. The reload timer and the availability indicator work by
 * polling in Update, and both read the shared AdStates.
 */
#include "game/ads/ad_widgets.h"

#include <string>
#include <utility>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/ads/ad_mediation.h"
#include "game/ads/ad_states.h"
#include "game/ads/cross_promotion.h"

namespace tf::game {

TF_REGISTER_COMPONENT(Ad);
TF_REGISTER_COMPONENT(Rewarded_ad);
TF_REGISTER_COMPONENT(DestroyNativeBanner);
TF_REGISTER_COMPONENT(ShowNativeBanner);
TF_REGISTER_COMPONENT(LoadRewarded);
TF_REGISTER_COMPONENT(adAvailable);

// --- Click wiring ------------------------------------------------------------------------------

void ClickWiring::Attach(Component& owner, std::function<void()> onClick) {
  // Drops any earlier listener first, so attaching twice never makes one click count twice.
  Detach();
  Button* button = owner.GetComponent<Button>();
  if (!button) {
    // The component stays detached after this warning, and the later Detach then has nothing to
    // remove.
    log::Warning(std::string(owner.Type().name) + " on '" + owner.gameObject().Path() + "': no button to listen to");
    return;
  }
  button_ = button;
  id_ = button->onClick.AddListener(std::move(onClick));
}

void ClickWiring::Detach() {
  // The button may have been destroyed before its listener, so it is looked up through the
  // reference. Id 0 means that nothing is attached; clearing both members makes a second Detach
  // harmless.
  if (Button* button = button_.Get(); button && id_ != 0) button->onClick.RemoveListener(id_);
  button_.Reset();
  id_ = 0;
}

// --- Buttons -----------------------------------------------------------------------------------

void Ad::Describe(ClassBuilder<Ad>& b) { b.Field("argu", &Ad::argu).Message("OnButtonClick", &Ad::OnButtonClick); }
// The listener captures this component, so it must not outlive it: OnDisable has to remove what is
// attached here. The other button components follow the same rule.
void Ad::OnEnable() { wiring_.Attach(*this, [this] { OnButtonClick(); }); }
void Ad::OnDisable() { wiring_.Detach(); }
void Ad::OnButtonClick() {
  // No warning without a controller, unlike the rewarded button below: here the player is not
  // waiting for a reward.
  if (AdMediation* ads = AdMediation::instance(world())) ads->ShowInterstitialAds(argu);
}

void Rewarded_ad::Describe(ClassBuilder<Rewarded_ad>& b) {
  b.Field("argu", &Rewarded_ad::argu).Message("OnButtonClick", &Rewarded_ad::OnButtonClick);
}
void Rewarded_ad::OnEnable() { wiring_.Attach(*this, [this] { OnButtonClick(); }); }
void Rewarded_ad::OnDisable() { wiring_.Detach(); }
void Rewarded_ad::OnButtonClick() {
  if (AdMediation* ads = AdMediation::instance(world())) ads->ShowRewardedAds(argu);
  else log::Warning("Rewarded_ad: no ad mediation controller; the rewarded video is skipped");
}

void DestroyNativeBanner::Describe(ClassBuilder<DestroyNativeBanner>& b) {
  b.Message("OnButtonClick", &DestroyNativeBanner::OnButtonClick);
}
void DestroyNativeBanner::OnEnable() { wiring_.Attach(*this, [this] { OnButtonClick(); }); }
void DestroyNativeBanner::OnDisable() { wiring_.Detach(); }
void DestroyNativeBanner::OnButtonClick() {
  AdMediation* ads = AdMediation::instance(world());
  if (!ads) {
    log::Warning("DestroyNativeBanner: no ad mediation controller; no banner to remove");
    return;
  }
  ads->DestroyBannerAds();
  // By the controller's interface this call also hides the cross-promotion pop-up, which the
  // banner call above does not promise.
  ads->NativeDestroy();
}

// --- Banner panel ------------------------------------------------------------------------------

void ShowNativeBanner::Describe(ClassBuilder<ShowNativeBanner>& b) {
  b.Field("BanerArgue", &ShowNativeBanner::BanerArgue).Field("Nativeargu", &ShowNativeBanner::Nativeargu);
}

// The pop-up is a bonus: without a promotion component the banner still comes.
void ShowNativeBanner::OnEnable() {
  if (CrossPromotion* promotion = CrossPromotion::ins(world())) promotion->showPopUp();
  if (AdMediation* ads = AdMediation::instance(world())) ads->ShowBannerAds(BanerArgue);
}

// Undoes OnEnable in the same order. Either part may be absent without keeping the other from
// being cleaned up.
void ShowNativeBanner::OnDisable() {
  if (CrossPromotion* promotion = CrossPromotion::ins(world())) promotion->destroyPopUp();
  if (AdMediation* ads = AdMediation::instance(world())) ads->DestroyBannerAds();
}

// --- Reload timer ------------------------------------------------------------------------------

void LoadRewarded::Describe(ClassBuilder<LoadRewarded>& b) { b.Field("interval", &LoadRewarded::interval); }

// Replaces whatever value the described field held before, so the first wait is the same for every
// instance.
void LoadRewarded::Start() { interval = kFirstInterval; }

void LoadRewarded::Update() {
  if (interval > 0) {
    // The frame that takes the interval to zero or below still returns, and the next Update acts.
    // With 0.01 left and a frame of 0.016 the value becomes -0.006, and the reload is asked for
    // one frame later.
    interval -= world().time().deltaTime();
    return;
  }
  // Restarted before the checks below, so being offline or without a controller also costs a full
  // interval instead of a new try every frame.
  interval = kInterval;
  if (!AdStates::Of(world()).Internet_Available) return;
  if (AdMediation* ads = AdMediation::instance(world())) ads->LoadRewarded();
}

// --- Availability indicator --------------------------------------------------------------------

void adAvailable::Update() {
  Button* button = GetComponent<Button>();
  if (!button) return;
  // Without a controller in use (none, or ads switched off) no video can come, whatever the
  // networks last reported.
  if (!AdMediation::instance(world())) {
    button->SetInteractable(false);
    return;
  }
  const AdStates& s = AdStates::Of(world());
  auto notLoaded = [](std::string_view state) { return state == kAdFailed || state == kAdCalled; };
  // Some states match neither branch and leave the button as it was, which a change here must keep
  // in mind. With Unity at kAdCalled and the others at kAdFailed, the first test finds nothing
  // loaded and the second needs Unity at kAdFailed, so the button keeps its last setting.
  if (s.UnityRewardLoaded == kAdLoaded || s.AdmobRewardLoaded == kAdLoaded || s.FbRewardLoaded == kAdLoaded) {
    button->SetInteractable(true);
  } else if (s.UnityRewardLoaded == kAdFailed && notLoaded(s.AdmobRewardLoaded) && notLoaded(s.FbRewardLoaded) &&
             notLoaded(s.VungleRewardLoaded)) {
    button->SetInteractable(false);
  }
}

}  // namespace tf::game
