/*
 * Turns a short text recipe into a bitmap. The argument list is cut at commas into views of the
 * recipe text, which are read by position through Args, and the simple kinds paint only if no
 * argument they read has failed. The multi-shape kind cuts each further argument again at spaces
 * into a ShapeItem and paints it over what is already there. Soft edges come from a distance in
 * pixels to the edge, which becomes a coverage from 0 to 1. Painting counts y up from the bottom
 * and flips to bitmap rows only where a pixel is read or written.
 */
#include "engine/render/procedural_texture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/core/math.h"

namespace tf {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads arguments by position. A failure does not stop the reading: the getters still return a
// value, and the caller checks `ok` once before painting. The items are views, so the recipe text
// must outlive this object.
struct Args {
  std::vector<std::string_view> items;
  std::string* error;
  bool ok = true;

  Color ColorAt(size_t i, const Color* fallback = nullptr) {
    if (i >= items.size()) {
      if (fallback) return *fallback;
      Fail("missing colour argument " + std::to_string(i + 1));
      return {};
    }
    Color c;
    if (!ParseHexColor(items[i], c)) Fail("bad colour '" + std::string(items[i]) + "'");
    return c;
  }
  // Only a missing argument takes the fallback; one that is present but malformed or empty fails.
  float NumberAt(size_t i, float fallback) {
    if (i >= items.size()) return fallback;
    float v = 0;
    const auto s = items[i];
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole item must be used up, so "8px" is refused rather than read as 8.
    if (ec != std::errc() || end != s.data() + s.size()) Fail("bad number '" + std::string(s) + "'");
    return v;
  }
  void Fail(const std::string& message) {
    // Only the first failure is reported; later ones may just follow from it.
    if (ok && error) *error = message;
    ok = false;
  }
};

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Small deterministic hash so spot textures look the same on every run.
float Hash01(uint32_t n) {
  // The unsigned arithmetic wraps by definition, which keeps the result the same on every
  // platform; the mask below drops the top bit so the result lies in 0 to 1.
  n = (n << 13U) ^ n;
  n = n * (n * n * 15731U + 789221U) + 1376312589U;
  return static_cast<float>(n & 0x7fffffffU) / static_cast<float>(0x7fffffff);
}

// Pixel (x, y) with y counted from the bottom, so recipes read the way they look.
void Put(Bitmap& img, int x, int yFromBottom, const Color& c) { img.SetPixel(x, img.height - 1 - yFromBottom, c); }

// --- shapes(...) -------------------------------------------------------------------------------

// Paints `c` over the pixel with `coverage` of it (straight alpha).
void Blend(Bitmap& img, int x, int y, Color c, float coverage) {
  const float a = c.a * coverage;
  if (a <= 0) return;
  const Color d = img.GetPixel(x, img.height - 1 - y);
  // Source-over for colours not multiplied by their alpha, hence the division by the resulting
  // alpha. With a = 0.5 over a pixel of alpha 0.5, outA is 0.75 and the new colour weighs 0.5 /
  // 0.75, two thirds. On a clear pixel the old colour drops out entirely.
  const float outA = a + d.a * (1 - a);
  if (outA <= 0) return;
  auto mix = [&](float s, float t) { return (s * a + t * d.a * (1 - a)) / outA; };
  Put(img, x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA});
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  // Projects the point onto the segment and clamps to its ends, which gives lines their round
  // caps. A segment of zero length uses its start point instead of dividing by zero.
  const float t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// One shape of a shapes() recipe: its words, the numbers and colours among them.
struct ShapeItem {
  std::string_view kind;
  std::vector<float> numbers;
  std::vector<Color> colours;
  std::vector<float> trailing;  // numbers after the first colour (an outline's width)
};

// Sorts the words by form: the first is the kind, those starting with '#' are colours, the rest
// are numbers. `out.kind` is a view into `text`. The counts are not checked here but in
// PaintShape, which knows what each kind needs.
bool ParseShape(std::string_view text, ShapeItem& out, std::string* error) {
  text = Trim(text);
  bool first = true;
  while (!text.empty()) {
    const size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view{} : Trim(text.substr(space + 1));
    if (word.empty()) continue;
    if (first) {
      out.kind = word;
      first = false;
    } else if (word[0] == '#') {
      Color c;
      if (!ParseHexColor(word, c)) {
        if (error) *error = "bad colour '" + std::string(word) + "'";
        return false;
      }
      out.colours.push_back(c);
    } else {
      float v = 0;
      const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
      // The parser also accepts "inf" and "nan", so they are refused here, before they reach the
      // pixel bounds.
      if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) {
        if (error) *error = "bad number '" + std::string(word) + "'";
        return false;
      }
      (out.colours.empty() ? out.numbers : out.trailing).push_back(v);
    }
  }
  return true;
}

