/*
 * Sees to it that the scene has a player in the right place when it starts. Start creates one from
 * the template at this object when none is tagged, and otherwise moves the existing one to the
 * spawn point its status names. The world's onLoadGame flag holds back that move once and is then
 * cleared. Both paths end up storing the player's position in the settings.
 */
#include "game/combat/spawn_player.h"

#include <vector>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/combat/arpg_camera.h"
#include "game/combat/attack_trigger.h"
#include "game/combat/status.h"
#include "game/shell/settings_keys.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

TF_REGISTER_COMPONENT(SpawnPlayerC);

namespace {
struct SpawnPlayerStatics {
  bool onLoadGame = false;
};

// Climbs to the topmost parent, so that moving the result carries the whole hierarchy along.
GameObject& RootOf(GameObject& object) {
  GameObject* o = &object;
  while (GameObject* up = o->transform().parent()) o = up;
  return *o;
}
}  // namespace

// Hands out a reference into the world's state, so callers can set the flag as well as read it.
bool& SpawnPlayerC::onLoadGame(World& world) { return world.State<SpawnPlayerStatics>().onLoadGame; }

void SpawnPlayerC::Describe(ClassBuilder<SpawnPlayerC>& b) { b.Field("player", &SpawnPlayerC::player); }

void SpawnPlayerC::Start() {
  if (GameObject* existing = world().FindWithTag("Player"))
    PlaceExistingPlayer(*existing);
  else
    CreatePlayer();
}

void SpawnPlayerC::CreatePlayer() {
  if (!player) {
    log::Warning("SpawnPlayerC '" + gameObject().name() +
                 "': no player in the scene and no player template; nobody spawns");
    return;
  }
  GameObject* made = world().Instantiate(player, transform().position(), transform().rotation());
  if (!made) return;  // the world logged the missing template
  // Only a main camera with the follow component is pointed at the new player; another kind is
  // left alone.
  if (GameObject* cam = world().FindWithTag("MainCamera"))
    if (auto* follow = cam->GetComponent<ARPGcameraC>()) follow->target = made;
  StorePosition(*made);
  touch::TouchInput::SetCursorLock(world(), true);
}

void SpawnPlayerC::PlaceExistingPlayer(GameObject& existing) {
  World& w = world();
  // A reference, not a copy: the assignment further down clears the world's own flag.
  bool& loaded = onLoadGame(w);
  if (const StatusC* status = existing.GetComponent<StatusC>()) {
    const std::string& pointName = status->spawnPointName;
    // An empty name means no move is asked for and passes quietly, while a name that finds nothing
    // is worth a warning.
    GameObject* point = pointName.empty() ? nullptr : w.Find(pointName);
    if (!point && !pointName.empty())
      log::Warning("SpawnPlayerC: no spawn point named '" + pointName + "'; the player stays where it is");
    // The root lands on the point, so a tagged object further down keeps its offset from it.
    if (point && !loaded)
      RootOf(existing).transform().SetPositionAndRotation(point->transform().position(), point->transform().rotation());
  } else {
    log::Warning("SpawnPlayerC: player '" + existing.name() +
                 "' has no StatusC to name its spawn point; it stays where it is");
  }
  // Stored after the move, so the settings hold the place where the player ended up.
  StorePosition(existing);
  // Cleared even when there was no status or no point, so the flag counts for one placement only.
  loaded = false;
  RemoveOtherMainCameras(existing);
}

void SpawnPlayerC::StorePosition(const GameObject& placed) {
  // This is the tagged object's position, which can differ from its root's.
  const Vec3 p = placed.transform().position();
  Settings settings = Settings::Of(world());
  settings.Set(keys::PlayerX, p.x);
  settings.Set(keys::PlayerY, p.y);
  settings.Set(keys::PlayerZ, p.z);
}

void SpawnPlayerC::RemoveOtherMainCameras(const GameObject& existing) {
  const auto* attack = existing.GetComponent<AttackTriggerC>();
  const GameObject* keep = attack ? attack->Maincam.Get() : nullptr;
  // Without a camera of the player's own the scene's cameras must stay, or there would be no view
  // left. Below, a camera object that is a parent of the kept one is spared too.
  if (!keep) return;
  // The player brought its own follow camera: the scene's others would fight it for the view.
  for (GameObject* cam : world().FindGameObjectsWithTag("MainCamera"))
    if (!keep->transform().IsChildOf(*cam)) world().Destroy(cam);
}

}  // namespace tf::game
