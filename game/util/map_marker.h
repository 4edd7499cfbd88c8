#pragma once
// The minimap marker of a level object or character sits on one of its children (MapMarker); the
// quest's pieces hide it once the object has counted and show the next objective's.

namespace tf {
class GameObject;
}  // namespace tf

namespace tf::game {

/// Shows or hides the first minimap marker below `object` (not on `object` itself, which would
/// switch the object off); an object without one is left alone. Returns whether it had one.
bool SetMapMarkerShown(const GameObject& object, bool shown);

}  // namespace tf::game
