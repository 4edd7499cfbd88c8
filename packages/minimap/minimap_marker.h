#pragma once
// A marker on the minimap: the object it sits on shows as an icon over the map while the marker's
// object is active and the marker enabled. Characters and objectives carry it on a child, so
// switching that child off hides the icon without touching the character.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/type_info.h"

namespace tf::minimap {

class MinimapMarker : public Component {
  TF_COMPONENT(MinimapMarker, Component)
 public:
  /// The icon (a built-in "ui/..." sprite or a texture name).
  AssetRef icon{"ui/circle"};
  Color color{1, 1, 1, 1};
  /// Side of the icon in the map picture's reference units.
  float size = 14;
  /// Objectives beyond the map's edge stay pinned to the edge, pointing the way; others hide there.
  bool keepOnEdge = false;
  /// Higher draws over lower (the player over everything else).
  int32_t order = 0;

  static void Describe(ClassBuilder<MinimapMarker>& b);
};

}  // namespace tf::minimap
