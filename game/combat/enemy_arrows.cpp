/*
 * Each GUI pass rebuilds the list of arrows from the current camera, player and counted enemies,
 * then draws it. Collect filters by range, lets PlaceEdgeArrow decide edge and position, and keeps
 * the nearest few; OnGUI turns those into pictures. Both take their scale from the same window
 * height and reference height, so placement and drawn size agree.
 */
#include "game/combat/enemy_arrows.h"

#include <algorithm>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/overlay.h"
#include "engine/ui/ui_system.h"
#include "game/combat/counted_enemies.h"

namespace tf::game {

TF_REGISTER_COMPONENT(EnemyArrows);

void EnemyArrows::Describe(ClassBuilder<EnemyArrows>& b) {
  b.Field("player", &EnemyArrows::player)
      .Field("arrowLeft", &EnemyArrows::arrowLeft)
      .Field("arrowRight", &EnemyArrows::arrowRight)
      .Field("arrowUp", &EnemyArrows::arrowUp)
      .Field("arrowDown", &EnemyArrows::arrowDown)
      .Field("chevronUp", &EnemyArrows::chevronUp)
      .Field("chevronDown", &EnemyArrows::chevronDown)
      .Field("color", &EnemyArrows::color)
      .Field("size", &EnemyArrows::size)
      .Field("margin", &EnemyArrows::margin)
      .Field("referenceHeight", &EnemyArrows::referenceHeight)
      .Field("range", &EnemyArrows::range)
      .Field("maxArrows", &EnemyArrows::maxArrows)
      .Field("heightTolerance", &EnemyArrows::heightTolerance);
}

void EnemyArrows::Collect() {
  // Clearing comes before the early return, so a frame without a player or camera shows no arrows
  // left over from the last one.
  seen_.clear();
  arrows_.clear();
  World& w = world();
  if (!player) player = w.FindWithTag("Player");
  const GameObject* self = player.Get();
  const Camera* camera = Camera::Main(w);
  if (!self || !self->activeInHierarchy() || !camera) return;
  const ScreenSize& screen = w.State<ScreenSize>();
  const float scale = UiSystem::Of(w).OverlayScale(static_cast<float>(screen.height), referenceHeight);
  ArrowView view;
  view.cameraPosition = camera->transform().position();
  view.cameraRotation = camera->transform().rotation();
  view.fieldOfView = camera->fieldOfView;
  view.screen = Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height));
  view.margin = margin * scale;
  // Half the arrow's size: at scale 1 a size of 44 gives 22, so a creature counts as on screen
  // once its centre lies 22 pixels inside the edges.
  view.inset = size * 0.5f * scale;
  view.heightTolerance = heightTolerance;
  const Vec3 own = self->transform().position();
  ForEachCountedEnemy(w, [&](GameObject& enemy) {
    Vec3 centre;
    float radius;
    BodyOf(enemy, centre, radius);
    const Vec3 d = centre - own;
    const float sq = glm::dot(d, d);
    // Squared distances avoid a root: a range of 80 compares against 6400.
    if (sq > range * range) return;
    const EdgeArrow arrow = PlaceEdgeArrow(view, centre, own);
    if (arrow.edge != ScreenEdge::None) seen_.push_back({sq, arrow});
  });
  std::sort(seen_.begin(), seen_.end(), [](const Seen& a, const Seen& b) { return a.distanceSq < b.distanceSq; });
  // A negative maxArrows must become 0 before the cast, or it would turn into a huge unsigned
  // count and lift the limit.
  const size_t count = std::min(seen_.size(), static_cast<size_t>(std::max(0, maxArrows)));
  for (size_t i = 0; i < count; ++i) arrows_.push_back(seen_[i].arrow);
}

void EnemyArrows::OnGUI() {
  Collect();
  if (arrows_.empty()) return;
  World& w = world();
  const ScreenSize& screen = w.State<ScreenSize>();
  const float scale = UiSystem::Of(w).OverlayScale(static_cast<float>(screen.height), referenceHeight);
  const float px = size * scale;
  const float height = static_cast<float>(screen.height);
  Overlay& overlay = Overlay::Of(w);
  for (const EdgeArrow& a : arrows_) {
    // GUI pixels run from the top-left, y down; the arrows are placed from the bottom-left.
    const float x = a.position.x, y = height - a.position.y;
    // The last case can only be Bottom, as Collect drops arrows whose edge is None.
    const AssetRef* picture = a.edge == ScreenEdge::Left    ? &arrowLeft
                              : a.edge == ScreenEdge::Right ? &arrowRight
                              : a.edge == ScreenEdge::Top   ? &arrowUp
                                                            : &arrowDown;
    overlay.DrawTexture(GuiRect{x - px / 2, y - px / 2, px, px}, *picture, color);
    const bool beside = a.edge == ScreenEdge::Left || a.edge == ScreenEdge::Right;
    if (beside && a.height != HeightCue::Level) {
      const AssetRef& chevron = a.height == HeightCue::Above ? chevronUp : chevronDown;
      const float c = px * 0.6f;
      // The chevron touches the arrow without overlapping it. With px 44, c is 26.4: above, it
      // spans y - 48.4 to y - 22; below, it starts at y + 22.
      const float cy = a.height == HeightCue::Above ? y - px / 2 - c : y + px / 2;
      overlay.DrawTexture(GuiRect{x - c / 2, cy, c, c}, chevron, color);
    }
  }
}

}  // namespace tf::game
