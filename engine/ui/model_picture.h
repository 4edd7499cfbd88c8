#pragma once
// A picture of a 3D model shown by a UI image: a character's portrait made from its own template.
// On wake it draws the template into a texture (RenderSystem::RenderToTexture), registers it in the
// world's texture library as `picture` and shows it in `image`. The library keeps it for the rest
// of the run, so a later visit to the scene shows the same texture without drawing again.
//
// Headless (NullRenderer) the texture has its size but stays blank, like every headless frame.
// Without a render system (tools, tests of the menus), or when the template is missing or cannot
// be drawn, `picture` names the image's own sprite instead (one log line says why), so whatever
// shows `picture` (another image, by name) still shows the old picture.

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/render/picture.h"

namespace tf {

class Image;

class ModelPicture : public Component {
  TF_COMPONENT(ModelPicture, Component)

 public:
  /// What is drawn: a template's active parts, as the template dresses them.
  TemplateRef model;
  /// The texture name the picture is registered under (other images may show it by that name).
  AssetRef picture;
  /// The image showing the picture (default: the Image on this object).
  Ref<Image> image;
  /// Width and height of the texture in pixels (larger than the image on screen keeps it sharp).
  int size = 256;
  /// The camera's angle, the light and the background.
  PictureSetup shot;

  static void Describe(ClassBuilder<ModelPicture>& b);
  void Awake() override;

  /// Whether `picture` is a drawing of the model (false: the fallback sprite, or nothing yet).
  bool drawn() const { return drawn_; }

 private:
  bool drawn_ = false;
};

}  // namespace tf
