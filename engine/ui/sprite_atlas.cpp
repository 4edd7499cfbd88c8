/*
 * Draws the built-in UI sprites from signed distance functions and finds sprites by name. Recipes
 * pairs each name with a size, a slice border and a shape, and BakedSprites samples those shapes
 * into RGBA bytes kept for the life of the process. Each UiSprites copies the bytes into the
 * textures object it was given and records where they went. Resolve searches those records first
 * and treats other names as asset textures.
 */
#include "engine/ui/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tf {

namespace {

// Signed distances in sprite pixels (negative inside), y up from the sprite's bottom-left.
using Sdf = std::function<float(Vec2)>;

// `half` includes the rounded corners. The length term measures outside the box and the min term
// inside it. With centre 16, half 15 and radius 7, the centre gives -8 - 7 = -15 and the point
// (31, 16) gives 7 - 7 = 0, on the edge.
float RoundedBox(Vec2 p, Vec2 center, Vec2 half, float radius) {
  const Vec2 q = glm::abs(p - center) - half + Vec2(radius);
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Clamping h keeps the nearest point between the two ends, which gives the stroke round caps. The
// ends must differ, since their squared distance is the divisor.
float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - halfWidth;
}

// Distance to a closed polygon, negative inside (even-odd rule).
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
  // `d` holds the squared distance to the nearest edge so far; the root is taken once, at the end.
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const Vec2 e = v[j] - v[i], w = p - v[i];
    const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    // An edge flips the sign when it crosses the horizontal line through p on one side of p, so an
    // odd number of crossings ends negative. Pairing >= with < counts a vertex shared by two edges
    // once. The winding direction does not matter.
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

std::vector<Vec2> Star(Vec2 c, float outer, float inner) {
  std::vector<Vec2> v;
  for (int i = 0; i < 10; ++i) {
    // The first point is at 90 degrees, so a tip points straight up; steps of 36 degrees then
    // alternate notches and tips.
    const float a = math::kPi / 2 + i * math::kPi / 5;
    const float r = i % 2 == 0 ? outer : inner;
    v.push_back(c + r * Vec2(std::cos(a), std::sin(a)));
  }
  return v;
}

struct Recipe {
  const char* name;
  int width, height;
  Vec4 border;
  Sdf shape;
  float softness = 1.0f;  // width of the edge ramp in pixels
  bool shade = false;     // vertical light-to-dark ramp in the colour channels
};

// Shapes combine through their distances: std::min joins them, std::max with a negated distance
// cuts one out, std::abs(d) - w leaves a band 2w wide, and subtracting a constant grows a shape
// and rounds its corners. The lambdas capture polygons by value because these locals are gone by
// the time the shapes are sampled.
std::vector<Recipe> Recipes() {
  const Vec2 c64(64, 64);
  // Polygons are built once, not per pixel.
  const std::vector<Vec2> play{{16, 8}, {56, 32}, {16, 56}};
  const std::vector<Vec2> star = Star(Vec2(32, 30), 30, 12);
  const std::vector<Vec2> heartTip{{9.5f, 36}, {54.5f, 36}, {32, 8}};
  const std::vector<Vec2> roof{{6, 32}, {32, 58}, {58, 32}};
  // A fang: wide at the gum, curving to a point below and to the side.
  const std::vector<Vec2> fang{{14, 56}, {50, 56}, {46, 40}, {38, 24}, {28, 6}, {26, 24}, {20, 40}};
  const std::vector<Vec2> fishTail{{4, 14}, {4, 50}, {22, 32}};
  // A constant -10 is far enough inside that every pixel of the white and gradient sprites is
  // fully covered, borders included. The shadow adds 6 and ramps over 12, so its alpha is -d / 12:
  // zero at the box's edge and full 12 pixels in.
  return {
      {"ui/white", 4, 4, Vec4(0), [](Vec2) { return -10.0f; }},
      {"ui/rounded", 64, 64, Vec4(16), [](Vec2 p) { return RoundedBox(p, Vec2(32), Vec2(31), 15); }},
      {"ui/rounded-small", 32, 32, Vec4(8), [](Vec2 p) { return RoundedBox(p, Vec2(16), Vec2(15), 7); }},
      {"ui/rounded-outline", 64, 64, Vec4(16),
       [](Vec2 p) { return std::abs(RoundedBox(p, Vec2(32), Vec2(29), 13)) - 2.5f; }},
      {"ui/shadow", 64, 64, Vec4(24), [](Vec2 p) { return RoundedBox(p, Vec2(32), Vec2(20), 8) + 6; }, 12.0f},
      {"ui/gradient", 8, 64, Vec4(0), [](Vec2) { return -10.0f; }, 1.0f, true},
      {"ui/circle", 128, 128, Vec4(0), [c64](Vec2 p) { return glm::length(p - c64) - 63; }},
      {"ui/ring", 128, 128, Vec4(0), [c64](Vec2 p) { return std::abs(glm::length(p - c64) - 57) - 6; }},
      {"ui/icon/pause", 64, 64, Vec4(0),
       [](Vec2 p) {
         return std::min(RoundedBox(p, Vec2(22, 32), Vec2(7, 22), 3), RoundedBox(p, Vec2(42, 32), Vec2(7, 22), 3));
       }},
      {"ui/icon/play", 64, 64, Vec4(0),
       [play](Vec2 p) { return Polygon(p, play) - 1.5f; }},
      {"ui/icon/cross", 64, 64, Vec4(0),
       [](Vec2 p) { return std::min(Segment(p, {14, 14}, {50, 50}, 6), Segment(p, {14, 50}, {50, 14}, 6)); }},
      {"ui/icon/check", 64, 64, Vec4(0),
       [](Vec2 p) { return std::min(Segment(p, {10, 32}, {26, 16}, 6), Segment(p, {26, 16}, {54, 48}, 6)); }},
      {"ui/icon/plus", 64, 64, Vec4(0),
       [](Vec2 p) { return std::min(Segment(p, {32, 10}, {32, 54}, 6), Segment(p, {10, 32}, {54, 32}, 6)); }},
      {"ui/icon/arrow-left", 64, 64, Vec4(0),
       [](Vec2 p) {
         return std::min({Segment(p, {14, 32}, {52, 32}, 5), Segment(p, {14, 32}, {32, 50}, 5),
                          Segment(p, {14, 32}, {32, 14}, 5)});
       }},
      {"ui/icon/star", 64, 64, Vec4(0), [star](Vec2 p) { return Polygon(p, star); }},
      {"ui/icon/heart", 64, 64, Vec4(0),
       [heartTip](Vec2 p) {
         const float lobes = std::min(glm::length(p - Vec2(21, 40)) - 13, glm::length(p - Vec2(43, 40)) - 13);
         return std::min(lobes, Polygon(p, heartTip));
       }},
      {"ui/icon/home", 64, 64, Vec4(0),
       [roof](Vec2 p) {
         const float top = Polygon(p, roof);
         const float body = RoundedBox(p, Vec2(32, 20), Vec2(18, 14), 2);
         const float door = RoundedBox(p, Vec2(32, 14), Vec2(6, 9), 1);
         // The door is cut after roof and body are joined, so it is removed from both.
         return std::max(std::min(top, body), -door);
       }},
      // A hand pointing down with its index finger (tutorials point at controls with it).
      {"ui/icon/hand", 64, 64, Vec4(0),
       [](Vec2 p) {
         const float palm = RoundedBox(p, Vec2(36, 44), Vec2(15, 13), 6);
         const float finger = RoundedBox(p, Vec2(25, 22), Vec2(5, 18), 5);
         const float thumb = Segment(p, {49, 36}, {56, 24}, 4.5f);
         return std::min({palm, finger, thumb});
       }},
      {"ui/icon/fang", 64, 64, Vec4(0), [fang](Vec2 p) { return Polygon(p, fang) - 1; }},
      // A coin: a disc with a ring cut in and a bar struck in the middle.
      {"ui/icon/coin", 64, 64, Vec4(0),
       [](Vec2 p) {
         const float disc = glm::length(p - Vec2(32)) - 28;
         const float groove = std::abs(glm::length(p - Vec2(32)) - 21) - 2;
         const float bar = RoundedBox(p, Vec2(32), Vec2(4, 11), 2);
         // Groove and bar are joined first and then cut from the disc, so both are transparent;
         // the groove runs from radius 19 to 23.
         return std::max(disc, -std::min(groove, bar));
       }},
      {"ui/icon/clock", 64, 64, Vec4(0),
       [](Vec2 p) {
         const float rim = std::abs(glm::length(p - Vec2(32)) - 25) - 4;
         return std::min({rim, Segment(p, {32, 32}, {32, 48}, 3.5f), Segment(p, {32, 32}, {43, 32}, 3.5f)});
       }},
      {"ui/icon/fish", 64, 64, Vec4(0),
       [fishTail](Vec2 p) {
         const Vec2 q = (p - Vec2(38, 32)) / Vec2(22, 14);
         // The ellipse is measured as a unit circle and scaled back by its smaller radius. The
         // outline is exact, but at the nose one pixel counts as only 14/22, so the edge there is
         // a little softer.
         const float body = (glm::length(q) - 1) * 14;
         const float eye = glm::length(p - Vec2(50, 35)) - 3;
         return std::max(std::min(body, Polygon(p, fishTail)), -eye);
       }},
      // A target: rings around a bull's-eye.
      {"ui/icon/target", 64, 64, Vec4(0),
       [](Vec2 p) {
         const float r = glm::length(p - Vec2(32));
         return std::min(std::abs(r - 24) - 4, r - 8);
       }},
      {"ui/icon/lock", 64, 64, Vec4(0),
       [](Vec2 p) {
         const float body = RoundedBox(p, Vec2(32, 22), Vec2(20, 16), 4);
         // The ring is kept only above y = 30. The body reaches up to y = 38, so it covers the cut
         // ends.
         const float shackle = std::max(std::abs(glm::length(p - Vec2(32, 38)) - 12) - 4, 30 - p.y);
         return std::min(body, shackle);
       }},
  };
}

// The sprites' pixels, drawn once per process: every world copies them into its own atlas.
struct BakedSprite {
  std::string name;
  int width, height;
  Vec4 border;
  std::vector<uint8_t> rgba;
};

const std::vector<BakedSprite>& BakedSprites() {
  // The static is filled on the first call, and later calls return the same list.
  static const std::vector<BakedSprite> baked = [] {
    std::vector<BakedSprite> out;
    for (const Recipe& r : Recipes()) {
      BakedSprite b{r.name, r.width, r.height, r.border, {}};
      // Colour starts white even where alpha will be 0, so filtering across an edge mixes in no
      // dark fringe.
      b.rgba.assign(static_cast<size_t>(r.width) * r.height * 4, 255);
      for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
          // Rows are stored from the top while shapes measure y upwards, so row 0 of a 64-high
          // sprite samples y = 63.5. The halves aim at pixel centres.
          const Vec2 p(x + 0.5f, r.height - (y + 0.5f));
          // With softness 1, a distance of -0.5 gives full coverage, 0 gives half and 0.5 gives
          // none.
          const float coverage = std::clamp(0.5f - r.shape(p) / r.softness, 0.0f, 1.0f);
          uint8_t* px = &b.rgba[(static_cast<size_t>(y) * r.width + x) * 4];
          // Over 64 rows the grey runs from 255 at the top to 155 at the bottom. The max keeps a
          // one-row sprite from dividing by zero.
          if (r.shade) px[0] = px[1] = px[2] = static_cast<uint8_t>(255 - 100 * y / std::max(1, r.height - 1));
          px[3] = static_cast<uint8_t>(std::lround(coverage * 255));
        }
      out.push_back(std::move(b));
    }
    return out;
  }();
  return baked;
}

}  // namespace

