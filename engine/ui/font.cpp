/*
 * Turns code points into glyphs in the shared atlas through two interchangeable rasterisers.
 * FontLibrary picks a source per style on first use, falling back to the block font, and creates a
 * face per whole pixel size. The face asks the source for a coverage bitmap, expands it to RGBA in
 * the library's scratch buffer and writes it to an atlas slot; later requests return the cached
 * glyph. Faces refer to their style's source, so a source may be replaced only once its faces are
 * gone.
 */
#include "engine/ui/font.h"

#include <stb_easy_font.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/log.h"
#include "engine/ui/font_source.h"

namespace tf {

namespace {

class TrueTypeSource final : public FontSource {
 public:
  explicit TrueTypeSource(std::vector<uint8_t> data) : data_(std::move(data)) {}
  bool Init() {
    const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
    return offset >= 0 && stbtt_InitFont(&info_, data_.data(), offset) != 0;
  }
  FontMetrics Metrics(int px) const override {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
    // Metrics and Rasterize need the same scale, em square to px, or glyphs and line heights would
    // disagree.
    const float s = stbtt_ScaleForMappingEmToPixels(&info_, static_cast<float>(px));
    return {ascent * s, descent * s, gap * s};
  }
  void Rasterize(uint32_t cp, int px, GlyphBitmap& out) const override {
    const float s = stbtt_ScaleForMappingEmToPixels(&info_, static_cast<float>(px));
    const int glyph = stbtt_FindGlyphIndex(&info_, static_cast<int>(cp));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info_, glyph, &advance, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info_, glyph, s, s, &x0, &y0, &x1, &y1);
    out.advance = advance * s;
    out.width = std::max(0, x1 - x0);
    out.height = std::max(0, y1 - y0);
    out.left = static_cast<float>(x0);
    // stb_truetype boxes have y down from the baseline: y0 = -12 and y1 = 3 give a height of 15
    // and a top 12 above the baseline.
    out.top = static_cast<float>(-y0);
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
    if (out.width > 0 && out.height > 0)
      stbtt_MakeGlyphBitmap(&info_, out.alpha.data(), out.width, out.height, out.width, s, s, glyph);
  }

 private:
  // info_ keeps a pointer into these bytes, so they must stay unchanged and live as long as it is
  // used.
  std::vector<uint8_t> data_;
  stbtt_fontinfo info_{};
};

// stb_easy_font draws printable ASCII as axis-aligned bars on a grid: cap height 7 units, the
// baseline at unit 7 from the top, descenders to unit 10, lines 12 units apart.
class BlockSource final : public FontSource {
 public:
  static constexpr float kUnitsPerEm = 10;
  FontMetrics Metrics(int px) const override {
    const float u = px / kUnitsPerEm;
    return {8 * u, -3 * u, 1 * u};
  }
  void Rasterize(uint32_t cp, int px, GlyphBitmap& out) const override {
    const char c = cp >= 32 && cp < 127 ? static_cast<char>(cp) : '?';
    char text[2] = {c, 0};
    float quads[4 * 4 * 64];  // up to 64 bars of 4 vertices (x, y, z, colour as a float slot)
    const int count = stb_easy_font_print(0, 0, text, nullptr, quads, sizeof(quads));
    const float u = px / kUnitsPerEm;
    out.advance = static_cast<float>(stb_easy_font_width(text)) * u;
    if (c == ' ' || count == 0) {
      out.width = out.height = 0;
      out.alpha.clear();
      return;
    }
    // The bitmap spans the whole cell: units 0..advance across, 0..10 down (y down from the top).
    out.width = std::max(1, static_cast<int>(std::ceil(out.advance)));
    out.height = std::max(1, static_cast<int>(std::ceil(10 * u)));
    out.left = 0;
    out.top = 7 * u;
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int q = 0; q < count; ++q) {
      // A bar takes 16 floats, four per vertex; vertex 0 is its top-left corner and vertex 2, at
      // v[8], the opposite one.
      const float* v = &quads[q * 16];
      const float qx0 = v[0] * u, qy0 = v[1] * u, qx1 = v[8] * u, qy1 = v[9] * u;
      for (int y = std::max(0, static_cast<int>(qy0)); y < std::min(out.height, static_cast<int>(std::ceil(qy1))); ++y)
        for (int x = std::max(0, static_cast<int>(qx0)); x < std::min(out.width, static_cast<int>(std::ceil(qx1)));
             ++x) {
          // Exact area of the pixel the bar covers, so scaled bars keep soft, even edges.
          const float cx = std::min(qx1, x + 1.0f) - std::max(qx0, static_cast<float>(x));
          const float cy = std::min(qy1, y + 1.0f) - std::max(qy0, static_cast<float>(y));
          // Coverage adds up because bars can share a pixel, and is capped before it goes back
          // into a byte. A bar that starts at x = 1.5, runs past 2 and covers the full pixel
          // height adds 127 to pixel 1.
          const int a = out.alpha[static_cast<size_t>(y) * out.width + x] + static_cast<int>(cx * cy * 255);
          out.alpha[static_cast<size_t>(y) * out.width + x] = static_cast<uint8_t>(std::min(255, a));
        }
    }
  }
  bool IsFallback() const override { return true; }
};

}  // namespace

