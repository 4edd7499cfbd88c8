#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registration.h"

namespace tf {

TF_REGISTER_COMPONENT(Image);

void Image::Describe(ClassBuilder<Image>& b) {
  b.Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("imageType", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("raycastTarget", &Image::raycastTarget);
}

namespace ui {

namespace {

// Maps a point of `rect` to the sprite's uv rect (v0 is the top edge).
Vec2 UvAt(const Rect& rect, const UvRect& uv, Vec2 p) {
  const float fx = rect.width > 0 ? (p.x - rect.x) / rect.width : 0;
  const float fy = rect.height > 0 ? (p.y - rect.y) / rect.height : 0;
  return {uv.u0 + (uv.u1 - uv.u0) * fx, uv.v1 + (uv.v0 - uv.v1) * fy};
}

void EmitSliced(DrawList& out, const Rect& r, const SpriteInfo& s, float borderScale, Rgba8 color) {
  // Borders in window pixels, shrunk evenly when the rect is smaller than both borders together.
  float l = s.border.x * borderScale, b = s.border.y * borderScale;
  float rr = s.border.z * borderScale, t = s.border.w * borderScale;
  if (l + rr > r.width && l + rr > 0) {
    const float k = r.width / (l + rr);
    l *= k;
    rr *= k;
  }
  if (b + t > r.height && b + t > 0) {
    const float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
  const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
  const float du = (s.uv.u1 - s.uv.u0) / std::max(1.0f, s.size.x);
  const float dv = (s.uv.v1 - s.uv.v0) / std::max(1.0f, s.size.y);
  const float us[4] = {s.uv.u0, s.uv.u0 + s.border.x * du, s.uv.u1 - s.border.z * du, s.uv.u1};
  // v runs down the image: the bottom row of the rect samples v1.
  const float vs[4] = {s.uv.v1, s.uv.v1 - s.border.y * dv, s.uv.v0 + s.border.w * dv, s.uv.v0};
  for (int yi = 0; yi < 3; ++yi)
    for (int xi = 0; xi < 3; ++xi) {
      const Rect cell{xs[xi], ys[yi], xs[xi + 1] - xs[xi], ys[yi + 1] - ys[yi]};
      if (cell.width <= 0 || cell.height <= 0) continue;
      out.AddQuad(s.texture, cell, {us[xi], vs[yi + 1], us[xi + 1], vs[yi]}, color);
    }
}

// Where a ray from the rect's centre at `angle` (radians, counter-clockwise from +x) leaves it.
Vec2 EdgePoint(const Rect& r, float angle) {
  const Vec2 c = r.center();
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  const float cx = std::cos(angle), sy = std::sin(angle);
  const float tx = std::abs(cx) > 1e-6f ? hw / std::abs(cx) : 1e30f;
  const float ty = std::abs(sy) > 1e-6f ? hh / std::abs(sy) : 1e30f;
  const float t = std::min(tx, ty);
  return {c.x + cx * t, c.y + sy * t};
}

void EmitRadial(DrawList& out, const Rect& r, const SpriteInfo& s, int origin, float amount, bool clockwise,
                Rgba8 color) {
  constexpr float kHalfPi = math::kPi / 2;
  const float start = (origin == 1 ? 0.0f : origin == 2 ? kHalfPi : origin == 3 ? math::kPi : -kHalfPi);
  const float dir = clockwise ? -1.0f : 1.0f;
  const float sweep = amount * 2 * math::kPi;
  // Fan: the centre, the start edge point, every rect corner inside the sweep, the end point.
  Vec2 points[8];
  Vec2 uvs[8];
  int count = 0;
  const Vec2 c = r.center();
  points[count++] = c;
  points[count++] = EdgePoint(r, start);
  const float cornerAngles[4] = {std::atan2(r.height, r.width), std::atan2(r.height, -r.width),
                                 std::atan2(-r.height, -r.width), std::atan2(-r.height, r.width)};
  // Corners sorted by how far along the sweep they come.
  float along[4];
  for (int i = 0; i < 4; ++i) {
    float d = (cornerAngles[i] - start) * dir;
    d = std::fmod(d, 2 * math::kPi);
    if (d < 0) d += 2 * math::kPi;
    along[i] = d;
  }
  int order[4] = {0, 1, 2, 3};
  std::sort(order, order + 4, [&](int a, int b) { return along[a] < along[b]; });
  for (int k = 0; k < 4; ++k)
    if (along[order[k]] > 1e-5f && along[order[k]] < sweep - 1e-5f)
      points[count++] = EdgePoint(r, start + dir * along[order[k]]);
  points[count++] = EdgePoint(r, start + dir * sweep);
  for (int i = 0; i < count; ++i) uvs[i] = UvAt(r, s.uv, points[i]);
  // The region is star-shaped around the centre, so a fan from there covers it exactly.
  out.AddFan(s.texture, points, uvs, count, color);
}

}  // namespace

void EmitImage(DrawList& out, const Rect& rect, const SpriteInfo& sprite, const ImageShape& shape, Rgba8 color) {
  if (rect.width <= 0 || rect.height <= 0 || color.a == 0) return;
  if (shape.fillMethod == FillMethod::None) {
    if (shape.type == ImageType::Sliced && sprite.border != Vec4(0)) EmitSliced(out, rect, sprite, shape.borderScale, color);
    else out.AddQuad(sprite.texture, rect, sprite.uv, color);
    return;
  }
  const float amount = std::clamp(shape.fillAmount, 0.0f, 1.0f);
  if (amount <= 0) return;
  if (shape.fillMethod == FillMethod::Radial360) {
    if (amount >= 1) out.AddQuad(sprite.texture, rect, sprite.uv, color);
    else EmitRadial(out, rect, sprite, shape.fillOrigin, amount, shape.fillClockwise, color);
    return;
  }
  // Linear fills cut the rect and its uv rect at the same fraction.
  Rect part = rect;
  UvRect uv = sprite.uv;
  if (shape.fillMethod == FillMethod::Horizontal) {
    part.width = rect.width * amount;
    const float du = (sprite.uv.u1 - sprite.uv.u0) * amount;
    if (shape.fillOrigin == 1) {
      part.x = rect.x + rect.width - part.width;
      uv.u0 = sprite.uv.u1 - du;
    } else {
      uv.u1 = sprite.uv.u0 + du;
    }
  } else {
    part.height = rect.height * amount;
    const float dv = (sprite.uv.v1 - sprite.uv.v0) * amount;
    if (shape.fillOrigin == 1) {
      part.y = rect.y + rect.height - part.height;
      uv.v1 = sprite.uv.v0 + dv;
    } else {
      uv.v0 = sprite.uv.v1 - dv;
    }
  }
  out.AddQuad(sprite.texture, part, uv, color);
}

}  // namespace ui
}  // namespace tf
