// A video button with no ad mediation controller to ask says so and takes no presses; with one,
// it stays as the scene made it. It looks again each time its panel opens.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ad_mediation.h"
#include "tests/support/fake_ad_mediation.h"
#include "game/ads/video_offer.h"

namespace tf::game {
namespace {

using SilentAds = tf::test::FakeAdMediation;

class VideoOfferButton : public ::testing::Test {
 protected:
  World world{1};
  GameObject* panel = world.CreateObject("Panel");
  GameObject* offer = world.CreateObject("Watch", panel);
  Button* button = offer->AddComponent<Button>();
  Text* caption = world.CreateObject("Label", offer)->AddComponent<Text>();

  void Open() {
    caption->SetText("Watch a video: +1000");
    offer->AddComponent<VideoOffer>();
    world.Step(1.0f / 60);
  }
};

TEST_F(VideoOfferButton, WithoutAControllerItSaysSoAndTakesNoPresses) {
  Open();
  EXPECT_FALSE(button->interactable);
  EXPECT_EQ(caption->text, kVideoUnavailable);
}

TEST_F(VideoOfferButton, WithAControllerItStaysAsMade) {
  world.CreateObject("Ads")->AddComponent<SilentAds>();
  Open();
  EXPECT_TRUE(button->interactable);
  EXPECT_EQ(caption->text, "Watch a video: +1000");
}

TEST_F(VideoOfferButton, APanelOpenedLaterLooksAgain) {
  panel->SetActive(false);
  Open();
  EXPECT_TRUE(button->interactable) << "nothing is decided while the panel is closed";
  panel->SetActive(true);
  world.Step(1.0f / 60);
  EXPECT_FALSE(button->interactable);
}

}  // namespace
}  // namespace tf::game
