#pragma once
// A picture in a UI rect: a sprite (built-in "ui/..." or an asset texture by name; none draws a
// solid rect), a colour with alpha, optional nine-slicing and a fill (horizontal, vertical or
// radial) that shows only `fillAmount` of it, as cool-down and health displays need.

#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/sprite_atlas.h"

namespace tf {

enum class ImageType { Simple, Sliced };
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Component {
  TF_COMPONENT(Image, Component)

 public:
  AssetRef sprite;
  Color color{1, 1, 1, 1};
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::None;
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  /// Whether the image takes the pointer (and hides what is under it from the world).
  bool raycastTarget = true;

  /// Swaps the picture (by sprite name).
  void SetSprite(std::string name) { sprite.name = std::move(name); }

  static void Describe(ClassBuilder<Image>& b);

 private:
  friend class UiSystem;
  // The resolved sprite is cached by name so a frame does no lookups by string.
  std::string resolvedName_;
  SpriteInfo resolved_;
  bool hasResolved_ = false;
  Color tint_{1, 1, 1, 1};  // a button's state colour, valid for the frame stamped
  uint64_t tintStamp_ = 0;
};

namespace ui {

/// How one image is drawn.
struct ImageShape {
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::None;
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  /// Window pixels per sprite pixel for slice borders.
  float borderScale = 1;
};

/// Emits an image's triangles for `rect` (window pixels).
void EmitImage(DrawList& out, const Rect& rect, const SpriteInfo& sprite, const ImageShape& shape, Rgba8 color);

}  // namespace ui
}  // namespace tf

TF_ENUM_NAMES(tf::ImageType, "Simple", "Sliced");
TF_ENUM_NAMES(tf::FillMethod, "None", "Horizontal", "Vertical", "Radial360");