// Paints a filled shape given by its signed distance (negative inside), with an optional outline
// band just inside its edge, over the pixels of the box [x0, x1) x [y0, y1).
template <class Distance>
void PaintFilled(Bitmap& img, float bx0, float by0, float bx1, float by1, const Color& fill, const Color* outline,
                 float outlineWidth, Distance distance) {
  // The box grows by a pixel because coverage reaches half a pixel beyond the edge, and is then
  // cut to the image so that shapes may hang over its sides.
  const int x0 = std::max(0, static_cast<int>(std::floor(bx0 - 1))), x1 = std::min(img.width, static_cast<int>(std::ceil(bx1 + 1)));
  const int y0 = std::max(0, static_cast<int>(std::floor(by0 - 1))), y1 = std::min(img.height, static_cast<int>(std::ceil(by1 + 1)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const float d = distance(x + 0.5f, y + 0.5f);
      // A pixel centre exactly on the edge gets half coverage; half a pixel further in it is full,
      // half a pixel further out it is nothing.
      const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (coverage <= 0) continue;
      Color c = fill;
      // The outline takes over towards the edge. With a width of 2, d = -1 gives pure outline, d =
      // -2 an even mix, and d = -2.5 or deeper pure fill.
      if (outline && outlineWidth > 0) c = Mix(fill, *outline, std::clamp(d + outlineWidth + 0.5f, 0.0f, 1.0f));
      Blend(img, x, y, c, coverage);
    }
}

bool PaintShape(Bitmap& img, const ShapeItem& s, std::string* error) {
  const auto& n = s.numbers;
  // Must pass before a branch indexes `n` or `s.colours`. The counts are minimums, so extra
  // numbers are ignored.
  auto need = [&](size_t numbers, size_t colours) {
    if (n.size() >= numbers && s.colours.size() >= colours) return true;
    if (error) *error = "shape '" + std::string(s.kind) + "' needs " + std::to_string(numbers) + " numbers and " +
                        std::to_string(colours) + " colour" + (colours == 1 ? "" : "s");
    return false;
  };
  const Color* outline = s.colours.size() > 1 ? &s.colours[1] : nullptr;
  // A second colour without a width gets an outline of 2 pixels.
  const float outlineWidth = s.trailing.empty() ? (outline ? 2.0f : 0.0f) : s.trailing[0];
  if (s.kind == "ellipse") {
    if (!need(4, 1)) return false;
    const float cx = n[0], cy = n[1], rx = std::max(0.5f, n[2]), ry = std::max(0.5f, n[3]);
    PaintFilled(img, cx - rx, cy - ry, cx + rx, cy + ry, s.colours[0], outline, outlineWidth, [&](float x, float y) {
      // Distance in units of the smaller radius: close to the true distance for round shapes.
      return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1) * std::min(rx, ry);
    });
  } else if (s.kind == "rect") {
    if (!need(5, 1)) return false;
    // `w` and `h` are half the sides from here on, and the centre is derived from the bottom-left
    // corner.
    const float w = std::max(0.0f, n[2]) / 2, h = std::max(0.0f, n[3]) / 2, cx = n[0] + w, cy = n[1] + h;
    const float r = std::clamp(n[4], 0.0f, std::min(w, h));
    PaintFilled(img, n[0], n[1], n[0] + 2 * w, n[1] + 2 * h, s.colours[0], outline, outlineWidth, [&](float x, float y) {
      // Measures from the centre of the nearest corner's rounding. For a 20 x 10 rectangle of
      // radius 3, the middle gives px = -7 and py = -2, so the distance is -2 - 3 = -5, the way to
      // the nearest side.
      const float px = std::abs(x - cx) - (w - r), py = std::abs(y - cy) - (h - r);
      return std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) + std::min(std::max(px, py), 0.0f) - r;
    });
  } else if (s.kind == "tri") {
    if (!need(6, 1)) return false;
    const float ax = n[0], ay = n[1], bx = n[2], by = n[3], cx = n[4], cy = n[5];
    // Twice the signed area; its sign tells the winding, and `side` flips by it so that corners
    // may be given in either order.
    const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    PaintFilled(img, std::min({ax, bx, cx}), std::min({ay, by, cy}), std::max({ax, bx, cx}), std::max({ay, by, cy}),
                s.colours[0], outline, outlineWidth, [&](float x, float y) {
                  auto side = [&](float x0, float y0, float x1, float y1) {
                    return ((x1 - x0) * (y - y0) - (y1 - y0) * (x - x0)) * (area >= 0 ? 1.0f : -1.0f);
                  };
                  const bool inside = side(ax, ay, bx, by) >= 0 && side(bx, by, cx, cy) >= 0 && side(cx, cy, ax, ay) >= 0;
                  const float edge = std::min({SegmentDistance(x, y, ax, ay, bx, by), SegmentDistance(x, y, bx, by, cx, cy),
                                               SegmentDistance(x, y, cx, cy, ax, ay)});
                  return inside ? -edge : edge;
                });
  } else if (s.kind == "line") {
    if (!need(5, 1)) return false;
    // At least half a pixel thick in all, so a very thin line still shows.
    const float half = std::max(0.25f, n[4] / 2);
    PaintFilled(img, std::min(n[0], n[2]) - half, std::min(n[1], n[3]) - half, std::max(n[0], n[2]) + half,
                std::max(n[1], n[3]) + half, s.colours[0], nullptr, 0,
                [&](float x, float y) { return SegmentDistance(x, y, n[0], n[1], n[2], n[3]) - half; });
  } else if (s.kind == "arc") {
    if (!need(6, 1)) return false;
    const float cx = n[0], cy = n[1], r = n[2], half = std::max(0.25f, n[5] / 2);
    const float from = glm::radians(n[3]), to = glm::radians(n[4]);
    const float ex0 = cx + r * std::cos(from), ey0 = cy + r * std::sin(from);
    const float ex1 = cx + r * std::cos(to), ey1 = cy + r * std::sin(to);
    PaintFilled(img, cx - r - half, cy - r - half, cx + r + half, cy + r + half, s.colours[0], nullptr, 0,
                [&](float x, float y) {
                  // atan2 gives -pi to pi, so whole turns are added until the angle is no longer
                  // before `from`. For a sweep of 90 to 270 degrees, a pixel at -170 becomes 190
                  // and lies within; one at 45 becomes 405 and is measured to the ends.
                  float a = std::atan2(y - cy, x - cx);
                  // Within the sweep: the distance to the circle; outside it, to the nearer end.
                  while (a < from) a += 2 * glm::pi<float>();
                  if (a <= to) return std::abs(std::hypot(x - cx, y - cy) - r) - half;
                  return std::min(std::hypot(x - ex0, y - ey0), std::hypot(x - ex1, y - ey1)) - half;
                });
  } else if (s.kind == "glow") {
    if (!need(4, 1)) return false;
    const float cx = n[0], cy = n[1], rx = std::max(0.5f, n[2]), ry = std::max(0.5f, n[3]);
    const int x0 = std::max(0, static_cast<int>(cx - rx)), x1 = std::min(img.width, static_cast<int>(cx + rx) + 1);
    const int y0 = std::max(0, static_cast<int>(cy - ry)), y1 = std::min(img.height, static_cast<int>(cy + ry) + 1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const float t = 1 - std::hypot((x + 0.5f - cx) / rx, (y + 0.5f - cy) / ry);
        // Smoothstep flattens the fade at the middle and at the rim: t = 0.5 stays 0.5, while t =
        // 0.25 drops to about 0.16.
        if (t > 0) Blend(img, x, y, s.colours[0], t * t * (3 - 2 * t));
      }
  } else {
    if (error) *error = "unknown shape '" + std::string(s.kind) + "'";
    return false;
  }
  return true;
}

