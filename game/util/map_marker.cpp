/*
 * Searches each child's subtree in order, inactive objects included, so that a marker hidden
 * earlier can be found and shown again, and stops at the first.
 */
#include "game/util/map_marker.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/util/roles.h"

namespace tf::game {

bool SetMapMarkerShown(const GameObject& object, bool shown) {
  for (GameObject* child : object.transform().children()) {
    if (MapMarker* marker = child->GetComponentInChildren<MapMarker>(true)) {
      if (marker->gameObject().activeSelf() != shown) marker->gameObject().SetActive(shown);
      return true;
    }
  }
  return false;
}

}  // namespace tf::game
