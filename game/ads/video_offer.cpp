/*
 * Disables a video button and changes its caption when it is enabled in a world without an ad
 * controller.
 */
#include "game/ads/video_offer.h"

#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ad_mediation.h"

namespace tf::game {

TF_REGISTER_COMPONENT(VideoOffer);

// Tells only that a controller exists, not that a video is ready to play.
bool VideoOffer::VideosAvailable(World& world) { return AdMediation::instance(world) != nullptr; }

void VideoOffer::OnEnable() {
  if (VideosAvailable(world())) return;
  // Button and caption are looked up separately, so an object lacking one still gets the other
  // change.
  if (Button* button = GetComponent<Button>()) button->SetInteractable(false);
  if (Text* caption = GetComponentInChildren<Text>(true)) caption->SetText(std::string(kVideoUnavailable));
}

}  // namespace tf::game