std::unique_ptr<FontSource> LoadTrueType(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const std::streamsize size = in.tellg();
  // A TrueType file starts with a 12-byte header; this also turns away the -1 of a failed tellg.
  if (size < 12) return nullptr;
  std::vector<uint8_t> data(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(data.data()), size)) return nullptr;
  auto source = std::make_unique<TrueTypeSource>(std::move(data));
  if (!source->Init()) return nullptr;
  return source;
}

std::unique_ptr<FontSource> MakeBlockFont() { return std::make_unique<BlockSource>(); }

// --- FontFace ----------------------------------------------------------------------------------

FontFace::FontFace(const FontSource& source, int pixelSize, UiTextures& textures, std::vector<uint8_t>& scratch)
    : source_(source), pixelSize_(pixelSize), textures_(textures), metrics_(source.Metrics(pixelSize)), rgba_(scratch) {}

const GlyphInfo& FontFace::Glyph(uint32_t cp) {
  if (cp < 128) {
    if (!asciiBaked_[cp]) {
      ascii_[cp] = Bake(cp);
      asciiBaked_[cp] = true;
    }
    return ascii_[cp];
  }
  auto it = other_.find(cp);
  // References into an unordered_map survive rehashing, so glyphs handed out earlier stay valid as
  // others are added.
  if (it == other_.end()) it = other_.emplace(cp, Bake(cp)).first;
  return it->second;
}

GlyphInfo FontFace::Bake(uint32_t cp) {
  thread_local GlyphBitmap bitmap;
  source_.Rasterize(cp, pixelSize_, bitmap);
  GlyphInfo g;
  // Set before the early returns, so a blank, or a glyph the atlas has no slot for, still moves
  // the pen.
  g.advance = bitmap.advance;
  if (bitmap.width == 0 || bitmap.height == 0) return g;
  const AtlasSlot slot = textures_.Allocate(bitmap.width, bitmap.height);
  if (!slot.valid) return g;
  // White texels with the coverage in alpha: one atlas serves glyphs and sprites alike.
  rgba_.resize(static_cast<size_t>(bitmap.width) * bitmap.height * 4);
  for (size_t i = 0; i < bitmap.alpha.size(); ++i) {
    rgba_[i * 4 + 0] = rgba_[i * 4 + 1] = rgba_[i * 4 + 2] = 255;
    rgba_[i * 4 + 3] = bitmap.alpha[i];
  }
  textures_.Write(slot, rgba_.data());
  g.texture = slot.texture;
  g.uv = textures_.UvOf(slot);
  g.x0 = bitmap.left;
  g.x1 = bitmap.left + bitmap.width;
  g.y1 = bitmap.top;
  g.y0 = bitmap.top - bitmap.height;
  g.visible = true;
  return g;
}

// --- FontLibrary -------------------------------------------------------------------------------

FontLibrary::FontLibrary(UiTextures& textures) : textures_(textures) {
  styles_[0].path = DefaultFile(FontStyle::Normal);
  styles_[1].path = DefaultFile(FontStyle::Bold);
  // A glyph's box stays within twice its pixel size: a glyph first drawn later (a new digit on a
  // clock) bakes without growing the buffer in the middle of play.
  const size_t side = static_cast<size_t>(kMaxBakedSize) * 2 + 2;
  // With a largest size of 160 this is 322 x 322 x 4 = 414,736 bytes. The faces share the buffer,
  // and a bake overwrites what the previous one left in it.
  scratch_.reserve(side * side * 4);
}

// Defined here because destroying the sources needs the complete FontSource, which font.h only
// declares.
FontLibrary::~FontLibrary() = default;

std::string FontLibrary::DefaultFile(FontStyle style) {
  return style == FontStyle::Bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                  : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

void FontLibrary::SetFontFile(FontStyle style, std::string path) {
  Style& s = styles_[static_cast<int>(style) == 1 ? 1 : 0];
  s.path = std::move(path);
  // Faces go first, as they refer to the source reset below; references that Face returned earlier
  // for this style end here.
  for (auto& face : s.faces) face.reset();
  s.source.reset();
}

FontLibrary::Style& FontLibrary::Load(FontStyle style) {
  Style& s = styles_[static_cast<int>(style) == 1 ? 1 : 0];
  if (!s.source) {
    s.source = LoadTrueType(s.path);
    // The block font then fills the slot, so the load is not retried and the warning not repeated
    // until SetFontFile clears it.
    if (!s.source) {
      log::Warning("ui: font file '" + s.path + "' is missing or not a TrueType font; text uses the built-in block font");
      s.source = MakeBlockFont();
    }
  }
  return s;
}

FontFace& FontLibrary::Face(FontStyle style, float pixelSize) {
  Style& s = Load(style);
  // 15.6 gives face 16, 0.2 gives 1 and 400 gives 160, so the index stays inside the faces array.
  const int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, kMaxBakedSize);
  std::optional<FontFace>& face = s.faces[static_cast<size_t>(px)];
  if (!face) face.emplace(*s.source, px, textures_, scratch_);
  return *face;
}

bool FontLibrary::UsesFallback(FontStyle style) { return Load(style).source->IsFallback(); }

}  // namespace tf
