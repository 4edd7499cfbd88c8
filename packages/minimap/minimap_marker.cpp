/*
 * Registers the marker and exposes its settings by name; it has no update of its own, since
 * Minimap reads these fields when it collects markers and places icons.
 */
#include "packages/minimap/minimap_marker.h"

#include "engine/core/component_registration.h"

namespace tf::minimap {

TF_REGISTER_COMPONENT(MinimapMarker);

void MinimapMarker::Describe(ClassBuilder<MinimapMarker>& b) {
  b.Field("icon", &MinimapMarker::icon)
      .Field("color", &MinimapMarker::color)
      .Field("size", &MinimapMarker::size)
      .Field("keepOnEdge", &MinimapMarker::keepOnEdge)
      .Field("order", &MinimapMarker::order);
}

}  // namespace tf::minimap
