/*
 * Reacts to the player entering a trigger by writing the spawn point name into its status and then
 * changing the scene. ChangeMap can also be called by message, in which case no spawn point name
 * is written.
 */
#include "game/combat/teleporter.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/combat/status.h"
#include "game/creatures/global_condition.h"

namespace tf::game {

TF_REGISTER_COMPONENT(TeleporterC);

void TeleporterC::Describe(ClassBuilder<TeleporterC>& b) {
  b.Field("teleportToMap", &TeleporterC::teleportToMap)
      .Field("spawnPointName", &TeleporterC::spawnPointName)
      .Field("allowMountEnter", &TeleporterC::allowMountEnter);
  b.Message("ChangeMap", &TeleporterC::ChangeMap);
}

void TeleporterC::OnTriggerEnter(Collider& other) {
  GameObject& entering = other.gameObject();
  if (!entering.CompareTag("Player")) return;
  // A frozen player counts as mounted here, so this check comes before anything is changed.
  if (!allowMountEnter && GlobalConditionC::Globals(world()).freezePlayer) return;
  // Must happen before ChangeMap, since the status carries the name into the next scene. A missing
  // status does not stop the change.
  if (auto* status = entering.GetComponentInParent<StatusC>()) status->spawnPointName = spawnPointName;
  else log::Warning("TeleporterC '" + gameObject().name() + "': the player has no StatusC to carry the spawn point");
  ChangeMap();
}

void TeleporterC::ChangeMap() {
  // A copy: a mount may remove itself (and its tag entry) while it is told.
  for (GameObject* mount : world().FindGameObjectsWithTag("Mount")) mount->SendMessage("DestroySelf");
  if (teleportToMap.empty()) {
    log::Warning("TeleporterC '" + gameObject().name() + "': no teleportToMap; no scene to load");
    return;
  }
  world().LoadScene(teleportToMap);
}

}  // namespace tf::game
