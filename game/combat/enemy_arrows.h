#pragma once
// The HUD's pointers to counted enemies the camera does not show: an arrow at the screen's edge on
// the side to turn to (or at the top or bottom for one above or below the view), with a small
// chevron when a creature beside the view is also well above or below the player. Drawn as an
// overlay, scaled with the window height like the status overlay.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "game/combat/edge_arrow.h"

namespace tf::game {

class EnemyArrows : public Component {
  TF_COMPONENT(EnemyArrows, Component)
 public:
  /// The player creature (the object tagged "Player" when not set).
  ObjectRef player;
  /// One picture per edge, each pointing outwards, and the chevrons.
  AssetRef arrowLeft, arrowRight, arrowUp, arrowDown, chevronUp, chevronDown;
  Color color{1, 0.45f, 0.3f, 0.95f};
  /// Arrow size and distance from the edge, in GUI pixels at `referenceHeight`.
  float size = 44;
  float margin = 40;
  float referenceHeight = 720;
  /// Creatures farther than this are left out: far beyond the fog they tell the player nothing.
  float range = 80;
  /// At most this many arrows, the nearest creatures first.
  int32_t maxArrows = 6;
  /// Height difference from the player beyond which a creature reads as above or below.
  float heightTolerance = 2.5f;

  static void Describe(ClassBuilder<EnemyArrows>& b);

  void OnGUI() override;

  /// This frame's arrows (filled by OnGUI, also without a renderer), nearest creature first.
  const std::vector<EdgeArrow>& arrows() const { return arrows_; }

  /// The arrows for the current camera and creatures, in window pixels; what OnGUI draws.
  void Collect();

 private:
  struct Seen {
    float distanceSq;
    EdgeArrow arrow;
  };
  std::vector<Seen> seen_;
  std::vector<EdgeArrow> arrows_;
};

}  // namespace tf::game
