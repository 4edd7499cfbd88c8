#pragma once
// Pictures of a model for the UI (a character's portrait): how the shot is set up, and the camera
// that frames a set of points so that they fill the picture. RenderSystem::RenderToTexture takes
// the picture.

#include <span>

#include "engine/core/reflect.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/renderer.h"

namespace tf {

/// How a picture of a model is taken. The camera turns around the model and is then placed so that
/// the model fills the picture, whatever its size.
struct PictureSetup {
  /// The camera's turn around the model in degrees: 0 looks at its face (the model's +z), positive
  /// values move the camera towards the model's right side.
  float yaw = 35;
  /// Degrees the camera looks down on the model.
  float pitch = 15;
  /// Vertical field of view in degrees: narrow lenses flatten the model less.
  float fieldOfView = 28;
  /// Part of the picture's width and height left free on each side (0 touches the edges).
  float margin = 0.06f;
  /// What the picture shows behind the model; alpha 0 leaves it see-through (the colour then only
  /// tints the model's soft edges).
  Color background{0, 0, 0, 0};
  /// The way the light travels, in the camera's frame (x right, y up, z into the picture).
  Vec3 lightDirection{0.45f, -0.6f, 0.65f};
  Color lightColor{1.0f, 0.97f, 0.92f, 1};
  /// Light that reaches every surface: soft shadows where the light does not fall.
  Color ambientLight{0.62f, 0.66f, 0.72f, 1};

  static void Describe(RecordBuilder<PictureSetup>& b) {
    b.Field("yaw", &PictureSetup::yaw)
        .Field("pitch", &PictureSetup::pitch)
        .Field("fieldOfView", &PictureSetup::fieldOfView)
        .Field("margin", &PictureSetup::margin)
        .Field("background", &PictureSetup::background)
        .Field("lightDirection", &PictureSetup::lightDirection)
        .Field("lightColor", &PictureSetup::lightColor)
        .Field("ambientLight", &PictureSetup::ambientLight);
  }
};

/// The camera of a `width` x `height` picture looking at `points` as `setup` says, as close as it
/// can while every point stays inside the margins (the tightest framing: the points touch the
/// margin on two opposite sides). The view covers the whole picture; without points it looks at
/// the origin.
CameraView FramePicture(std::span<const Vec3> points, const PictureSetup& setup, PixelSize size);

/// The scene lighting of a picture: the setup's light turned into the world by the camera's view,
/// its ambient light, no fog and no sky.
SceneLighting PictureLighting(const PictureSetup& setup, const CameraView& view);

}  // namespace tf
