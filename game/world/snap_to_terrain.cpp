/*
 * Sets an object's height once, at Start, from the world's active terrain; later changes of the
 * ground are not followed.
 */
#include "game/world/snap_to_terrain.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/terrain_collider.h"

namespace tf::game {

TF_REGISTER_COMPONENT(SnapToTerrain);

void SnapToTerrain::Describe(ClassBuilder<SnapToTerrain>& b) { b.Field("offset", &SnapToTerrain::offset); }

void SnapToTerrain::Start() {
  TerrainCollider* terrain = TerrainCollider::Active(world());
  if (!terrain) {
    log::Warning("SnapToTerrain on '" + gameObject().Path() + "': the world has no terrain; left where it is");
    return;
  }
  Vec3 p = transform().position();
  // The sample counts from the terrain's own height: terrain at 10, sample 40 and offset -1 give
  // 49.
  p.y = terrain->transform().position().y + terrain->SampleHeight(p) + offset;
  transform().SetPosition(p);
}

}  // namespace tf::game
