/*
 * Update polls the M key each frame, and the "OnOffCamera" message offers scenes the same switch.
 * Both end in OnOffCamera, which flips the camera object's own active flag.
 */
#include "game/util/minimap_on_off.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

TF_REGISTER_COMPONENT(MinimapOnOffC);

void MinimapOnOffC::Describe(ClassBuilder<MinimapOnOffC>& b) {
  b.Field("minimapCam", &MinimapOnOffC::minimapCam);
  b.Message("OnOffCamera", &MinimapOnOffC::OnOffCamera);
}

void MinimapOnOffC::Update() {
  // Testing the reference first keeps the key silent without a camera; only the message then logs
  // the warning.
  if (minimapCam && touch::TouchInput::GetKeyDown(world(), Key::M)) OnOffCamera();
}

void MinimapOnOffC::OnOffCamera() {
  GameObject* cam = minimapCam.Get();
  if (!cam) {
    log::Warning("MinimapOnOffC '" + gameObject().name() + "': no minimapCam to switch");
    return;
  }
  cam->SetActive(!cam->activeSelf());
}

}  // namespace tf::game
