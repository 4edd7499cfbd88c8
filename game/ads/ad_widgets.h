#pragma once
// Drop-in ad components a scene puts on buttons and panels, so asking for an ad needs no code:
// a button for an interstitial (Ad) or a rewarded video (Rewarded_ad), a panel that shows a banner
// and the cross-promotion pop-up while it is shown (ShowNativeBanner), a button that removes the
// banner (DestroyNativeBanner), a timer that keeps asking failed rewarded videos to load again
// (LoadRewarded), and an indicator that lets the rewarded button take presses only while a video
// is loaded (adAvailable). All of them go through AdMediation::instance.

#include <cstdint>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/button.h"

namespace tf::game {

/// The click listener a widget adds to the button on its own object while it is enabled. Only its
/// own listener is removed again, so listeners of other components stay, and disabling and
/// enabling the widget leaves exactly one.
class ClickWiring {
 public:
  void Attach(Component& owner, std::function<void()> onClick);
  void Detach();

 private:
  Ref<Button> button_;
  ClickEvent::ListenerId id_ = 0;
};

/// A button that asks for an interstitial at slot `argu`.
class Ad : public Component {
  TF_COMPONENT(Ad, Component)
 public:
  int32_t argu = 0;
  static void Describe(ClassBuilder<Ad>& b);
  void OnEnable() override;
  void OnDisable() override;
  void OnButtonClick();

 private:
  ClickWiring wiring_;
};

/// A button that asks for a rewarded video at slot `argu`; no screen grants anything for it.
class Rewarded_ad : public Component {
  TF_COMPONENT(Rewarded_ad, Component)
 public:
  int32_t argu = 3;
  static void Describe(ClassBuilder<Rewarded_ad>& b);
  void OnEnable() override;
  void OnDisable() override;
  void OnButtonClick();

 private:
  ClickWiring wiring_;
};

/// A button that removes the banners (and the cross-promotion pop-up).
class DestroyNativeBanner : public Component {
  TF_COMPONENT(DestroyNativeBanner, Component)
 public:
  static void Describe(ClassBuilder<DestroyNativeBanner>& b);
  void OnEnable() override;
  void OnDisable() override;
  void OnButtonClick();

 private:
  ClickWiring wiring_;
};

/// On a panel: while it is shown, the cross-promotion pop-up and a banner of kind `BanerArgue`
/// (0 fixed size, 1 top) show with it; hiding the panel hides both.
class ShowNativeBanner : public Component {
  TF_COMPONENT(ShowNativeBanner, Component)
 public:
  int32_t BanerArgue = 0;
  int32_t Nativeargu = 0;  // kept for scenes that set it; nothing reads it
  static void Describe(ClassBuilder<ShowNativeBanner>& b);
  void OnEnable() override;
  void OnDisable() override;
};

/// Asks the controller to reload rewarded videos whose load failed: the first time 10 s after it
/// becomes active, then every 15 s, and only while the device was online at start-up.
class LoadRewarded : public Component {
  TF_COMPONENT(LoadRewarded, Component)
 public:
  static constexpr float kFirstInterval = 10;
  static constexpr float kInterval = 15;
  /// Seconds until the next reload request.
  float interval = kFirstInterval;
  static void Describe(ClassBuilder<LoadRewarded>& b);
  void Start() override;
  void Update() override;
};

/// On a rewarded-video button: it takes presses once a Unity, AdMob or Facebook video is loaded and
/// stops when Unity's has failed and none of the others is loaded; otherwise it is left alone.
/// Without a controller in use it takes none.
class adAvailable : public Component {
  TF_COMPONENT(adAvailable, Component)
 public:
  void Update() override;
};

}  // namespace tf::game