UiSprites::UiSprites(UiTextures& textures) : textures_(textures) {
  for (const BakedSprite& r : BakedSprites()) {
    const AtlasSlot slot = textures_.Allocate(r.width, r.height);
    textures_.Write(slot, r.rgba.data());
    SpriteInfo info;
    info.texture = slot.texture;
    info.uv = textures_.UvOf(slot);
    info.border = r.border;
    info.size = Vec2(r.width, r.height);
    info.builtIn = true;
    builtIn_[r.name] = info;
    names_.push_back(r.name);
    if (r.name == "ui/white") {
      // The map entry was stored above with the whole block's uv, so "ui/white" by name keeps it,
      // while an empty name gets the single point set here.
      white_ = info;
      // One texel in from the corner, so its direct neighbours belong to the white block too.
      whiteTexel_ = textures_.TexelCenter(slot.texture, slot.x + 1, slot.y + 1);
      // Sampling the middle of the white block keeps solid quads free of edge filtering.
      white_.uv = {whiteTexel_.x, whiteTexel_.y, whiteTexel_.x, whiteTexel_.y};
    }
  }
}

const SpriteInfo* UiSprites::FindBuiltIn(std::string_view name) const {
  // The transparent comparison lets a string_view be looked up without building a string. The map
  // is filled only in the constructor, so the returned pointer stays valid as long as this object
  // does.
  auto it = builtIn_.find(name);
  return it == builtIn_.end() ? nullptr : &it->second;
}

SpriteInfo UiSprites::Resolve(std::string_view name) const {
  if (name.empty()) return white_;
  if (const SpriteInfo* s = FindBuiltIn(name)) return *s;
  // An asset keeps the default uv and a zero border and size, so it has no slices.
  SpriteInfo info;
  info.texture = textures_.ForAsset(name);
  return info;
}

}  // namespace tf
