/*
 * Computes a camera's matrices and converts points between world, viewport and screen space.
 * pixelRect is the base: aspect and both viewport-screen conversions derive from it, so a change
 * of screen size or target texture reaches them on the next call, with nothing cached. The
 * world-screen functions and the rays are built by chaining through viewport space. Throughout, z
 * carries the distance along the camera's forward axis, so a converted point can be converted
 * back.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/component_registration.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"

namespace tf {

TF_REGISTER_COMPONENT(Camera);

// targetTexture is absent from these fields, as it is set from code.
void Camera::Describe(ClassBuilder<Camera>& b) {
  b.Field("orthographic", &Camera::orthographic)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("depth", &Camera::depth)
      .Field("rect", &Camera::rect)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("fog", &Camera::fog);
}

Camera* Camera::Main(const World& world) {
  for (GameObject* o : world.AllWithTag("MainCamera")) {
    if (!o->activeInHierarchy() || o->IsDestroyRequested()) continue;
    // Walks the component list itself: called every frame, so it must not build a vector.
    for (Component* c : o->components())
      if (c->Type().IsA(Camera::StaticType()) && !c->IsDestroyRequested() && c->IsActiveAndEnabled())
        return static_cast<Camera*>(c);
  }
  return nullptr;
}

// A target texture is used whole and rect is ignored. Otherwise the edges are clamped, not the
// size: rect (0.5, 0, 0.75, 1) on 1280x720 ends at 1, not 1.25, and gives (640, 0, 640, 720).
Rect Camera::pixelRect() const {
  if (targetTexture) return {0, 0, static_cast<float>(targetTexture->width()), static_cast<float>(targetTexture->height())};
  const ScreenSize& s = world().State<ScreenSize>();
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  // Clipped to the screen like the viewport itself.
  const float x0 = glm::clamp(rect.x, 0.0f, 1.0f), y0 = glm::clamp(rect.y, 0.0f, 1.0f);
  const float x1 = glm::clamp(rect.x + rect.z, 0.0f, 1.0f), y1 = glm::clamp(rect.y + rect.w, 0.0f, 1.0f);
  return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

float Camera::aspect() const {
  const Rect r = pixelRect();
  // An empty rect yields 1, so the projection never divides by zero.
  return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // The inverse of the object's rotation and position; the conjugate inverts a unit quaternion.
  // Scale is left out, so a scaled object does not stretch the view.
  return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Mat4(1), -t.position());
}

Mat4 Camera::projectionMatrix() const {
  // Keeps near above zero and far beyond near, as the projection divides by both near-far distance
  // and, in perspective, depth.
  const float nearZ = std::max(nearClipPlane, 1e-4f);
  const float farZ = std::max(farClipPlane, nearZ + 1e-3f);
  if (orthographic) {
    const float h = orthographicSize, w = orthographicSize * aspect();
    return glm::orthoLH_NO(-w, w, -h, h, nearZ, farZ);
  }
  return glm::perspectiveLH_NO(glm::radians(glm::clamp(fieldOfView, 1e-2f, 179.0f)), aspect(), nearZ, farZ);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& p) const {
  const Vec4 view = worldToCameraMatrix() * Vec4(p, 1);
  const Vec4 clip = projectionMatrix() * view;
  // A point in the camera's own plane has w = 0 in perspective. Behind the camera w is negative
  // and x and y come out mirrored, so callers should check that the returned z is positive.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
  const Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
  const Rect r = pixelRect();
  return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
  const float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
  Vec3 local;
  if (orthographic) {
    local = {nx * orthographicSize * aspect(), ny * orthographicSize, v.z};
  } else {
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Half the view's height at distance z is z * tan(fov / 2): with 60 degrees and z = 10, the
    // top edge lies about 5.77 above the axis. At z = 0 every point falls on the camera itself.
    local = {nx * v.z * tanHalf * aspect(), ny * v.z * tanHalf, v.z};
  }
  const Transform& t = transform();
  return t.position() + t.rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(const Vec3& v) const {
  Ray ray;
  ray.origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
  if (orthographic) {
    ray.direction = transform().forward();
  } else {
    // Perspective rays spread from the camera through the near-plane point, so nearClipPlane must
    // be above zero to give a direction; orthographic rays are all parallel.
    ray.direction = math::Normalized(ray.origin - transform().position());
  }
  return ray;
}

Ray Camera::ScreenPointToRay(const Vec3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

}  // namespace tf