bool MakeShapes(const Args& args, Bitmap& out, std::string* error) {
  constexpr int kMaxSide = 1024;
  float w = 0, h = 0;
  // A copy, because reading may record a failure and `args` is const. It shares the error pointer,
  // so the message still reaches the caller.
  Args sizes = args;
  w = sizes.NumberAt(0, 0);
  h = sizes.NumberAt(1, 0);
  if (!sizes.ok) return false;
  // Written as a negated condition so that NaN is refused too. A missing size reads as 0 and also
  // ends here.
  if (!(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide)) {
    if (error) *error = "shapes need a size from 1 to " + std::to_string(kMaxSide) + " a side";
    return false;
  }
  // Fractions of a size are cut off. From here on `out` is already replaced, so a bad shape
  // further on returns false with the earlier shapes painted.
  out = Bitmap(static_cast<int>(w), static_cast<int>(h), {0, 0, 0, 0});
  for (size_t i = 2; i < args.items.size(); ++i) {
    ShapeItem item;
    if (!ParseShape(args.items[i], item, error) || !PaintShape(out, item, error)) return false;
  }
  return true;
}

}  // namespace

bool IsProceduralRecipe(std::string_view name) { return name.find('(') != std::string_view::npos; }

bool ParseHexColor(std::string_view text, Color& out) {
  text = Trim(text);
  if (text.empty() || text[0] != '#') return false;
  text.remove_prefix(1);
  std::vector<int> d;
  for (char c : text) {
    const int v = HexDigit(c);
    if (v < 0) return false;
    d.push_back(v);
  }
  if (d.size() == 3) {
    // A single digit spans 0 to 15, so "#f80" gives 1, 8/15 and 0, the same as "#ff8800".
    out = {d[0] / 15.0f, d[1] / 15.0f, d[2] / 15.0f, 1};
    return true;
  }
  if (d.size() != 6 && d.size() != 8) return false;
  auto byte = [&](size_t i) { return (d[i] * 16 + d[i + 1]) / 255.0f; };
  out = {byte(0), byte(2), byte(4), d.size() == 8 ? byte(6) : 1.0f};
  return true;
}

