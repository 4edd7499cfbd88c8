#pragma once
// A camera: perspective or orthographic projection, what it clears to, its draw order and its
// part of the screen, and the conversions between world, viewport and screen space.
//
// Conventions: the camera looks along its object's forward (+z) with y up (left-handed). Viewport
// space is (0,0) bottom-left to (1,1) top-right of the camera's rect; screen space is in pixels
// with the origin at the bottom-left of the drawable (ScreenSize); in both, z is the distance in
// world units in front of the camera along its forward axis.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/rect.h"
#include "engine/core/reflect.h"

namespace tf {

class Texture;
class World;
template <class T>
class ClassBuilder;

/// What a camera does to its rect before drawing.
enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

}  // namespace tf

TF_ENUM_NAMES(tf::CameraClearFlags, "Skybox", "SolidColor", "DepthOnly", "Nothing");

namespace tf {

class Camera : public Component {
  TF_COMPONENT(Camera, Component)

 public:
  bool orthographic = false;
  /// Vertical field of view in degrees (perspective).
  float fieldOfView = 60;
  /// Half the vertical extent in world units (orthographic).
  float orthographicSize = 5;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  /// Cameras draw in ascending depth; a higher one draws over a lower one.
  float depth = 0;
  /// Normalized viewport rect (x, y, width, height), (0,0) bottom-left.
  Vec4 rect{0, 0, 1, 1};
  /// Layers drawn, one bit per layer.
  int cullingMask = -1;
  /// Whether the scene's fog applies to this camera. A map drawn from high above turns it off: fog
  /// meant for the player's view would swallow everything that far below.
  bool fog = true;
  /// When set (from code: a render target, Texture::CreateRenderTarget), the camera draws into this
  /// texture, before the cameras of the screen, instead of onto the screen; its rect is then the
  /// texture's.
  std::shared_ptr<Texture> targetTexture;

  /// The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* Main(const World& world);

  /// The camera's rect in pixels of the current screen size (of its target texture, when it has one).
  Rect pixelRect() const;
  float aspect() const;
  Mat4 worldToCameraMatrix() const;
  Mat4 projectionMatrix() const;
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ScreenToViewportPoint(const Vec3& screen) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
  /// A ray from the near plane through the point (z ignored).
  Ray ViewportPointToRay(const Vec3& viewport) const;
  Ray ScreenPointToRay(const Vec3& screen) const;

  static void Describe(ClassBuilder<Camera>& b);
};

}  // namespace tf
