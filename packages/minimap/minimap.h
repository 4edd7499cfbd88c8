#pragma once
// The minimap: a camera straight above its target (north up) draws the world into a texture
// registered under `textureName`, which the UI image `display` shows; every shown marker
// (MinimapMarker) gets an icon laid over that image at its place on the map. Nothing is drawn while
// the display is hidden (the HUD hides the map panel under its screens), and switching the
// minimap's own object off hides the display too, so the two switches never disagree.
//
// The camera is the object's Camera (added when missing); the render system draws cameras with a
// target texture before the screen's. The icons are pooled children of the display, made once for
// the most markers shown at a time, so a frame allocates nothing once that number is reached.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/type_info.h"

namespace tf {
class Camera;
class Image;
class Texture;
class UiRect;
}  // namespace tf

namespace tf::minimap {

class MinimapMarker;

class Minimap : public Component {
  TF_COMPONENT(Minimap, Component)
 public:
  /// Whose surroundings are shown (the map stays where it is without one).
  ObjectRef target;
  /// The camera's height above the target.
  float height = 120;
  /// Half the side of the square of the world the map shows.
  float range = 45;
  /// Side of the map texture in pixels.
  int32_t resolution = 256;
  /// Name the map texture is registered under in the texture library (the display's sprite).
  std::string textureName = "minimap";
  /// What the map shows where nothing is drawn.
  Color background{0.05f, 0.18f, 0.3f, 1};
  /// Layers the map draws (the scene may leave out effects, water surfaces...).
  int32_t cullingMask = -1;
  /// The UI image showing the map; the marker icons are its children.
  ObjectRef display;
  /// How far in from the map's edge a marker kept on the edge sits (share of the half side).
  static constexpr float kEdgeInset = 0.92f;
  static constexpr int32_t kMinResolution = 16;
  static constexpr int32_t kMaxResolution = 2048;

  /// A marker shown this frame and where: (0, 0) is the map's bottom-left, (1, 1) its top-right.
  struct ShownMarker {
    const MinimapMarker* marker = nullptr;
    Vec2 position{0};
    bool onEdge = false;
  };

  static void Describe(ClassBuilder<Minimap>& b);

  /// The quest controller hands over the player here.
  void SetTarget(GameObject* object) { target = object; }
  /// The markers laid over the map in the last frame, lowest order first (none while hidden).
  std::span<const ShownMarker> shownMarkers() const { return shown_; }
  /// The map texture (made on Awake).
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  /// Whether the map was drawn this frame (its object on and the display shown).
  bool drawing() const;
  /// Where `world` falls on the map as seen now ((0, 0) bottom-left, (1, 1) top-right).
  Vec2 MapPoint(const Vec3& world) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Follow();
  void CollectMarkers();
  void PlaceIcons();
  UiRect* Icon(size_t i);

  Camera* camera_ = nullptr;
  std::shared_ptr<Texture> texture_;
  std::vector<ShownMarker> shown_;
  std::vector<Ref<UiRect>> icons_;
};

}  // namespace tf::minimap