bool MakeProceduralImage(std::string_view recipe, Bitmap& out, std::string* error) {
  const size_t open = recipe.find('(');
  const size_t close = recipe.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    if (error) *error = "expected kind(arguments)";
    return false;
  }
  const std::string_view kind = Trim(recipe.substr(0, open));
  Args args{{}, error};
  std::string_view rest = recipe.substr(open + 1, close - open - 1);
  // An empty item between two commas is kept and fails when read as a colour or number, while a
  // single comma at the end adds nothing.
  while (!Trim(rest).empty()) {
    const size_t comma = rest.find(',');
    args.items.push_back(Trim(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }

  if (kind == "solid") {
    const Color c = args.ColorAt(0);
    if (args.ok) out = Bitmap(4, 4, c);
  } else if (kind == "stripes" || kind == "checker") {
    const Color a = args.ColorAt(0), b = args.ColorAt(1);
    const int count = std::max(1, static_cast<int>(args.NumberAt(2, 8)));
    if (args.ok) {
      out = Bitmap(64, 64);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          const int band = y * count / 64;
          // Adding column and row makes neighbours differ in parity both ways. With a count of 8
          // the squares are 8 pixels wide, and pixel (8, 0) has cell 1, so it takes the second
          // colour.
          const int cell = kind == "stripes" ? band : band + x * count / 64;
          Put(out, x, y, cell % 2 == 0 ? a : b);
        }
    }
  } else if (kind == "spots") {
    const Color base = args.ColorAt(0), spot = args.ColorAt(1);
    const int count = std::max(0, static_cast<int>(args.NumberAt(2, 12)));
    const float radius = std::max(0.5f, args.NumberAt(3, 5));
    if (args.ok) {
      out = Bitmap(64, 64, base);
      for (int i = 0; i < count; ++i) {
        const float cx = Hash01(i * 2 + 1) * 64, cy = Hash01(i * 2 + 2) * 64;
        for (int y = 0; y < 64; ++y)
          for (int x = 0; x < 64; ++x) {
            // Wrap around so the texture tiles without seams.
            float dx = std::abs(x + 0.5f - cx), dy = std::abs(y + 0.5f - cy);
            // The shorter way round: for a centre at 62, pixel 1 is 60.5 away directly but only
            // 3.5 across the border.
            dx = std::min(dx, 64 - dx);
            dy = std::min(dy, 64 - dy);
            const float edge = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            if (edge > 0) Put(out, x, y, Mix(out.GetPixel(x, 63 - y), spot, edge));
          }
      }
    }
  } else if (kind == "gradient") {
    const Color top = args.ColorAt(0), bottom = args.ColorAt(1);
    if (args.ok) {
      out = Bitmap(4, 64);
      // Dividing by 63 rather than 64 lets the first and last rows hit the two colours exactly.
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 4; ++x) Put(out, x, y, Mix(bottom, top, y / 63.0f));
    }
  } else if (kind == "panel") {
    const Color fill = args.ColorAt(0);
    const Color border = args.ColorAt(1, &fill);
    // 32 is half the side, where the panel becomes a circle.
    const float radius = std::clamp(args.NumberAt(2, 12), 0.0f, 32.0f);
    const float borderWidth = std::max(0.0f, args.NumberAt(3, 0));
    if (args.ok) {
      out = Bitmap(64, 64, {0, 0, 0, 0});
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          // Signed distance to a rounded square, negative inside.
          const float px = std::abs(x + 0.5f - 32) - (32 - radius);
          const float py = std::abs(y + 0.5f - 32) - (32 - radius);
          const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f));
          const float dist = outside + std::min(std::max(px, py), 0.0f) - radius;
          const float coverage = std::clamp(0.5f - dist, 0.0f, 1.0f);
          if (coverage <= 0) continue;
          const float borderMix = borderWidth > 0 ? std::clamp(dist + borderWidth + 0.5f, 0.0f, 1.0f) : 0.0f;
          Color c = Mix(fill, border, borderMix);
          // The ground is clear and each pixel is written once, so scaling the alpha is enough and
          // no blending is needed.
          c.a *= coverage;
          Put(out, x, y, c);
        }
    }
  } else if (kind == "shapes") {
    return MakeShapes(args, out, error);
  } else {
    if (error) *error = "unknown procedural texture '" + std::string(kind) + "'";
    return false;
  }
  return args.ok;
}

}  // namespace tf
