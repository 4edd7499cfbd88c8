/*
 * Gives the player expGain experience when the component starts, playing the pickup sound first.
 */
#include "game/combat/gain_exp.h"

#include "engine/core/component_registration.h"
#include "engine/core/world.h"
#include "game/combat/status.h"
#include "game/shell/game_sounds.h"

namespace tf::game {

TF_REGISTER_COMPONENT(GainEXPC);

void GainEXPC::Describe(ClassBuilder<GainEXPC>& b) {
  b.Field("expGain", &GainEXPC::expGain).Field("player", &GainEXPC::player);
}

void GainEXPC::Start() {
  player = world().FindWithTag("Player");
  GameSounds::Play(world(), Cue::Pickup);
  // The sound plays even without a player or StatusC; only the experience is skipped then.
  if (GameObject* p = player.Get())
    if (auto* status = p->GetComponent<StatusC>()) status->gainEXP(expGain);
}

}  // namespace tf::game
