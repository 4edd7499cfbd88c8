/*
 * Turns a UTF-8 string into positioned glyph quads and hands such quads to a draw list. A layout
 * decodes the text, cuts it into lines, measures the block, drops lines that don't fit if asked
 * to, then places glyphs from the top line down. Lines are index ranges into the decoded code
 * points, so both member buffers belong to one call at a time and are refilled by the next.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tf {

void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    const uint8_t c = static_cast<uint8_t>(s[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    // The lead byte's top bits give the number of continuation bytes: 0xC3 >> 5 is 6, so one
    // follows. A stray continuation byte matches no pattern and gives -1.
    const int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the string fails here, before the loop could read past it.
    bool ok = extra > 0 && i + static_cast<size_t>(extra) < s.size();
    // Keeps the lead byte's payload bits; each continuation byte adds six more. C3 A9 starts as 3
    // and becomes (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
    for (int k = 1; ok && k <= extra; ++k) {
      const uint8_t cc = static_cast<uint8_t>(s[i + k]);
      if ((cc >> 6) != 2) ok = false;
      else cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips one byte only, so a good character after a broken lead survives: C3 41 gives U+FFFD,
      // then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
}

TextLayoutInfo TextLayout::Layout(FontLibrary& fonts, std::string_view utf8, const Rect& rect,
                                  const TextSettings& settings, std::vector<PlacedGlyph>& out) {
  out.clear();
  lines_.clear();
  TextLayoutInfo info;
  // Returns no lines and no glyphs, with fits still true.
  if (settings.pixelSize <= 0) return info;
  DecodeUtf8(utf8, codepoints_);

  FontFace& face = fonts.Face(settings.style, settings.pixelSize);
  // Text larger than the biggest bake scales that bake's quads.
  const float scale = settings.pixelSize > FontLibrary::kMaxBakedSize
                          ? settings.pixelSize / static_cast<float>(face.pixelSize())
                          : 1.0f;
  const bool wrap = settings.horizontal == HorizontalWrap::Wrap;
  auto advanceOf = [&](uint32_t cp) { return face.Glyph(cp).advance * scale; };
  auto isBlank = [](uint32_t cp) { return cp == ' ' || cp == '\t'; };

  // Greedy word wrap: break at the last blank that keeps the line inside the width; a word longer
  // than the width breaks between characters.
  const size_t n = codepoints_.size();
  size_t start = 0;
  // Empty text makes no lines, while text ending in a newline gets a last, empty one, because
  // start then equals n and the loop runs once more.
  while (n > 0) {
    float width = 0, widthAtBlank = 0;
    size_t lastBlank = SIZE_MAX;
    size_t i = start;
    bool hardBreak = false;
    for (; i < n; ++i) {
      const uint32_t cp = codepoints_[i];
      if (cp == '\n') {
        hardBreak = true;
        break;
      }
      const float adv = advanceOf(cp);
      // The i > start test lets the first character in however narrow the rect is, so each pass
      // moves forward and the loop ends. Blanks may run past the edge, since they are trimmed
      // later; 0.01 absorbs rounding.
      if (wrap && !isBlank(cp) && i > start && width + adv > rect.width + 0.01f) break;
      if (isBlank(cp)) {
        lastBlank = i;
        // Width before the blank, which is the line's width if it ends here.
        widthAtBlank = width;
      }
      width += adv;
    }
    Line line{start, i, 0};
    size_t next = i;
    bool done = false;
    if (i == n) {
      done = true;
    } else if (hardBreak) {
      next = i + 1;
    } else {
      // With advances of 10 and a width of 35, "aa bb" overflows at the first b: the line goes
      // back to the blank at 2 with width 20, and the next starts at 3. Without a usable blank the
      // line ends at i, in mid-word.
      if (lastBlank != SIZE_MAX && lastBlank > start) {
        line.end = lastBlank;
        width = widthAtBlank;
        next = lastBlank + 1;
      }
      // Blanks at a wrap point are swallowed rather than starting the next line.
      while (next < n && isBlank(codepoints_[next])) ++next;
      // If only blanks were left, stop here rather than add an empty line.
      done = next == n;
    }
    // Trailing blanks neither count for alignment nor draw.
    while (line.end > line.begin && isBlank(codepoints_[line.end - 1])) {
      --line.end;
      width -= advanceOf(codepoints_[line.end]);
    }
    // Repeated subtraction can leave a tiny negative width.
    line.width = std::max(0.0f, width);
    lines_.push_back(line);
    if (done) break;
    start = next;
  }

  const FontMetrics& m = face.metrics();
  const float ascent = m.ascent * scale, descent = m.descent * scale;
  const float lineHeight = m.LineHeight() * scale * settings.lineSpacing;
  auto blockHeight = [&](size_t count) {
    return count == 0 ? 0.0f : (count - 1) * lineHeight + (ascent - descent);
  };

  size_t shown = lines_.size();
  if (settings.vertical == VerticalWrap::Truncate) {
    while (shown > 0 && blockHeight(shown) > rect.height + 0.01f) --shown;
    if (shown < lines_.size()) info.fits = false;
  }
  const float height = blockHeight(shown);
  // Relies on TextAnchor listing its values row by row in threes: MiddleRight is 5, so column 2,
  // row 1.
  const int column = static_cast<int>(settings.alignment) % 3;
  const int row = static_cast<int>(settings.alignment) / 3;
  float top = rect.y + rect.height;
  if (row == 1) top = rect.y + (rect.height + height) * 0.5f;
  else if (row == 2) top = rect.y + height;

  info.lineCount = static_cast<int>(shown);
  info.height = height;
  // With vertical overflow every line is kept, so this is what tells a best-fit caller that the
  // size is too tall.
  if (height > rect.height + 0.01f) info.fits = false;
  for (size_t l = 0; l < shown; ++l) {
    const Line& line = lines_[l];
    info.width = std::max(info.width, line.width);
    if (line.width > rect.width + 0.01f) info.fits = false;
    float x = rect.x;
    if (column == 1) x = rect.x + (rect.width - line.width) * 0.5f;
    else if (column == 2) x = rect.x + rect.width - line.width;
    // Whole-pixel pen and baseline keep glyph texels on screen pixels.
    float pen = std::round(x);
    // Y grows upwards, so later lines subtract more. Rounding the total for each line keeps the
    // error from adding up.
    const float baseline = std::round(top - ascent - l * lineHeight);
    for (size_t i = line.begin; i < line.end; ++i) {
      const GlyphInfo& g = face.Glyph(codepoints_[i]);
      if (g.visible) {
        PlacedGlyph p;
        p.rect = {pen + g.x0 * scale, baseline + g.y0 * scale, (g.x1 - g.x0) * scale, (g.y1 - g.y0) * scale};
        p.uv = g.uv;
        p.texture = g.texture;
        out.push_back(p);
      }
      // Invisible glyphs such as spaces still move the pen.
      pen += g.advance * scale;
    }
  }
  info.glyphCount = static_cast<int>(out.size());
  return info;
}

}  // namespace tf

namespace tf {
void EmitGlyphs(DrawList& out, const std::vector<PlacedGlyph>& glyphs, Rgba8 color) {
  for (const PlacedGlyph& g : glyphs) out.AddQuad(g.texture, g.rect, g.uv, color);
}
}  // namespace tf
