#pragma once
// Fonts for UI text: TrueType files rasterised by stb_truetype, one face per style and pixel size,
// glyphs baked into the shared UI atlas on first use. A missing or broken font file gets one log
// line and the built-in block font instead, so text always shows.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/ui/ui_textures.h"

namespace tf {

enum class FontStyle { Normal, Bold };

/// Vertical metrics of a face in pixels, y up from the baseline (descent is negative).
struct FontMetrics {
  float ascent = 0;
  float descent = 0;
  float lineGap = 0;
  float LineHeight() const { return ascent - descent + lineGap; }
};

/// One baked glyph: its atlas area and its box relative to the pen on the baseline (y up).
struct GlyphInfo {
  UiTextureKey texture = 0;
  UvRect uv;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float advance = 0;
  bool visible = false;  // false for blanks such as the space
};

/// A rasteriser behind a face (a TrueType file or the built-in block font).
class FontSource;

/// One font at one pixel size.
class FontFace {
 public:
  /// `scratch` is the library's baking buffer, shared by its faces.
  FontFace(const FontSource& source, int pixelSize, UiTextures& textures, std::vector<uint8_t>& scratch);
  int pixelSize() const { return pixelSize_; }
  const FontMetrics& metrics() const { return metrics_; }
  /// The glyph for a code point, baked on first use.
  const GlyphInfo& Glyph(uint32_t codepoint);

 private:
  GlyphInfo Bake(uint32_t codepoint);

  const FontSource& source_;
  int pixelSize_;
  UiTextures& textures_;
  FontMetrics metrics_;
  std::array<GlyphInfo, 128> ascii_{};
  std::array<bool, 128> asciiBaked_{};
  std::unordered_map<uint32_t, GlyphInfo> other_;
  std::vector<uint8_t>& rgba_;  // scratch for baking
};

class FontLibrary {
 public:
  /// Glyphs are baked up to this size; larger text scales the largest bake.
  static constexpr int kMaxBakedSize = 160;

  explicit FontLibrary(UiTextures& textures);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// The default file of a style (DejaVu Sans from the system font folder).
  static std::string DefaultFile(FontStyle style);
  /// Uses another file for a style; faces already baked for that style are dropped.
  void SetFontFile(FontStyle style, std::string path);
  /// The face of a style at `pixelSize` rounded to whole pixels (clamped to 1..kMaxBakedSize).
  FontFace& Face(FontStyle style, float pixelSize);
  /// Whether a style is drawn with the built-in block font (its file was missing or unreadable).
  bool UsesFallback(FontStyle style);

 private:
  struct Style {
    std::string path;
    std::unique_ptr<FontSource> source;  // loaded on first use
    // One slot per whole pixel size, made on first use in place: world-space labels (creatures'
    // bars) change size with distance, and a new size must not take memory in the middle of play.
    std::array<std::optional<FontFace>, kMaxBakedSize + 1> faces;
  };
  Style& Load(FontStyle style);

  UiTextures& textures_;
  std::array<Style, 2> styles_;
  // Room for the largest glyph of the largest size, taken once.
  std::vector<uint8_t> scratch_;
};

}  // namespace tf

TF_ENUM_NAMES(tf::FontStyle, "Normal", "Bold");
