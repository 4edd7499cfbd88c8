#include "game/ads/ad_mediation.h"

#include "engine/core/component_registration.h"

namespace tf::game {

TF_REGISTER_COMPONENT(AdMediation);

}  // namespace tf::game
