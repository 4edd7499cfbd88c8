/*
 * Moves a checkpoint chain on by one step: the next checkpoint and its map marker are shown before
 * this object and its own marker are hidden.
 */
#include "game/quest/active_next_cp.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "game/util/map_marker.h"
#include "game/util/ui_glue.h"

namespace tf::game {

TF_REGISTER_COMPONENT(ActiveNextCP);

void ActiveNextCP::Describe(ClassBuilder<ActiveNextCP>& b) {
  b.Field("NextCheckPoint", &ActiveNextCP::NextCheckPoint)
      .Field("ParticlesObj", &ActiveNextCP::ParticlesObj)
      .Message("ActiveNext", &ActiveNextCP::ActiveNext);
}

void ActiveNextCP::Start() { gameObject().SetTag("CheckPoint"); }

void ActiveNextCP::ActiveNext() {
  // The last checkpoint has no next one, so it stays active; its effect still shows and its map
  // marker goes.
  if (GameObject* next = NextCheckPoint.Get()) {
    next->SetActive(true);
    SetMapMarkerShown(*next, true);
    gameObject().SetActive(false);
  }
  SetShown(ParticlesObj, true);
  SetMapMarkerShown(gameObject(), false);
}

}  // namespace tf::game
