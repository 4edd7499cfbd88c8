// The drop-in ad widgets: the rewarded button's availability indicator, the banner panel, the
// click wiring of the ad buttons, and the rewarded-video reload timer.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/component_registration.h"
#include "engine/ui/button.h"
#include "game/ads/ad_states.h"
#include "game/ads/ad_widgets.h"
#include "game/ads/cross_promotion.h"
#include "tests/support/fake_ad_mediation.h"
#include "tests/support/world_fixture.h"

namespace tf::game {

/// Counts what the banner panel asks of the promotion pop-up.
class CountingPromotion : public CrossPromotion {
  TF_COMPONENT(CountingPromotion, CrossPromotion)
 public:
  int shown = 0, hidden = 0;
  // Makes this the world's promotion, which is how the banner panel reaches it without a
  // reference.
  void Awake() override { SetIns(world(), this); }
  void PromoLinks(const std::vector<std::string>&, const std::vector<std::string>&) override {}
  void showPopUp() override { ++shown; }
  void destroyPopUp() override { ++hidden; }
};
TF_REGISTER_COMPONENT(CountingPromotion);

namespace {

using tf::test::FakeAdMediation;

class AdWidgets : public tf::test::WorldFixture {
 protected:
  // ResetWorld ends the life of the returned fake, so the table tests make a new one for each row.
  FakeAdMediation* Controller() { return Make("Ads")->AddComponent<FakeAdMediation>(); }
  AdStates& States() { return AdStates::Of(world()); }
};

// --- adAvailable -------------------------------------------------------------------------------

TEST_F(AdWidgets, TheRewardedButtonTakesPressesOnlyWhileAVideoIsLoaded) {
  // `before` is the button's state when the widget first sees the load states, because some
  // combinations leave it alone. The rows show three outcomes: Unity, AdMob or Facebook loaded
  // turns it on; Unity failed with the others failed or only called turns it off; Unity called, or
  // only Vungle loaded, keeps what was there.
  struct Case {
    const char* what;
    std::string_view unity, admob, fb, vungle;
    bool before, after;
  };
  const std::string_view F = kAdFailed, C = kAdCalled, L = kAdLoaded;
  const Case cases[] = {
      {"all failed: off", F, F, F, F, true, false},
      {"AdMob loaded: on", F, L, F, F, false, true},
      {"Unity loaded: on", L, F, F, F, false, true},
      {"Facebook loaded: on", F, F, L, F, false, true},
      {"loads asked for but none loaded: off", F, C, C, C, true, false},
      {"Vungle loaded alone does not enable", F, F, F, L, false, false},
      {"Vungle loaded alone keeps it from being disabled", F, F, F, L, true, true},
      {"Unity asked for: left as it was (on)", C, F, F, F, true, true},
      {"Unity asked for: left as it was (off)", C, F, F, F, false, false},
  };
  for (const Case& k : cases) {
    ResetWorld();
    Controller();
    Button* button = Make("Video")->AddComponent<Button>();
    // Set before the widget is added, so its first update meets this value.
    button->interactable = k.before;
    button->gameObject().AddComponent<adAvailable>();
    // Assigning a whole new AdStates also puts the fields not named here back to their defaults.
    States() = AdStates{.UnityRewardLoaded = k.unity, .AdmobRewardLoaded = k.admob, .FbRewardLoaded = k.fb, .VungleRewardLoaded = k.vungle};
    Step(2);
    EXPECT_EQ(button->interactable, k.after) << k.what;
  }
}

TEST_F(AdWidgets, TheIndicatorFollowsTheLoadStatesFrameByFrame) {
  Controller();
  Button* button = Make("Video")->AddComponent<Button>();
  button->gameObject().AddComponent<adAvailable>();
  Step();
  EXPECT_FALSE(button->interactable) << "every state starts as Failed";
  States().AdmobRewardLoaded = kAdLoaded;
  Step();
  EXPECT_TRUE(button->interactable);
  // Going back to Failed must switch the button off again; a widget that only ever enabled it
  // would pass the steps above.
  States().AdmobRewardLoaded = kAdFailed;
  Step();
  EXPECT_FALSE(button->interactable);
}

// The load state is the same one that enables the button in the test above; the only difference is
// that Controller() is not called.
TEST_F(AdWidgets, WithoutAControllerTheRewardedButtonStaysOffEvenWithAVideoLoaded) {
  Button* button = Make("Video")->AddComponent<Button>();
  button->gameObject().AddComponent<adAvailable>();
  States().AdmobRewardLoaded = kAdLoaded;
  Step();
  EXPECT_FALSE(button->interactable);
}

// --- ShowNativeBanner --------------------------------------------------------------------------

TEST_F(AdWidgets, ABannerPanelShownAndHiddenTwiceRequestsTwoBannersAndDestroysEach) {
  FakeAdMediation* ads = Controller();
  auto* promotion = Make("Promotion")->AddComponent<CountingPromotion>();
  GameObject* panel = Make("Pause");
  // The widget is added while the panel is off, so its banner kind is set before it first shows
  // and round 1 makes the first request.
  panel->SetActive(false);
  panel->AddComponent<ShowNativeBanner>()->BanerArgue = 1;
  for (int round = 1; round <= 2; ++round) {
    panel->SetActive(true);
    Step();
    EXPECT_EQ(ads->bannerKinds.size(), static_cast<size_t>(round));
    // On showing, only the banners of earlier rounds are gone: 0 in round 1 and 1 in round 2.
    // Hiding then brings the count up to the round number.
    EXPECT_EQ(ads->bannersDestroyed, round - 1) << "round " << round;
    EXPECT_EQ(promotion->shown, round);
    panel->SetActive(false);
    Step();
    EXPECT_EQ(ads->bannersDestroyed, round);
    EXPECT_EQ(promotion->hidden, round);
  }
  EXPECT_EQ(ads->bannerKinds, (std::vector<int32_t>{1, 1})) << "the panel's banner kind each time";
}

TEST_F(AdWidgets, TheBannerComesWithoutAPromotionAndThePopUpWithoutAController) {
  FakeAdMediation* ads = Controller();
  GameObject* panel = Make("Failure");
  panel->AddComponent<ShowNativeBanner>();
  Step();
  // No Step follows, so the banner has to be destroyed as part of the deactivation itself.
  panel->SetActive(false);
  // The panel keeps its default kind here, which is 0.
  EXPECT_EQ(ads->bannerKinds, (std::vector<int32_t>{0}));
  EXPECT_EQ(ads->bannersDestroyed, 1);

  // The other half: with a promotion but no controller, the pop-up must still show and hide.
  ResetWorld();
  auto* promotion = Make("Promotion")->AddComponent<CountingPromotion>();
  GameObject* bare = Make("Failure");
  bare->AddComponent<ShowNativeBanner>();
  Step();
  bare->SetActive(false);
  EXPECT_EQ(promotion->shown, 1);
  EXPECT_EQ(promotion->hidden, 1);
}

// --- Click wiring ------------------------------------------------------------------------------

TEST_F(AdWidgets, AfterReEnablingOneClickMakesOneRequest) {
  // Function pointers let one loop serve three unrelated widget types: `add` attaches and
  // configures the widget, and `requests` reads the counter of the fake that this widget moves.
  struct Case {
    const char* widget;
    void (*add)(GameObject&);
    size_t (*requests)(const FakeAdMediation&);
    size_t perClick;
  };
  const Case cases[] = {
      {"Rewarded_ad", [](GameObject& o) { o.AddComponent<Rewarded_ad>()->argu = 3; },
       [](const FakeAdMediation& a) { return a.rewardedSlots.size(); }, 1},
      {"Ad", [](GameObject& o) { o.AddComponent<Ad>()->argu = 2; },
       [](const FakeAdMediation& a) { return a.interstitialSlots.size(); }, 1},
      // The fake counts both of its calls: the banners' removal and the promotion's.
      {"DestroyNativeBanner", [](GameObject& o) { o.AddComponent<DestroyNativeBanner>(); },
       [](const FakeAdMediation& a) { return static_cast<size_t>(a.bannersDestroyed); }, 2},
  };
  for (const Case& k : cases) {
    ResetWorld();
    FakeAdMediation* ads = Controller();
    GameObject* object = Make("Button");
    Button* button = object->AddComponent<Button>();
    int othersHeard = 0;
    // A widget that cleared the whole event when disabled would silence this listener too, and the
    // count below would catch it.
    button->onClick.AddListener([&othersHeard] { ++othersHeard; });  // another component's listener
    k.add(*object);
    Step();
    // A widget that added its listener on each enable without removing it would have 1 + 2 = 3 by
    // now, and with the other listener 4 instead of 2.
    for (int i = 0; i < 2; ++i) {
      object->SetActive(false);
      Step();
      object->SetActive(true);
      Step();
    }
    EXPECT_EQ(button->onClick.ListenerCount(), 2u) << k.widget << ": its own listener once, the other one kept";
    button->Click();
    EXPECT_EQ(k.requests(*ads), k.perClick) << k.widget;
    EXPECT_EQ(othersHeard, 1) << k.widget;
  }
}

// Different slots, 4 and 3, show that each button passes its own argu to the matching call.
TEST_F(AdWidgets, ClickWiringRecordsTheSlotsAndWorksWithoutAController) {
  FakeAdMediation* ads = Controller();
  GameObject* interstitial = Make("Interstitial");
  Button* a = interstitial->AddComponent<Button>();
  interstitial->AddComponent<Ad>()->argu = 4;
  GameObject* rewarded = Make("Rewarded");
  Button* r = rewarded->AddComponent<Button>();
  rewarded->AddComponent<Rewarded_ad>()->argu = 3;
  Step();
  a->Click();
  r->Click();
  EXPECT_EQ(ads->interstitialSlots, (std::vector<int32_t>{4}));
  EXPECT_EQ(ads->rewardedSlots, (std::vector<int32_t>{3}));

  world().Destroy(&ads->gameObject());
  // Lets the destruction finish; from here on `ads` must not be read.
  Step();
  a->Click();  // nothing to ask: skipped
  r->Click();
  EXPECT_TRUE(logs.Contains("no ad mediation controller"));
}

// --- LoadRewarded ------------------------------------------------------------------------------

TEST_F(AdWidgets, TheReloadTimerAsksAfterTenSecondsThenEveryFifteen) {
  FakeAdMediation* ads = Controller();
  States().Internet_Available = true;
  auto* timer = Make("Reload")->AddComponent<LoadRewarded>();
  timer->interval = 3;  // a scene value; the timer starts from 10 whatever it says
  // The steps add up to moments on either side of each turn: 9.9 s and 10.1 s around the first at
  // 10, 24.8 s and 25.1 s around the second at 25, and 40.1 s just past the third at 40.
  StepSeconds(9.9);
  EXPECT_EQ(ads->reloads, 0);
  StepSeconds(0.2);
  EXPECT_EQ(ads->reloads, 1) << "about 10 s after it became active";
  StepSeconds(14.7);
  EXPECT_EQ(ads->reloads, 1);
  StepSeconds(0.3);
  EXPECT_EQ(ads->reloads, 2) << "then 15 s later";
  StepSeconds(15);
  EXPECT_EQ(ads->reloads, 3);
}

TEST_F(AdWidgets, TheReloadTimerAsksNothingWhileOffline) {
  FakeAdMediation* ads = Controller();
  // The device is offline from the start, so the turns pass without a request, yet the timer must
  // keep running.
  States().Internet_Available = false;
  Make("Reload")->AddComponent<LoadRewarded>();
  StepSeconds(33);  // its turns came at 10 s and 25 s
  EXPECT_EQ(ads->reloads, 0);
  States().Internet_Available = true;  // the reader found the device online on a later start
  // 33 + 6 = 39 s, still short of the turn at 40: coming online does not cause a request by
  // itself. The next 1.5 s reach 40.5 s.
  StepSeconds(6);
  EXPECT_EQ(ads->reloads, 0);
  StepSeconds(1.5);
  EXPECT_EQ(ads->reloads, 1) << "the timer kept its turns and asks at the next one (40 s)";
}

}  // namespace
}  // namespace tf::game
