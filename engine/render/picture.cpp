#include "engine/render/picture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace tf {
namespace {

// The smallest distance D and sideways shift s that keep every point's coordinate c within
// +-t (depth + D), given per point a = c / t - depth and b = -c / t - depth: the constraints are
// D >= a - s / t and D >= b + s / t, so the best shift balances the largest of each.
struct Fit {
  float distance;
  float shift;
};
Fit FitAxis(float maxA, float maxB, float t) { return {(maxA + maxB) * 0.5f, t * (maxA - maxB) * 0.5f}; }

}  // namespace

CameraView FramePicture(std::span<const Vec3> points, const PictureSetup& setup, PixelSize size) {
  const float aspect = size.height > 0 ? static_cast<float>(size.width) / static_cast<float>(size.height) : 1.0f;
  const float fov = std::clamp(setup.fieldOfView, 1.0f, 170.0f);
  const float fill = 1.0f - 2.0f * std::clamp(setup.margin, 0.0f, 0.45f);
  const float tv = std::tan(glm::radians(fov) * 0.5f) * fill;
  const float th = tv * aspect;

  // The camera looks at the model's face from the front (yaw 180) and turns from there.
  const Quat rotation = math::Euler(setup.pitch, 180.0f + setup.yaw, 0);
  const Vec3 right = rotation * math::kRight, up = rotation * math::kUp,
             forward = rotation * math::kForward;

  Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const Vec3& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const Vec3 centre = points.empty() ? Vec3(0) : (lo + hi) * 0.5f;

  float ax = std::numeric_limits<float>::lowest(), bx = ax, ay = ax, by = ax;
  float nearest = std::numeric_limits<float>::max(), farthest = std::numeric_limits<float>::lowest();
  for (const Vec3& p : points) {
    const Vec3 q = p - centre;
    const float x = glm::dot(q, right), y = glm::dot(q, up), z = glm::dot(q, forward);
    ax = std::max(ax, x / th - z);
    bx = std::max(bx, -x / th - z);
    ay = std::max(ay, y / tv - z);
    by = std::max(by, -y / tv - z);
    nearest = std::min(nearest, z);
    farthest = std::max(farthest, z);
  }
  Fit fx{1, 0}, fy{1, 0};
  if (!points.empty()) {
    fx = FitAxis(ax, bx, th);
    fy = FitAxis(ay, by, tv);
  } else {
    nearest = farthest = 0;
  }
  // Points at one spot need some distance too.
  const float distance = std::max({fx.distance, fy.distance, 1e-3f - nearest});
  const Vec3 eye = centre - forward * distance + right * fx.shift + up * fy.shift;

  CameraView view;
  view.position = eye;
  view.view = glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(Mat4(1), -eye);
  const float nearZ = std::max((distance + nearest) * 0.5f, 1e-3f);
  const float farZ = std::max(distance + farthest, nearZ) * 1.5f + 0.01f;
  view.projection = glm::perspectiveLH_NO(glm::radians(fov), aspect, nearZ, farZ);
  view.viewProjection = view.projection * view.view;
  view.pixelRect = {0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
  view.clearFlags = CameraClearFlags::SolidColor;
  view.background = setup.background;
  return view;
}

SceneLighting PictureLighting(const PictureSetup& setup, const CameraView& view) {
  SceneLighting lighting;
  // The view's rows are the camera's axes in the world.
  const Mat4 cameraToWorld = glm::inverse(view.view);
  lighting.lightDirection = math::Normalized(Vec3(cameraToWorld * Vec4(setup.lightDirection, 0)));
  lighting.lightColor = setup.lightColor;
  lighting.settings.ambientLight = setup.ambientLight;
  lighting.settings.fog = false;
  lighting.settings.sky = SkyMode::None;
  return lighting;
}

}  // namespace tf
