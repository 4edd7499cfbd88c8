#pragma once
// The rasterisers behind FontFace (internal to engine/ui).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/font.h"

namespace tf {

/// A glyph's coverage bitmap (rows top to bottom) and its placement at the pen, y up.
struct GlyphBitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> alpha;
  float left = 0, top = 0;  // offset of the bitmap's top-left corner from the pen
  float advance = 0;
};

class FontSource {
 public:
  virtual ~FontSource() = default;
  virtual FontMetrics Metrics(int pixelSize) const = 0;
  /// Fills `out` (reusing its memory); an empty bitmap for blanks.
  virtual void Rasterize(uint32_t codepoint, int pixelSize, GlyphBitmap& out) const = 0;
  virtual bool IsFallback() const { return false; }
};

/// A TrueType file; null (logged) when the file is missing or not a font.
std::unique_ptr<FontSource> LoadTrueType(const std::string& path);
/// The built-in blocky font (printable ASCII; other code points draw as '?').
std::unique_ptr<FontSource> MakeBlockFont();

}  // namespace tf
