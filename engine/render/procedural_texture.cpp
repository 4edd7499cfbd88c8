#include "engine/render/procedural_texture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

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
  float NumberAt(size_t i, float fallback) {
    if (i >= items.size()) return fallback;
    float v = 0;
    const auto s = items[i];
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) Fail("bad number '" + std::string(s) + "'");
    return v;
  }
  void Fail(const std::string& message) {
    if (ok && error) *error = message;
    ok = false;
  }
};

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Small deterministic hash so spot textures look the same on every run.
float Hash01(uint32_t n) {
  n = (n << 13U) ^ n;
  n = n * (n * n * 15731U + 789221U) + 1376312589U;
  return static_cast<float>(n & 0x7fffffffU) / static_cast<float>(0x7fffffff);
}

// Pixel (x, y) with y counted from the bottom, so recipes read the way they look.
void Put(Bitmap& img, int x, int yFromBottom, const Color& c) { img.SetPixel(x, img.height - 1 - yFromBottom, c); }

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
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 4; ++x) Put(out, x, y, Mix(bottom, top, y / 63.0f));
    }
  } else if (kind == "panel") {
    const Color fill = args.ColorAt(0);
    const Color border = args.ColorAt(1, &fill);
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
          c.a *= coverage;
          Put(out, x, y, c);
        }
    }
  } else {
    if (error) *error = "unknown procedural texture '" + std::string(kind) + "'";
    return false;
  }
  return args.ok;
}

}  // namespace tf
