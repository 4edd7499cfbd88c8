/*
 * Keeps a downward orthographic camera over the target and lays marker icons over the picture it
 * renders into a texture. Awake prepares the camera and the texture. While the display is visible,
 * LateUpdate then moves the camera, gathers the markers and places the icons; the order matters,
 * because markers are projected through the moved camera and icons are filled from the gathered
 * list. When the display is hidden, the camera is switched off and the list emptied instead.
 */
#include "packages/minimap/minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "packages/minimap/minimap_marker.h"

namespace tf::minimap {

TF_REGISTER_COMPONENT(Minimap);

void Minimap::Describe(ClassBuilder<Minimap>& b) {
  b.Field("target", &Minimap::target)
      .Field("height", &Minimap::height)
      .Field("range", &Minimap::range)
      .Field("resolution", &Minimap::resolution)
      .Field("textureName", &Minimap::textureName)
      .Field("background", &Minimap::background)
      .Field("cullingMask", &Minimap::cullingMask)
      .Field("display", &Minimap::display);
}

void Minimap::Awake() {
  // Out-of-range values are corrected, not refused: 4096 becomes 2048 and 0 becomes 16.
  if (resolution < kMinResolution || resolution > kMaxResolution) {
    const int32_t fitted = std::clamp(resolution, kMinResolution, kMaxResolution);
    log::Warning("Minimap '" + gameObject().name() + "': resolution " + std::to_string(resolution) + " is outside " +
                 std::to_string(kMinResolution) + ".." + std::to_string(kMaxResolution) + "; " +
                 std::to_string(fitted) + " is used");
    resolution = fitted;
  }
  // The negated test also catches NaN, which range <= 0 would let through.
  if (!(range > 0)) {
    log::Warning("Minimap '" + gameObject().name() + "': range must be positive; 45 is used");
    range = 45;
  }
  camera_ = GetComponent<Camera>();
  if (!camera_) camera_ = gameObject().AddComponent<Camera>();
  texture_ = Texture::CreateRenderTarget(resolution, resolution, textureName);
  // Registered by name because the display's Image below refers to the texture by textureName, not
  // by pointer.
  world().State<TextureLibrary>().Register(textureName, texture_);
  camera_->targetTexture = texture_;
  camera_->orthographic = true;
  // This is half the view's height, and the square texture makes the width equal: 45 shows 90 by
  // 90 units.
  camera_->orthographicSize = range;
  camera_->nearClipPlane = 0.3f;
  // The default height of 120 gives 340, so the view reaches 220 units below the target.
  camera_->farClipPlane = height * 2 + 100;  // the ground below and what stands on it
  camera_->clearFlags = CameraClearFlags::SolidColor;
  camera_->backgroundColor = background;
  camera_->cullingMask = cullingMask;
  camera_->fog = false;  // the player's fog would hide the ground the height of the map below
  transform().SetRotation(math::Euler(Vec3(90, 0, 0)));  // straight down, north (+z) up on the map

  if (GameObject* shown = display.Get()) {
    if (auto* image = shown->GetComponent<Image>()) image->SetSprite(textureName);
    else log::Warning("Minimap '" + gameObject().name() + "': display '" + shown->name() + "' has no Image; the map is not shown");
  } else {
    log::Warning("Minimap '" + gameObject().name() + "': no display; the map is drawn but not shown");
  }
  Follow();
}

void Minimap::OnEnable() {
  if (GameObject* shown = display.Get()) shown->SetActive(true);
}

void Minimap::OnDisable() {
  // A display already due for destruction is left alone.
  if (GameObject* shown = display.Get(); shown && !shown->IsDestroyRequested()) shown->SetActive(false);
}

bool Minimap::drawing() const { return camera_ && camera_->IsActiveAndEnabled(); }

void Minimap::LateUpdate() {
  const GameObject* shown = display.Get();
  const bool visible = shown && shown->activeInHierarchy();
  if (camera_->enabled() != visible) camera_->SetEnabled(visible);
  if (!visible) {
    // Markers can be destroyed while the map is hidden, so their raw pointers must not stay in the
    // list that shownMarkers() hands out.
    shown_.clear();
    return;
  }
  Follow();
  CollectMarkers();
  PlaceIcons();
}

// Moves only the position; the rotation set in Awake stays, so the map keeps north up however the
// target turns.
void Minimap::Follow() {
  if (const GameObject* followed = target.Get()) transform().SetPosition(followed->transform().position() + Vec3(0, height, 0));
}

Vec2 Minimap::MapPoint(const Vec3& world) const {
  const Vec3 v = camera_->WorldToViewportPoint(world);
  return {v.x, v.y};
}

void Minimap::CollectMarkers() {
  shown_.clear();
  for (Component* c : world().AllOfType(MinimapMarker::StaticType())) {
    const auto* marker = static_cast<const MinimapMarker*>(c);
    if (!marker->IsActiveAndEnabled() || marker->IsDestroyRequested()) continue;
    Vec2 p = MapPoint(marker->transform().position());
    const Vec2 fromMiddle = p - Vec2(0.5f);
    // The larger of the two axis distances gives a square measure that fits the map's shape: (0.9,
    // 0.6) is (0.4, 0.1) from the middle, so its reach is 0.8.
    const float reach = std::max(std::abs(fromMiddle.x), std::abs(fromMiddle.y)) * 2;  // 1 on the edge
    bool onEdge = false;
    if (reach > kEdgeInset) {
      if (!marker->keepOnEdge) continue;
      // Scaling both axes by one factor keeps the direction from the middle: (1.5, 0.5) has reach
      // 2 and moves to (0.96, 0.5).
      p = Vec2(0.5f) + fromMiddle * (kEdgeInset / reach);
      onEdge = true;
    }
    shown_.push_back({marker, p, onEdge});
  }
  // The list is rebuilt in the world's component order each frame, so equal orders keep it.
  std::sort(shown_.begin(), shown_.end(), [](const ShownMarker& a, const ShownMarker& b) {
    if (a.marker->order != b.marker->order) return a.marker->order < b.marker->order;
    return a.marker < b.marker;
  });
}

UiRect* Minimap::Icon(size_t i) {
  if (icons_.size() <= i) icons_.resize(i + 1);
  if (UiRect* rect = icons_[i].Get()) return rect;
  // Made on first need (or again, should something have removed one).
  GameObject* icon = world().CreateObject("Marker Icon", display.Get());
  auto* rect = icon->AddComponent<UiRect>();
  icon->AddComponent<Image>()->raycastTarget = false;
  icons_[i] = rect;
  return rect;
}

void Minimap::PlaceIcons() {
  size_t used = 0;
  for (const ShownMarker& s : shown_) {
    UiRect* rect = Icon(used++);
    // Anchors are fractions of the display's rectangle, so the map position serves directly,
    // without conversion to pixels. With both anchors on one point, sizeDelta is the icon's whole
    // size.
    rect->anchorMin = rect->anchorMax = s.position;
    rect->pivot = Vec2(0.5f);
    rect->anchoredPosition = Vec2(0);
    rect->sizeDelta = Vec2(s.marker->size);
    auto* image = rect->GetComponent<Image>();
    if (image->sprite.name != s.marker->icon.name) image->sprite.name = s.marker->icon.name;
    image->color = s.marker->color;
    if (!rect->gameObject().activeSelf()) rect->gameObject().SetActive(true);
  }
  // Icons left over from a frame with more markers are switched off but kept for reuse: going from
  // five markers to three hides slots 3 and 4.
  for (size_t i = used; i < icons_.size(); ++i)
    if (UiRect* rect = icons_[i].Get(); rect && rect->gameObject().activeSelf()) rect->gameObject().SetActive(false);
}

}  // namespace tf::minimap
